#pragma once
// The playtest log: one text file per run of the desktop build, in which every
// part of the program writes short timestamped lines on named channels, with
// playtest notes (a screenshot and the rules) saved beside it. It also copies
// the platform's warnings and errors, and our own reports (base/report.h), to
// the channel "error".
//
// Writes may come from any thread; lines are never interleaved. A write that
// re-enters from the same thread (an error raised while the log itself is
// writing) is dropped, so it never loops.

#include <QImage>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace velloran {

struct GameEvent;

class PlaytestLog {
public:
    static constexpr const char* NOTES_FOLDER_NAME = "Playtest notes";
    static constexpr int CHANNEL_WIDTH = 8;
    static constexpr int INDENT = 20;

    // "playtest_logs" in the user data folder: used when the run is not an
    // exported build, and as the fallback.
    static std::string editor_folder();
    // The folder in use; empty until the first start picks one. A check may set
    // it beforehand, and start then uses it without picking.
    static inline std::string folder;
    // The open log file; empty while none is open.
    static std::string path();
    // Notes saved in the open log.
    static int note_count();
    // A Unix time for checks (0: the real clock).
    static inline std::int64_t time_for_checks = 0;

    struct FolderPick {
        std::string folder;
        std::string reason;  // "" or the fallback line
    };

    // Closes any open log and opens a new one. exported: -1 asks the platform,
    // 0 no, 1 yes; exe_path "" is the program's own.
    static void start(int exported = -1, const std::string& exe_path = "");
    static FolderPick pick_folder(bool exported, const std::string& exe_path);
    static void stop();
    static bool is_on();
    static void write(const std::string& channel, const std::string& text);

    // Saves the rules of a note under the stem given (a full path without
    // extension) and returns the file name it wrote, or "" on failure.
    using RulesWriter = std::function<std::string(const std::string& stem_path)>;
    // Saves a note beside the log and returns its stem; "" while no log is open.
    static std::string note(const std::string& kind, const std::string& text, const QImage& screenshot = {},
                            const RulesWriter& rules = {});
    // The last count lines of the open log; "" while none is open.
    static std::string tail(int count);

    // One readable line for an engine event, for the channel "play".
    static std::string describe_event(const GameEvent& event, int seat_count);

    static void open_folder();
    static std::string shown_folder();

    // One entry as written: time "hh:mm:ss", the channel padded to 8
    // characters (not bytes), the text trimmed, further lines indented.
    static std::string entry(const std::string& time, const std::string& channel, const std::string& text);

private:
    static std::time_t _now();
};

}  // namespace velloran
