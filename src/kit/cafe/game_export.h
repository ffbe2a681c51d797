#pragma once
// Exporting a game as a game file the player can keep or send, and choosing
// a game file to import. On computers and phones the system's own save and
// open windows are used (a FileWindow named "GameFileWindow", a child of the
// node the caller passes); in the browser build the page downloads the file
// and shows its own file picker. Class-level operations and switches only.
//
// The page's picker: the game hands the page PICK_SCRIPT, which keeps the
// global function vlPickFile(answer, endings, limit); the game's answer is
// exposed to the page as the global function named PICK_ANSWER.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "records/game_file.h"

namespace velloran {

class Control;
class Ruleset;

class GameExport {
public:
    GameExport() = delete;

    static constexpr const char* EXTENSION = "vlgame";
    static constexpr const char* MIME = "application/json";
    // The largest file picking reads.
    static constexpr size_t MAX_BYTES = GameFile::MAX_FILE_BYTES;
    // The save and open windows' file types: pattern, a semicolon, the words.
    static const std::vector<std::string>& FILTERS();
    static constexpr const char* WINDOW_NAME = "GameFileWindow";
    // A file name keeps at most this many characters before its extension,
    // and never more bytes than file systems allow in a name.
    static constexpr size_t MOST_CHARACTERS = 80;
    static constexpr size_t MOST_NAME_BYTES = 240;
    // Names a file must not start as (reserved devices on Windows).
    static const std::vector<std::string>& RESERVED_NAMES();

    static constexpr const char* CANT_SAVE = "Velloran couldn't save that file. Try another folder.";
    static constexpr const char* BIG = "big";
    static constexpr const char* UNREAD = "unread";

    static const char* const PICK_SCRIPT;
    static constexpr const char* PICK_ANSWER = "vlPickAnswer";

    // When false, exporting and picking do nothing, and callers offer neither.
    static inline bool works_here = true;
    // The folder the system windows open in ("" for the documents folder).
    static inline std::string start_folder;
    // Automated checks may use Qt's own window instead of the system's.
    static inline bool native_windows = true;

    enum class Way { NONE, COMPUTER, BROWSER, PHONE };
    static Way way();
    // True on the phone.
    static bool on_a_phone();

    // The saved path (or the downloaded file's name) and "", or "" and the sentence.
    using Exported = std::function<void(const std::string& path, const std::string& error)>;
    // The name to show, the file's text and a problem word ("", "big" or "unread").
    using Picked = std::function<void(const std::string& name, const std::string& text, const std::string& problem)>;

    // The file name to propose for a game: safe on every system, always a
    // plain name (no folders), ending in ".vlgame".
    static std::string file_name(const std::string& game_name);
    // Writes the game file. done is not called when the player cancels the
    // save window, nor when the way is NONE.
    static void export_game(Control* parent, const Ruleset& rules, Exported done);
    // Lets the player choose a file; done is not called on a cancel.
    static void pick(Control* parent, Picked done);
    // The chosen path with ".vlgame" added when it has no extension (never
    // to a phone's content address).
    static std::string save_path(const std::string& chosen);
    // The name to show for a path: its last part; for a phone's content
    // address, the last part of its decoded name.
    static std::string shown_name(const std::string& path);
    // Reads a chosen file and answers at once.
    static void read_file(const std::string& path, const Picked& done);
    // "%41" and the like decoded; a bad escape stays as written.
    static std::string percent_decoded(const std::string& text);

private:
    static std::string _start_folder();
};

}  // namespace velloran
