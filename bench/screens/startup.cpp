// Times the program's start as a player sees it: from the moment the
// process is started to the first frame the window draws with the main menu
// showing, and to the end of the splash; and the peak memory of the run.
// Goal: the first frame in under a second.
//
//   bench_startup [runs]     (default 5)
//
// Each run is a fresh process (this program again, with --run), started with
// its own empty user data folder, so every run is a first start: fonts,
// looks, pictures and sounds are all loaded anew. Under a display (xvfb-run)
// the window is real; without one the offscreen platform draws and the
// splash is played all the same.
#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/game_window.h"
#include "screens/shell/main.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/program.h"
#include "screens/shell/splash.h"

extern char** environ;

using namespace velloran;

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Notes the first paint of the window after the main menu shows.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(Main* main) : _main(main) {}
    double at = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (at < 0 && event->type() == QEvent::Paint && _main->main_menu() && _main->main_menu()->isVisible())
            at = now_ms();
        return QObject::eventFilter(watched, event);
    }

private:
    Main* _main;
};

// One run: prints "first_frame splash_end peak_kb" with the two moments as
// monotonic milliseconds.
int one_run(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        Splash::even_without_a_screen = true;
    }
    QApplication app(argc, argv);
    Program program;
    FirstFrame first(program.main());
    program.window().viewport()->installEventFilter(&first);
    double splash_end = -1;
    QObject::connect(program.main(), &Main::started, [&] {
        if (Splash* s = program.main()->splash())
            QObject::connect(s, &Splash::finished, [&] {
                splash_end = now_ms();
                QApplication::quit();
            });
        else
            splash_end = now_ms();
    });
    program.start();
    // However the run goes, it ends: a second after the splash should be over.
    program.tree().after(Splash::seconds() + 5.0, &program.window(), [] { QApplication::quit(); });
    if (splash_end < 0) QApplication::exec();
    // A frame or two after the splash, for a menu that drew none before.
    for (int i = 0; i < 5 && first.at < 0; ++i) {
        program.window().viewport()->repaint();
        QApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld\n", first.at, splash_end, usage.ru_maxrss);
    std::fflush(stdout);
    return first.at < 0 ? 1 : 0;
}

struct Figures {
    double first_frame = -1;
    double splash_end = -1;
    long peak_kb = 0;
};

bool spawn_run(const char* self, Figures& out) {
    QTemporaryDir home;
    if (!home.isValid()) return false;
    std::string user = home.path().toStdString();
    setenv("VELLORAN_USER_DIR", user.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", user.c_str(), 1);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    char run_flag[] = "--run";
    char* child_argv[] = {const_cast<char*>(self), run_flag, nullptr};
    pid_t pid = 0;
    double started = now_ms();
    int failed = posix_spawn(&pid, self, &actions, nullptr, child_argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (failed) {
        close(pipe_fds[0]);
        return false;
    }
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double first = 0, end = 0;
    long peak = 0;
    if (std::sscanf(text.c_str(), "%lf %lf %ld", &first, &end, &peak) != 3 || first < 0) return false;
    out.first_frame = first - started;
    out.splash_end = end < 0 ? -1 : end - started;
    out.peak_kb = peak;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void line(const char* what, std::vector<double> values, const char* unit) {
    std::sort(values.begin(), values.end());
    std::printf("%-40s median %8.1f %s   slowest %8.1f %s   fastest %8.1f %s\n", what, values[values.size() / 2], unit,
                values.back(), unit, values.front(), unit);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0) return one_run(argc, argv);
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> first, end, peak;
    for (int i = 0; i < runs; ++i) {
        Figures f;
        if (!spawn_run("/proc/self/exe", f)) {
            std::printf("run %d failed\n", i + 1);
            return 1;
        }
        first.push_back(f.first_frame);
        if (f.splash_end >= 0) end.push_back(f.splash_end);
        peak.push_back(double(f.peak_kb) / 1024.0);
    }
    std::printf("Start-up, %d fresh runs (%s):\n", runs,
                std::getenv("DISPLAY") ? "under a display" : "offscreen, splash played all the same");
    line("process start to the main menu's frame", first, "ms");
    if (!end.empty()) line("process start to the end of the splash", end, "ms");
    line("peak memory", peak, "MB");
    std::printf("goal: the main menu's first frame under 1000 ms (median %s)\n",
                [&] {
                    std::sort(first.begin(), first.end());
                    return first[first.size() / 2] < 1000 ? "met" : "missed";
                }());
    return 0;
}
