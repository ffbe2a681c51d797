#pragma once
// Shown texts that say click read tap while the player uses touch.
#include <string>

namespace velloran {

class TouchWords {
public:
    // While by_touch is off, the text unchanged. While on, every whole word
    // click or Click, bare or ending in s, ed or ing, becomes its tap form
    // with the same ending and capital; other words (clickable, CLICK) stay.
    static std::string say(const std::string& text);
    // The same rewrite whatever by_touch says.
    static std::string tapped(const std::string& text);
};

}  // namespace velloran
