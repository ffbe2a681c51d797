/*
 * Keeps one text file per session, with timed lines tagged by channel, and puts each note's
 * picture and rules beside it. start picks a folder, opens the file and sends error reports and Qt
 * messages to write; write, note and tail use that file until stop closes it. The file, its path
 * and the note count are shared between threads under g_mutex, while g_open lets write turn back
 * without taking the lock. describe_event stands apart: it turns a game event into a line of text
 * and touches none of that state.
 */
#include "kit/notes/playtest_log.h"

#include <QtGlobal>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "base/file_write.h"
#include "base/report.h"
#include "base/user_dir.h"
#include "engine/game_event.h"
#include "engine/seats.h"
#include "platform/system.h"

namespace velloran {

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;              // guards the file, its path and the count
std::FILE* g_file = nullptr;
std::string g_path;
int g_notes = 0;
std::atomic<bool> g_open{false};
// Stays true after stop: the hooks remain installed, and write drops what they send while no log
// is open.
bool g_catching = false;
QtMessageHandler g_previous_handler = nullptr;
// Set while this thread writes: a line that comes back through the error
// hook on the same thread is dropped. Other threads wait for the lock.
thread_local bool t_writing = false;

std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::tm local(std::time_t t) {
    std::tm out{};
    // Fills the caller's own struct, whereas plain localtime shares one buffer between threads.
    localtime_r(&t, &out);
    return out;
}

std::string clock_text(const std::tm& t) { return two(t.tm_hour) + ":" + two(t.tm_min) + ":" + two(t.tm_sec); }

std::string date_text(const std::tm& t) {
    // tm counts years from 1900 and months from 0: 124, 2 and 9 give "2024-03-09".
    return std::to_string(t.tm_year + 1900) + "-" + two(t.tm_mon + 1) + "-" + two(t.tm_mday);
}

size_t utf8_length(const std::string& s) {
    size_t n = 0;
    // Counts the bytes that don't continue a character. "[★ NOTE]" has 10 bytes but 8 characters.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    auto a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return "";
    auto b = s.find_last_not_of(blanks);
    return s.substr(a, b - a + 1);
}

// Returns at least one line, "" for empty text, and entry and tail rely on that. "a\r\nb\n" gives
// "a", "b" and "".
std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        auto nl = s.find('\n', start);
        std::string piece = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        out.push_back(piece);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// The caller holds g_mutex. Flushing after every entry hands the text to the system, so lines
// already written survive a crash of the program.
void write_raw(const std::string& text) {
    if (!g_file) return;
    std::fwrite(text.data(), 1, text.size(), g_file);
    std::fflush(g_file);
}

std::string absolute(const std::string& p) {
    std::error_code ec;
    fs::path a = fs::absolute(fs::path(p), ec);
    // Removes "." and ".." from the text of the path without looking at the disk. If no absolute
    // path can be made, the path comes back as given.
    return ec ? p : a.lexically_normal().string();
}

void on_report(ReportKind kind, const std::string& text, const std::source_location& where) {
    PlaytestLog::write("error", report_line(kind, text, where.file_name(), int(where.line()),
                                            bare_function_name(where.function_name())));
}

void on_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The earlier handler goes first, so messages still reach their usual place. Debug and info
    // messages go no further than that.
    if (g_previous_handler) g_previous_handler(type, context, message);
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg) return;
    ReportKind kind = type == QtWarningMsg ? ReportKind::WARNING : ReportKind::ERROR;
    // Qt leaves the file and function null where a build records no message context, and a
    // std::string can't be made from null.
    PlaytestLog::write("error", report_line(kind, message.toStdString(), context.file ? context.file : "",
                                            context.line, context.function ? context.function : ""));
}

void catch_errors() {
    // A second installation would hand back on_qt_message as the previous handler, which would
    // then call itself without end.
    if (g_catching) return;
    g_catching = true;
    g_previous_handler = qInstallMessageHandler(on_qt_message);
    set_report_hook(on_report);
}

}  // namespace

