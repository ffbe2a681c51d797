#pragma once
#include <string>

namespace velloran {

// The user data folder: $VELLORAN_USER_DIR when set (tests and tools use it),
// else $XDG_DATA_HOME/velloran, else ~/.local/share/velloran. Made on demand.
std::string user_dir();
// A path inside the user data folder.
std::string user_path(const std::string& name);
// The packaged data root: $VELLORAN_DATA_DIR, else data/ beside the program,
// else the source tree's data/ (development builds).
std::string data_dir();
std::string data_path(const std::string& name);

}  // namespace velloran
