/*
 * Builds a settings page as a styled box around one vertical column, which takes the title first,
 * then what the page adds, then the bar. When the column has been laid out, its sorted signal
 * makes the page take its least size and centre itself again, so contents may be added after
 * construction. The bar's buttons just pass their presses on as the page's signals; what they lead
 * to is up to whoever connects.
 */
#include "screens/shell/settings_page.h"

#include "kit/dress/dress_button.h"
#include "kit/services/screen_size.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

SettingsPage::SettingsPage(const std::string& name, std::shared_ptr<const TableSkin> look, const std::string& title,
                           double least_width)
    : _look(shell::or_default(std::move(look))) {
    set_name(name);
    set_panel(_look->menu_style(_look->message_color));
    _column = new BoxContainer(true);
    _column->set_name("Column");
    _column->set_separation(14);
    QMarginsF m = panel().content_margins();
    // The width asked for is the whole page's, so the side margins come off it: 520 with margins
    // of 20 leaves a column of 480. The max stops wide margins from giving a negative width.
    _column->set_least_size(QSizeF(std::max(0.0, least_width - m.left() - m.right()), 0));
    add_child(_column);
    if (!title.empty()) {
        _title = shell::text(title, "Heading", *_look, TITLE_SIZE, _look->table_color, true);
        _title->set_alignment(Qt::AlignCenter);
        _column->add_child(_title);
    }
    connect(_column, &Container::sorted, this, [this] { fit(); });
    ScreenSize::keep_inside(this);
}

void SettingsPage::add_bar(bool back, bool done) {
    auto* bar = new BoxContainer(false);
    bar->set_name("Bar");
    bar->set_separation(8);
    _column->add_child(bar);
    if (back) {
        _back = page_button(BACK, "Back", _look->select_button_color);
        bar->add_child(_back);
        Container::set_place(_back, Place::BEGIN, Place::FILL);
        connect(_back, &Button::pressed, this, &SettingsPage::back_pressed);
    }
    auto* gap = new Control();
    gap->set_name("Gap");
    gap->set_pointer_filter(PointerFilter::IGNORE);
    bar->add_child(gap);
    // The gap takes the spare width, which keeps Done at the right end even without a Back button.
    Container::set_expand(gap, true, false);
    if (done) {
        _done = page_button(DONE, "Done", _look->active_button_color);
        bar->add_child(_done);
        Container::set_place(_done, Place::END, Place::FILL);
        connect(_done, &Button::pressed, this, &SettingsPage::done_pressed);
    }
}

TextLabel* SettingsPage::row_name(const std::string& text) const {
    return shell::text(text, "RowName", *_look, ROW_NAME_SIZE, _look->panel_text_color);
}

StyledButton* SettingsPage::page_button(const std::string& text, const std::string& name, const QColor& color) const {
    return shell::button(text, name, *_look, color, BUTTON_SIZE);
}

void SettingsPage::fit() {
    set_size(least_size());
    shell::centre_in_parent(this);
}

}  // namespace velloran
