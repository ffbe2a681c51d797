/*
 * Makes one temporary folder for the run, points the environment at its subfolders and hands out
 * numbered test folders inside it. setup_private_dirs must come before any code that reads those
 * variables and before fresh_dir, which builds on the path it stores.
 */
#include "common/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velloran::testing {

static std::string g_run_dir;

void setup_private_dirs() {
    // mkdtemp writes the chosen name over the X's, so it needs this writable string.
    std::string tmpl = (fs::temp_directory_path() / "velloran-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    if (!made) std::abort();
    g_run_dir = made;
    for (const char* sub : {"home", "user", "runtime", "xdg-data", "xdg-config"})
        fs::create_directories(g_run_dir + "/" + sub);
    // The XDG rules ask for a runtime folder that its owner alone can enter.
    fs::permissions(g_run_dir + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", (g_run_dir + "/home").c_str(), 1);
    setenv("VELLORAN_USER_DIR", (g_run_dir + "/user").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_run_dir + "/runtime").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_run_dir + "/xdg-data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_run_dir + "/xdg-config").c_str(), 1);
    // The 0 keeps a value set from outside; the 1 above replaces it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
}

void remove_private_dirs() {
    if (g_run_dir.empty()) return;
    std::error_code ec;
    fs::remove_all(g_run_dir, ec);
}

const std::string& run_dir() { return g_run_dir; }

std::string fresh_dir(const std::string& name) {
    static int n = 0;
    // The number keeps two calls with one name apart: t1-save, t2-save.
    std::string d = g_run_dir + "/t" + std::to_string(++n) + "-" + name;
    fs::create_directories(d);
    return d;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace velloran::testing
