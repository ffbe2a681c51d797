#pragma once
// The base of the settings overlay's pages: a menu box in the look with a
// title, a column of contents and a bar of Back and Done buttons. A page
// keeps itself centred in the overlay at the size its contents need, and
// scaled down to fit a small view.
#include <memory>
#include <string>

#include "kit/dress/dress_controls.h"
#include "kit/look/table_skin.h"

namespace velloran {

class BoxContainer;
class StyledButton;
class TextLabel;

class SettingsPage : public StyledPanel {
    Q_OBJECT
public:
    static constexpr int TITLE_SIZE = 28;
    static constexpr int ROW_NAME_SIZE = 18;
    static constexpr int BUTTON_SIZE = 16;
    static constexpr const char* BACK = "‹ Back";
    static constexpr const char* DONE = "Done";

    SettingsPage(const std::string& name, std::shared_ptr<const TableSkin> look, const std::string& title,
                 double least_width);

    const TableSkin& look() const { return *_look; }
    const std::shared_ptr<const TableSkin>& look_ptr() const { return _look; }
    BoxContainer* column() const { return _column; }
    TextLabel* title() const { return _title; }
    StyledButton* back_button() const { return _back; }
    StyledButton* done_button() const { return _done; }

    // The bar under the contents: Back at the left end, Done at the right.
    void add_bar(bool back, bool done);
    // A row name in the look.
    TextLabel* row_name(const std::string& text) const;
    // A button of the page's size in the look.
    StyledButton* page_button(const std::string& text, const std::string& name, const QColor& color) const;
    // Takes the size the contents need and stands in the middle of the overlay.
    void fit();

signals:
    void back_pressed();
    void done_pressed();

protected:
    std::shared_ptr<const TableSkin> _look;
    BoxContainer* _column = nullptr;
    TextLabel* _title = nullptr;
    StyledButton* _back = nullptr;
    StyledButton* _done = nullptr;
};

}  // namespace velloran
