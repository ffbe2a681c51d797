#pragma once
// What the program asks of the system around it: the clipboard, native file
// dialogs, opening an address or a folder, and facts about the machine.

#include <QSize>

#include <string>

namespace velloran {

// The system clipboard's text ("" when there is none).
std::string clipboard_text();
// Puts a text on the system clipboard; true only when it reads back there,
// false when the system offers no clipboard or refused it.
bool set_clipboard_text(const std::string& text);
// Whether the system offers a clipboard at all.
bool has_clipboard();
// Automated checks may take the clipboard away; the program never does.
inline bool no_clipboard_for_checks = false;

// Native file dialogs; "" when the player cancels. filter is a Qt name filter
// such as "Velloran games (*.vlgame *.json)".
std::string pick_file_to_open(const std::string& title, const std::string& folder, const std::string& filter);
std::string pick_file_to_save(const std::string& title, const std::string& suggested_path,
                              const std::string& filter);

// Opens a web address (http, https or mailto only) in the system's browser.
bool open_address(const std::string& address);
// Opens a local folder in the system's file browser.
bool open_folder(const std::string& path);

// "Linux", "Windows", "macOS", "Android" or "Web".
std::string os_name();
// The version text of the platform under the program, e.g. "Qt 6.4.2".
std::string platform_version();
bool has_touch_screen();
// Dots per inch of the primary screen (0 when it reports none).
double screen_dpi();
// Logical-to-device pixel factor of the primary screen (0 when unknown).
double screen_scale();
// The size of the screen that shows the program, in pixels.
QSize screen_size();
std::string executable_path();
// A build exported for players, as opposed to a run from the development tree.
bool is_exported_build();

}  // namespace velloran
