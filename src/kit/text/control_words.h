#pragma once
// What a control says, for the places that describe the screen in words (the
// spot of a playtest note, the browser page checks, the click log): a
// button's caption, a label's text, a rich text's text without its markup,
// a text field's text or placeholder.
// Screens with controls of their own kind (a rich text, say) add a reader.
#include <functional>
#include <string>

namespace velloran {

class Control;

class ControlWords {
public:
    // Sets text and returns true when it knows the control's kind.
    using Reader = std::function<bool(const Control* control, std::string& text)>;
    static void add_reader(Reader reader);

    // The control's own words ("" for a kind without any).
    static std::string text_of(const Control* control);
    // The placeholder of an empty text field ("" otherwise).
    static std::string placeholder_of(const Control* control);
    // The tooltip.
    static std::string tooltip_of(const Control* control);
    // Whether the control is a text field.
    static bool is_text_field(const Control* control);
};

}  // namespace velloran
