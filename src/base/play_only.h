#pragma once
// Build flags: which kind of build runs (desktop, the browser build that only
// plays games, the phone app) and the switches that follow from it.
//
// They start from the compile definitions VELLORAN_WEB and VELLORAN_MOBILE.
// The program's main passes its command line to read_command_line, where
// "--web" and "--mobile" turn those builds on for a desktop run (so their
// behaviour can be tried here). Tests set flags through ForChecks. Behaviour
// that depends on a mode reads on() or app(); the raw in_a_browser() and
// in_the_app() are for where the platform itself matters. Safe to read from
// any thread.

#include <string>

namespace velloran {

class PlayOnly {
public:
    static constexpr const char* WEB_SWITCH = "--web";
    static constexpr const char* MOBILE_SWITCH = "--mobile";

    // Running in a web browser.
    static bool in_a_browser();
    // Running as the Android phone app.
    static bool in_the_app();
    // Play-only mode: games are only played, never edited (starts as in_a_browser).
    static bool on();
    // Phone-app mode (starts as in_the_app).
    static bool app();
    // Controls are sized and worded for fingers.
    static bool touch_first();
    // The symbol fallback font must be added.
    static bool needs_symbol_font();
    // The main menu offers Quit (not on macOS, in the browser or on Android).
    static bool has_quit_button();

    // What kind of build this is.
    struct Build {
        bool web = false;
        bool android = false;
        std::string os_name;  // "Linux", "Windows", "macOS", ...; web and android imply "Web" and "Android"
    };
    struct Flags {
        bool in_a_browser = false;
        bool in_the_app = false;
        bool on = false;
        bool app = false;
        bool touch_first = false;
        bool needs_symbol_font = false;
        bool has_quit_button = true;
        bool operator==(const Flags&) const = default;
    };

    // The build as compiled (VELLORAN_WEB, VELLORAN_MOBILE, the target system).
    static Build compiled();
    // The build a command line asks for: compiled() plus "--web" / "--mobile".
    static Build with_switches(Build build, int argc, const char* const* argv);
    static Flags derive(const Build& build);

    // Sets every flag from the compiled build and the command line; main calls
    // it once, before anything reads a flag.
    static void read_command_line(int argc, const char* const* argv);
    static void start(const Build& build);

    static Flags flags();

    // Sets the flags for the life of the object, then restores the earlier ones.
    class ForChecks {
    public:
        explicit ForChecks(const Flags& flags);
        explicit ForChecks(const Build& build);
        ~ForChecks();
        ForChecks(const ForChecks&) = delete;
        ForChecks& operator=(const ForChecks&) = delete;

    private:
        Flags _before;
    };

private:
    static void _set(const Flags& flags);
};

}  // namespace velloran