std::time_t PlaytestLog::_now() {
    return time_for_checks != 0 ? std::time_t(time_for_checks) : std::time(nullptr);
}

std::string PlaytestLog::editor_folder() { return user_path("playtest_logs"); }

std::string PlaytestLog::path() {
    std::lock_guard lock(g_mutex);
    // A copy made under the lock, because start and stop change the string. It is "" while no log
    // is open.
    return g_path;
}

int PlaytestLog::note_count() {
    std::lock_guard lock(g_mutex);
    return g_notes;
}

bool PlaytestLog::is_on() { return g_open.load(); }

std::string PlaytestLog::entry(const std::string& time, const std::string& channel, const std::string& text) {
    std::string bracket = "[" + channel + "]";
    size_t len = utf8_length(bracket);
    // Pads by characters, so a star in the channel doesn't shift the column. A longer channel name
    // is kept whole and pushes its text to the right.
    if (len < size_t(CHANNEL_WIDTH)) bracket.append(CHANNEL_WIDTH - len, ' ');
    std::vector<std::string> lines = split_lines(trim(text));
    std::string out = time + "  " + bracket + " " + lines[0] + "\n";
    for (size_t i = 1; i < lines.size(); ++i) out += std::string(INDENT, ' ') + lines[i] + "\n";
    return out;
}

PlaytestLog::FolderPick PlaytestLog::pick_folder(bool exported, const std::string& exe_path) {
    if (!exported) return {editor_folder(), ""};
    fs::path dir = fs::path(exe_path).parent_path();
    std::string d = dir.generic_string();
    // On macOS the program sits inside its bundle: for /Games/X.app/Contents/MacOS/x, three steps
    // up from the program's folder lead to /Games, beside the bundle.
    const std::string bundle = ".app/Contents/MacOS";
    if (d.size() >= bundle.size() && d.compare(d.size() - bundle.size(), bundle.size(), bundle) == 0)
        dir = dir.parent_path().parent_path().parent_path();
    fs::path wanted = dir / NOTES_FOLDER_NAME;

    bool ok = true;
    std::error_code ec;
    fs::create_directories(wanted, ec);
    // An error is ignored when the folder is there all the same.
    if (ec && !fs::is_directory(wanted)) ok = false;
    if (ok) {
        // Writing a file is the real test of the folder. It has to open, close and be removed
        // again; if one of these fails, the notes go to the editor's folder.
        fs::path probe = wanted / ".write-check";
        std::FILE* f = std::fopen(probe.string().c_str(), "w");
        if (!f) ok = false;
        else if (std::fclose(f) != 0) ok = false;
        if (ok && !fs::remove(probe, ec)) ok = false;
    }
    if (ok) return {wanted.string(), ""};
    return {editor_folder(), "Couldn't write to " + wanted.string() + ", so the notes are in " +
                                 absolute(editor_folder()) + " instead."};
}

