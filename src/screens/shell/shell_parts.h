#pragma once
// Small pieces every overlay and page of the shell builds with.
#include <QColor>
#include <QPixmap>
#include <QSizeF>

#include <memory>
#include <string>
#include <vector>

class QKeyEvent;

namespace velloran {

class Button;
class ColorBox;
class Control;
class PauseHold;
class StyledButton;
class TableSkin;
class TextLabel;

namespace shell {

// A styled button named name, dressed in the look's colour at a text size,
// that never takes the keyboard focus.
StyledButton* button(const std::string& text, const std::string& name, const TableSkin& look, const QColor& color,
                     int text_size = 20);
// Keeps a button from ever taking the keyboard focus.
void no_focus(Button* button);
// A text in the look's text font (or its display font) at a pixel size and colour.
TextLabel* text(const std::string& words, const std::string& name, const TableSkin& look, int pixel_size,
                const QColor& color, bool display_font = false);
// Sets a text's font again in the look.
void dress_text(TextLabel* label, const TableSkin& look, int pixel_size, bool display_font = false);
// The look in use, or the one made in code when none.
std::shared_ptr<const TableSkin> or_default(std::shared_ptr<const TableSkin> look);
// Centres a control in its parent's rectangle (whole pixels).
void centre_in_parent(Control* control);
// The hidden, full-rect box named name that a menu overlay shows itself in,
// with a black shade of that opacity over the whole screen behind what it
// holds (the shade takes every press and does nothing with it).
Control* shaded_box(Control* overlay, const std::string& name, double shade_opacity, ColorBox** shade);
// Opens such a box: the pause is held and the overlay takes the presses that
// a box still faded out lets through.
void show_box(Control* overlay, Control* box, PauseHold& hold);
// Hides it again at once, fade or not: presses go through the overlay again,
// the closing sound plays and the pause is given back.
void hide_box(Control* overlay, Control* box, PauseHold& hold);
// Whether a key press is a fresh Escape (not a repeat).
bool is_escape(const QKeyEvent* event);
// A picture before a button's words, drawn without smoothing at a size; the
// button's left room grows to hold it. Call after dressing.
void set_icon(StyledButton* button, const QPixmap& picture, QSizeF size);
// The widest least width among buttons of these words dressed as the
// look's main buttons (a menu button is as wide as the table's).
double widest_main_button(const TableSkin& look, const std::vector<std::string>& texts);
// Whether the program shows on a screen (not the offscreen platform of checks).
bool has_a_screen();
// The first letter in capitals ("very fast" gives "Very fast").
std::string capitalised(const std::string& text);

}  // namespace shell
}  // namespace velloran
