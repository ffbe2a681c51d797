#pragma once
// The plain screen shown until the app shell exists: a café area as the look
// dresses it (painting, life, props), the enlarged wordmark near the top and
// one line of text in a panel of the look.
#include <memory>

#include "platform/control.h"

namespace velloran {

class CafePicture;
class PictureBox;
class StyledPanel;
class TableSkin;
class TextLabel;

class ScaffoldScreen : public Control {
public:
    static constexpr const char* AREA = "table";
    static constexpr const char* LINE = "A game about designing trick-taking card games. The café opens soon.";
    // Layout pixels per art pixel of the wordmark (twice the neon look's grid).
    static constexpr int WORDMARK_SCALE = 6;
    static constexpr double WORDMARK_TOP = 32;
    // The line's panel stands on the table top, where the playmat will lie,
    // so the wall's signs and pictures stay in view.
    static constexpr double LINE_AT = 0.56;
    static constexpr int LINE_PIXELS = 26;

    ScaffoldScreen();

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // Dresses the room, the panel and the text again in the look.
    void set_skin(std::shared_ptr<const TableSkin> skin);

    CafePicture* room() const { return _room; }

private:
    void _lay_out();

    std::shared_ptr<const TableSkin> _skin;
    CafePicture* _room;
    PictureBox* _wordmark;
    StyledPanel* _panel;
    TextLabel* _line;
};

}  // namespace velloran
