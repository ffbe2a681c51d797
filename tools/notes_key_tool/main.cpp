// notes_key_tool [source]
// Copies the notes app key into the packaged key file, so that a build made
// from it sends playtest notes. The source is the path given, or else
// .velloran/notes-app-key.txt in the folder named by USERPROFILE (HOME when
// that is not set). A source without a proper key (32 hex characters) empties
// the packaged file instead. The key itself is never printed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tool_common/tool_args.h"
#include "records/note_outbox.h"

namespace fs = std::filesystem;
using namespace velloran;
using tools::say;

namespace {

const char* USAGE =
    "Usage: notes_key_tool [source]\n"
    "Copies the notes app key (32 hex characters) from the source file into the\n"
    "packaged notes_app_key.txt, so the build sends playtest notes; a source\n"
    "without a proper key empties it. The source defaults to\n"
    ".velloran/notes-app-key.txt in %USERPROFILE% (or $HOME). Exit code 0 when a\n"
    "proper key was copied, else 1. Run cmake again afterwards: the build turns\n"
    "sending on when it finds the key.";

std::string default_source() {
    const char* home = std::getenv("USERPROFILE");
    if (!home || !*home) home = std::getenv("HOME");
    return (fs::path(home ? home : ".") / ".velloran" / "notes-app-key.txt").string();
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine a = tools::read_args(argc, argv, USAGE, {}, 1);
    std::string source = a.args.empty() ? default_source() : a.args[0];
    std::string key = NotesAppKey::file_text(source);
    bool proper = NotesAppKey::is_key(key);

    std::string target = NotesAppKey::file_path();
    std::FILE* f = std::fopen(target.c_str(), "wb");
    if (!f) {
        say("Couldn't write " + target);
        return 1;
    }
    std::string written = proper ? key : "";
    bool ok = std::fwrite(written.data(), 1, written.size(), f) == written.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        say("Couldn't write " + target);
        return 1;
    }
    if (proper) {
        say("The notes app key is in " + target + " (32 characters, not shown). This build will send notes.");
        return 0;
    }
    if (key.empty())
        say("No notes app key in " + source + ", so this build won't send notes (they stay in the playtest log).");
    else
        say("The file " + source + " doesn't hold a proper key (32 hex characters), so this build won't send notes.");
    return 1;
}