void PlaytestLog::start(int exported, const std::string& exe_path) {
    // Closes a log that is still open, so a second start begins a new file.
    stop();
    std::string reason;
    // A folder once chosen is kept for later starts, which then have no reason to put in the
    // header.
    if (folder.empty()) {
        // A negative value asks the build itself; 0 means not exported and a positive value
        // exported.
        bool exp = exported < 0 ? is_exported_build() : exported != 0;
        FolderPick pick = pick_folder(exp, exe_path.empty() ? executable_path() : exe_path);
        folder = pick.folder;
        reason = pick.reason;
    }
    std::error_code ec;
    // The error isn't looked at: if the folder is missing, opening the file below fails and the
    // log stays off.
    fs::create_directories(folder, ec);

    std::time_t now = _now();
    std::tm t = local(now);
    std::string stem = "session-" + date_text(t) + "_" + two(t.tm_hour) + "-" + two(t.tm_min) + "-" + two(t.tm_sec);
    // Two starts in one second get two logs: the later one takes the next free name.
    std::FILE* f = nullptr;
    std::string file;
    for (int n = 1; n < 1000 && !f; ++n) {
        file = (fs::path(folder) / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt")).string();
        // The "x" makes opening fail when the file exists, so an earlier log is never overwritten.
        // After session-2024-03-09_21-04-15.txt comes the same name with "-2". Errors other than
        // an existing file end the search at once.
        f = std::fopen(file.c_str(), "wx");
        if (!f && errno != EEXIST) break;
    }
    if (!f) return;

    {
        std::lock_guard lock(g_mutex);
        g_file = f;
        g_path = file;
        g_notes = 0;
        QSize screen = screen_size();
        std::string header = std::string("Velloran ") + VELLORAN_VERSION + " playtest log, started " +
                             date_text(t) + " " + clock_text(t) + "\n";
        header += "Brask " + platform_version() + " on " + os_name() + ", screen (" +
                  std::to_string(screen.width()) + ", " + std::to_string(screen.height()) + ")\n";
        header += "Notes are marked with \u2605. Each one has a screenshot and the rules next to this file.\n";
        header += "This log is in " + absolute(folder) + "\n";
        if (!reason.empty()) header += reason + "\n";
        header += "\n";
        write_raw(header);
        // Set after the header is written, so the header is the first thing in the file.
        g_open = true;
    }
    // Not reached when no file could be opened, so a failed start installs no hooks.
    catch_errors();
}

// Works without an open log too, as start needs. The folder and the note count stay, so note_count
// still gives the last session's number.
void PlaytestLog::stop() {
    std::lock_guard lock(g_mutex);
    g_open = false;
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_path.clear();
}

void PlaytestLog::write(const std::string& channel, const std::string& text) {
    // The second test has to come before the lock: std::mutex can't be taken twice by one thread,
    // so a report raised while writing would block on itself.
    if (!g_open.load() || t_writing) return;
    t_writing = true;
    {
        std::lock_guard lock(g_mutex);
        // Looks at the file again, as stop may have closed it after the first test. Reading the
        // clock under the lock keeps the lines in the order of their times.
        if (g_file) write_raw(entry(clock_text(local(_now())), channel, text));
    }
    t_writing = false;
}

std::string PlaytestLog::note(const std::string& kind, const std::string& text, const QImage& screenshot,
                              const RulesWriter& rules) {
    std::string log_path;
    int number;
    {
        std::lock_guard lock(g_mutex);
        if (!g_file) return "";
        // The number and the path are taken together, so notes made at the same moment get
        // different names. The lock is released before the picture is saved and the rules are
        // written, and it has to be free when write takes it below.
        number = ++g_notes;
        log_path = g_path;
    }
    std::string num = std::to_string(number);
    if (num.size() < 2) num = "0" + num;
    std::string stem = fs::path(log_path).stem().string() + "-note-" + num;
    std::string stem_path = (fs::path(folder) / stem).string();

    std::vector<std::string> attached;
    if (!screenshot.isNull()) {
        std::string png = stem + ".png";
        // Only what was really saved is listed; a picture that can't be saved doesn't stop the
        // note.
        if (screenshot.save(QString::fromStdString(stem_path + ".png"), "PNG")) attached.push_back(png);
    }
    if (rules) {
        std::string saved = rules(stem_path);
        if (!saved.empty()) attached.push_back(saved);
    }
    std::string upper;
    // Raises ASCII letters only and leaves the bytes of other characters alone.
    for (char c : kind) upper += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    std::string body = upper + ": " + trim(text);
    if (!attached.empty()) {
        std::string list;
        for (size_t i = 0; i < attached.size(); ++i) list += (i ? ", " : "") + attached[i];
        body += "\n(saved with it: " + list + ")";
    }
    // entry indents the "saved with it" line under the note. The caller gets the stem back, such
    // as "session-2024-03-09_21-04-15-note-01".
    write("\u2605 NOTE", body);
    return stem;
}

namespace {
// The most of the log's end a tail reads: far more lines than a note takes.
constexpr size_t TAIL_BYTES = 1024 * 1024;
}  // namespace

std::string PlaytestLog::tail(int count) {
    std::string all;
    {
        std::lock_guard lock(g_mutex);
        if (!g_file) return "";
        std::fflush(g_file);
        // Only the log's end is wanted: a long run's log is never read whole.
        read_regular_file_end(g_path, TAIL_BYTES, all);
    }
    // Cut at the limit: the first line may be a part of one.
    if (all.size() == TAIL_BYTES) all.erase(0, all.find('\n') + 1);
    // Dropping the final line break keeps it from counting as an empty last line.
    auto end = all.find_last_not_of(" \t\r\n");
    all = end == std::string::npos ? "" : all.substr(0, end + 1);
    std::vector<std::string> lines = split_lines(all);
    // With 10 lines and a count of 3 this starts at index 7. A negative count, or one at least as
    // large as the number of lines, gives them all; 0 gives "".
    size_t from = count >= 0 && size_t(count) < lines.size() ? lines.size() - size_t(count) : 0;
    std::string out;
    for (size_t i = from; i < lines.size(); ++i) out += (i > from ? "\n" : "") + lines[i];
    return out;
}

namespace {

// "reinforce/2" -> "Reinforce"; "set_aside/1" -> "Set Aside".
std::string zone_kind(const std::string& key) {
    // A key without "/" is used whole, because substr takes npos as "to the end".
    std::string kind = key.substr(0, key.find('/'));
    std::string out;
    bool start = true;
    for (char c : kind) {
        if (c == '_') c = ' ';
        if (c == ' ') {
            start = true;
            out += c;
            continue;
        }
        // The cast is needed: toupper and tolower are undefined for negative char values.
        out += start ? char(std::toupper((unsigned char)c)) : char(std::tolower((unsigned char)c));
        start = false;
    }
    return out;
}

std::string card_text(const CardPtr& c) { return c ? c->text() : ""; }

}  // namespace

std::string PlaytestLog::describe_event(const GameEvent& e, int seat_count) {
    auto fields = e.fields();
    // The seat is named only if the event lists it among its fields; otherwise who stays empty.
    bool has_seat = false;
    for (auto& [name, value] : fields)
        if (name == "seat") has_seat = true;
    std::string who = has_seat ? Seats::name_of(e.seat, seat_count) : "";
    auto joined = [](const auto& items, auto text) {
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + text(items[i]);
        return out;
    };
    auto play_text = [](const Play& p) { return p.text(); };
    switch (e.type) {
        case GameEvent::CARD_PLAYED: return who + " plays " + card_text(e.card);
        case GameEvent::TRICK_WON:
            return who + " takes the trick with " + card_text(e.card) + " (" + joined(e.plays, play_text) + ")";
        case GameEvent::TRICK_DISCARDED:
            return "Nothing decides the trick, so nobody takes it (" + joined(e.plays, play_text) + ")";
        case GameEvent::CARD_PLACED:
            return who + " places " + card_text(e.card) + " in their " + zone_kind(e.zone) + " instead of playing";
        case GameEvent::PLACED:
            return who + " places " + joined(e.cards, card_text) + " in their " + zone_kind(e.zone);
        case GameEvent::PREDICTED:
            return who + " predicts " + std::to_string(e.tricks) + " trick" + (e.tricks == 1 ? "" : "s");
        case GameEvent::PIECE_MOVED: return who + "'s piece moves to space " + std::to_string(e.position);
        default: break;
    }
    // Events without a sentence above are written as their type id and fields, such as "
    // name=value" for each, with the seat shown by name.
    std::string out = e.type_id();
    for (auto& [name, value] : fields) out += " " + name + "=" + (name == "seat" ? who : value);
    return out;
}

std::string PlaytestLog::shown_folder() { return absolute(folder.empty() ? editor_folder() : folder); }

void PlaytestLog::open_folder() {
    std::string shown = shown_folder();
    std::error_code ec;
    fs::create_directories(shown, ec);
    // The namespace is needed: inside the class, plain open_folder finds this member, which takes
    // no argument.
    velloran::open_folder(shown);
}

}  // namespace velloran
