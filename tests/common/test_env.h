#pragma once
#include <string>

namespace velloran::testing {
// Gives this test run a private home, user data folder and runtime folder,
// so no test ever touches the real ones. Called by the test mains.
void setup_private_dirs();
void remove_private_dirs();
// The private folder made for this run.
const std::string& run_dir();
// A fresh empty folder inside it, for one test.
std::string fresh_dir(const std::string& name);
// A whole file's bytes ("" when it can't be read), and a file made of exactly these bytes.
std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);
}  // namespace velloran::testing
