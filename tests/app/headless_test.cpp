// The program's headless game, run as a player starts it: the real program
// with --headless and a seed, its output read back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Output {
    std::string out;
    int code = -1;
};

// `env` goes before the program, as in "env -u DISPLAY".
Output run_program(const std::string& args, const std::string& env = "") {
    Output r;
    std::string command = env + " '" + VELLORAN_PROGRAM + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

TEST(Headless, TellsTheStarterGameAsItIsPlayed) {
    for (int seed : {1, 7, 12345}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Output r = run_program("--headless --seed " + std::to_string(seed));
        ASSERT_EQ(r.code, 0) << r.out;
        std::vector<std::string> lines = lines_of(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Velloran (headless): Starter");
        EXPECT_NE(r.out.find("\nSeed " + std::to_string(seed) + "\n"), std::string::npos);
        int dealt = 0, trumps = 0;
        for (const std::string& line : lines) {
            // The starter game has no Dealer rule: the first lead never moves and nobody deals in turn.
            EXPECT_EQ(line.find("Dealer"), std::string::npos) << line;
            if (line.rfind("Dealt.", 0) == 0) {
                ++dealt;
                EXPECT_EQ(line, "Dealt. First lead: You.");
            }
            // Its trump is a turned-up card: the card is shown, and its suit is trump.
            if (line.rfind("Trump: ", 0) == 0) {
                ++trumps;
                std::string suit = line.substr(7, line.find(' ', 7) - 7);
                std::string shown = " (the ";
                size_t at = line.find(shown);
                ASSERT_NE(at, std::string::npos) << line;
                std::string card = line.substr(at + shown.size(), line.find(" is turned up)") - at - shown.size());
                EXPECT_FALSE(card.empty()) << line;
                EXPECT_TRUE(card.size() > suit.size() && card.compare(card.size() - suit.size(), suit.size(), suit) == 0)
                    << line;
                EXPECT_EQ(line.substr(line.size() - 14), " is turned up)") << line;
            }
        }
        EXPECT_GT(dealt, 0);
        EXPECT_EQ(trumps, dealt);  // one trump turned up each hand
        const std::string& last = lines.back();
        EXPECT_TRUE(last.ends_with(" the game.") || last == "Nobody wins: a tie.") << last;
    }
}

TEST(Headless, TheSameSeedPlaysTheSameGame) {
    Output a = run_program("--headless --seed 42"), b = run_program("--headless --seed 42");
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(run_program("--headless --seed 43").out, a.out);
}

}  // namespace

TEST(StartCommand, HelpAndAMissingDisplayAreToldInWords) {
    Output help = run_program("--help");
    EXPECT_EQ(help.code, 0) << help.out;
    EXPECT_EQ(help.out.rfind("Usage: velloran", 0), 0u) << help.out;
    Output bare = run_program("", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
#if defined(VELLORAN_PROGRAM_HAS_WINDOW)
    // Qt would abort without a display; the program says what to do instead.
    EXPECT_EQ(bare.code, 1) << bare.out;
    EXPECT_NE(bare.out.find("No display to open the window on"), std::string::npos) << bare.out;
#else
    // A build without the window plays its headless game.
    EXPECT_EQ(bare.code, 0) << bare.out;
    EXPECT_EQ(bare.out.rfind("Velloran (headless)", 0), 0u) << bare.out;
#endif
}

#if defined(VELLORAN_PROGRAM_HAS_WINDOW)
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// What a hostile user folder may hold in place of the files the program
// reads at start (settings, the mascot's memory, the ledger): each is
// refused unread, and the program starts, shows its window and quits when
// asked, in its time and memory.
TEST(StartCommand, FilesThatAreNoPlainFilesNeitherHangNorStopTheProgram) {
    namespace fs = std::filesystem;
    const std::vector<std::string> files = {"settings.cfg", "vad.cfg", "collection.cfg"};
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"FIFOs", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"links to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"sparse files of 100 GB",
         [](const std::string& p) {
             std::ofstream(p) << "[velloran]\n";
             fs::resize_file(p, 100ull << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string user = (fs::temp_directory_path() / ("velloran-hostile-" + std::to_string(::getpid()))).string();
        fs::remove_all(user);
        fs::create_directories(user);
        for (const std::string& f : files) c.make(user + "/" + f);
        std::string shot = user + "/shot.png";
        Output r = run_program("--capture '" + shot + "' --capture-after 1",
                               "ulimit -v 4194304; VELLORAN_USER_DIR='" + user +
                                   "' QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null timeout 120");
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(fs::exists(shot)) << r.out;
        EXPECT_NE(r.out.find("Couldn't read your settings file " + user + "/settings.cfg"), std::string::npos) << r.out;
        // Nothing was written over them.
        for (const std::string& f : files) {
            auto type = fs::symlink_status(user + "/" + f).type();
            EXPECT_TRUE(type == fs::file_type::fifo || type == fs::file_type::symlink ||
                        (type == fs::file_type::regular && fs::file_size(user + "/" + f) == (100ull << 30)))
                << f;
        }
        fs::remove_all(user);
    }
}

}  // namespace
#endif
