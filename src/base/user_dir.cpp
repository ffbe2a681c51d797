/*
 * Works out the user and packaged data folders from the environment afresh on each call, keeping
 * nothing, so a changed variable counts from the next call.
 */
#include "base/user_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velloran {

std::string user_dir() {
    std::string dir;
    // A variable set to an empty string counts as unset and falls through to the next choice.
    if (const char* v = std::getenv("VELLORAN_USER_DIR"); v && *v) {
        dir = v;
    } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
        dir = std::string(x) + "/velloran";
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home ? home : ".") + "/.local/share/velloran";
    }
    std::error_code ec;
    // Failure lands in `ec` instead of throwing, so the path is returned even when the folder
    // couldn't be made.
    fs::create_directories(dir, ec);
    return dir;
}

std::string user_path(const std::string& name) { return user_dir() + "/" + name; }

static std::string exe_dir() {
    std::error_code ec;
    // This link names the running binary, so the result doesn't depend on the working directory.
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

std::string data_dir() {
    if (const char* v = std::getenv("VELLORAN_DATA_DIR"); v && *v) return v;
    std::error_code ec;
    std::string beside = exe_dir() + "/data";
    if (fs::is_directory(beside, ec)) return beside;
#ifdef VELLORAN_SOURCE_DATA_DIR
    return VELLORAN_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

std::string data_path(const std::string& name) { return data_dir() + "/" + name; }

}  // namespace velloran
