/*
 * Keeps the mode flags as separate atomics that begin at values fixed by the compile definitions
 * and can be replaced as a group. At startup the command line is laid over the compiled build,
 * derive turns the result into flags, and _set stores them for the getters. ForChecks goes through
 * the same _set, so a check's flags reach every reader until it ends.
 */
#include "base/play_only.h"

#include <atomic>
#include <cstring>
#include <string_view>

namespace velloran {

namespace {

#if defined(VELLORAN_WEB)
constexpr bool COMPILED_WEB = true;
#else
constexpr bool COMPILED_WEB = false;
#endif
#if defined(VELLORAN_MOBILE) || defined(__ANDROID__)
constexpr bool COMPILED_ANDROID = true;
#else
constexpr bool COMPILED_ANDROID = false;
#endif

#if defined(__EMSCRIPTEN__)
constexpr const char* COMPILED_OS = "Web";
#elif defined(__ANDROID__)
constexpr const char* COMPILED_OS = "Android";
#elif defined(__APPLE__)
constexpr const char* COMPILED_OS = "macOS";
#elif defined(_WIN32)
constexpr const char* COMPILED_OS = "Windows";
#elif defined(__FreeBSD__)
constexpr const char* COMPILED_OS = "FreeBSD";
#else
constexpr const char* COMPILED_OS = "Linux";
#endif

// Compares through string_view because == on two char pointers would compare addresses, not text.
constexpr bool quits(const char* os) {
    return std::string_view(os) != "macOS" && std::string_view(os) != "Web" &&
           std::string_view(os) != "Android";
}

// Right from the first instant, before main has read its command line.
constexpr bool START_TOUCH = COMPILED_WEB || COMPILED_ANDROID;
// The two build tests matter when the system name alone would say yes: a VELLORAN_WEB build
// compiled for Linux has COMPILED_OS "Linux", yet must start without Quit, as derive would decide.
constexpr bool START_QUIT = !COMPILED_WEB && !COMPILED_ANDROID && quits(COMPILED_OS);

// Constant initialisers, so these hold their values before any dynamic initialiser in the program
// runs.
std::atomic<bool> g_in_a_browser{COMPILED_WEB};
std::atomic<bool> g_in_the_app{COMPILED_ANDROID};
std::atomic<bool> g_on{COMPILED_WEB};
std::atomic<bool> g_app{COMPILED_ANDROID};
std::atomic<bool> g_touch_first{START_TOUCH};
std::atomic<bool> g_needs_symbol_font{START_TOUCH};
std::atomic<bool> g_has_quit_button{START_QUIT};

}  // namespace

bool PlayOnly::in_a_browser() { return g_in_a_browser.load(); }
bool PlayOnly::in_the_app() { return g_in_the_app.load(); }
bool PlayOnly::on() { return g_on.load(); }
bool PlayOnly::app() { return g_app.load(); }
bool PlayOnly::touch_first() { return g_touch_first.load(); }
bool PlayOnly::needs_symbol_font() { return g_needs_symbol_font.load(); }
bool PlayOnly::has_quit_button() { return g_has_quit_button.load(); }

PlayOnly::Build PlayOnly::compiled() { return Build{COMPILED_WEB, COMPILED_ANDROID, COMPILED_OS}; }

// Switches only turn a build on, so a compiled web build stays web whatever is passed. argv[0] is
// skipped, unknown arguments are ignored, and a null argv or entry ends the scan.
PlayOnly::Build PlayOnly::with_switches(Build build, int argc, const char* const* argv) {
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (std::strcmp(argv[i], WEB_SWITCH) == 0) build.web = true;
        if (std::strcmp(argv[i], MOBILE_SWITCH) == 0) build.android = true;
    }
    return build;
}

PlayOnly::Flags PlayOnly::derive(const Build& build) {
    // Web wins the name when both are set, though both flags stay true. A Linux build given
    // "--web" becomes "Web" here, so touch_first is true and has_quit_button false.
    std::string os = build.web ? "Web" : build.android ? "Android" : build.os_name;
    Flags f;
    f.in_a_browser = build.web;
    f.in_the_app = build.android;
    f.on = f.in_a_browser;
    f.app = f.in_the_app;
    f.touch_first = f.in_a_browser || f.in_the_app;
    f.needs_symbol_font = f.in_a_browser || f.in_the_app;
    f.has_quit_button = quits(os.c_str());
    return f;
}

void PlayOnly::read_command_line(int argc, const char* const* argv) { start(with_switches(compiled(), argc, argv)); }

void PlayOnly::start(const Build& build) { _set(derive(build)); }

PlayOnly::Flags PlayOnly::flags() {
    Flags f;
    f.in_a_browser = in_a_browser();
    f.in_the_app = in_the_app();
    f.on = on();
    f.app = app();
    f.touch_first = touch_first();
    f.needs_symbol_font = needs_symbol_font();
    f.has_quit_button = has_quit_button();
    return f;
}

// Each store is atomic but the group is not: a thread reading during this call can see old and new
// flags mixed.
void PlayOnly::_set(const Flags& f) {
    g_in_a_browser = f.in_a_browser;
    g_in_the_app = f.in_the_app;
    g_on = f.on;
    g_app = f.app;
    g_touch_first = f.touch_first;
    g_needs_symbol_font = f.needs_symbol_font;
    g_has_quit_button = f.has_quit_button;
}

// The earlier flags are saved before _set replaces them, so nested objects must end in reverse
// order of creation to restore correctly.
PlayOnly::ForChecks::ForChecks(const Flags& flags) : _before(PlayOnly::flags()) { _set(flags); }
PlayOnly::ForChecks::ForChecks(const Build& build) : ForChecks(derive(build)) {}
PlayOnly::ForChecks::~ForChecks() { _set(_before); }

}  // namespace velloran
