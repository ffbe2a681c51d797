/*
 * Builds the settings page that shows one card for each look, with a picture, name, first sentence
 * and button. The page itself is dressed in the current look, while each card's picture, name and
 * name font come from the look it offers. Choosing a card only emits picked() with that look;
 * nothing is changed here. Looks without a preview get a small table painted from their own
 * colours.
 */
#include "screens/shell/look_panel.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

QImage LookPanel::sketch(const TableSkin& look) {
    QImage img(SKETCH, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    auto fill = [&p](int x, int y, int w, int h, const QColor& c) { p.fillRect(QRect(x, y, w, h), c); };
    // The room colour covers the whole picture first, since a new QImage starts with undefined
    // pixels. Later fills paint over earlier ones.
    fill(0, 0, SKETCH.width(), SKETCH.height(), look.room_color);
    fill(48, 30, 220, 110, look.felt_color);
    for (int i = 0; i < 5; ++i) {
        // Cards are 18 wide and 22 apart, so they start at 108, 130, 152, 174 and 196 with 4
        // pixels between. The face is one pixel smaller on each side, which leaves the edge colour
        // as a thin frame.
        fill(108 + 22 * i, 142, 18, 26, look.card_edge);
        fill(109 + 22 * i, 143, 16, 24, look.card_face);
    }
    fill(150, 70, 20, 28, look.card_edge);
    fill(151, 71, 18, 26, look.card_face);
    fill(66, 46, 18, 26, look.card_back);
    fill(8, 12, 40, 24, darkened(look.player_color, 0.5));
    fill(272, 12, 40, 30, darkened(look.info_color, 0.5));
    fill(272, 120, 40, 10, look.main_button_color);
    fill(272, 134, 40, 10, look.second_button_color);
    return img;
}

QImage LookPanel::picture_of(const TableSkin& look) { return look.preview.isNull() ? sketch(look) : look.preview; }

std::string LookPanel::first_sentence(const std::string& text) {
    // Searching for the stop with its space keeps a stop inside a number or at the very end from
    // matching. "Warm oak. Soft light." has it at 8, and at + 1 keeps the stop: "Warm oak.". Text
    // without a match comes back whole.
    size_t at = text.find(". ");
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

LookPanel::LookPanel(std::shared_ptr<const TableSkin> look, std::vector<std::string> keys)
    : SettingsPage("LookPanel", std::move(look), "LOOK", 520) {
    // The parameter of the same name hides the method and has already been moved from, so the look
    // must be read through this->.
    const TableSkin& skin = this->look();
    if (keys.empty()) keys = TableSkin::looks();
    _picture_width = keys.size() <= 2 ? PICTURE_WIDTH : PICTURE_WIDTH_SMALL;
    // Pictures keep a 16:9 shape: a width of 240 would give a height of 135.
    double picture_height = std::round(_picture_width * 9 / 16);

    // With fewer looks than PER_ROW the grid gets only as many columns as there are cards.
    auto* grid = new GridContainer(std::min<int>(int(keys.size()), PER_ROW));
    grid->set_name("Cards");
    grid->set_separation(16, 16);
    _grid = grid;
    _column->add_child(grid);
    Container::set_place(grid, Place::CENTER, Place::FILL);

    for (const std::string& key : keys) {
        std::shared_ptr<const TableSkin> other = TableSkin::load_look(key);
        // Looks are compared by key, because load_look() hands back its own pointer, which needn't
        // be the one this page holds.
        bool in_use = key == skin.key();
        auto* card = new StyledPanel();
        card->set_name(key);
        card->set_panel(skin.panel_style(in_use ? skin.active_button_color : at_alpha(skin.panel_text_color, 0.35), true));
        grid->add_child(card);
        _cards.push_back(card);
        auto* inside = new BoxContainer(true);
        inside->set_separation(8);
        card->add_child(inside);

        auto* picture = new PictureBox(QPixmap::fromImage(picture_of(*other)));
        picture->set_name("Picture");
        picture->set_fit(PictureBox::Fit::KEEP_CENTERED);
        picture->set_pointer_filter(PointerFilter::IGNORE);
        picture->set_least_size(QSizeF(_picture_width, picture_height));
        inside->add_child(picture);

        auto* name = new TextLabel(other->skin_name);
        name->set_name("Name");
        QFont f = other->display_font(20);
        // Names are set to 20 pixels whatever size the look's font came with, so they match from
        // card to card.
        f.setPixelSize(20);
        name->set_font(f);
        name->set_color(skin.message_color);
        inside->add_child(name);

        TextLabel* about = shell::text(first_sentence(other->description), "About", skin, 14, skin.panel_text_color);
        about->set_wrap(true);
        about->set_opacity(0.8);
        inside->add_child(about);
        // A shorter description leaves room above the button, so every card's
        // button stands at the same height as its neighbours'.
        Container::set_expand(about, true, true);
        Container::set_place(about, Place::FILL, Place::BEGIN);

        StyledButton* pick =
            page_button(in_use ? IN_USE : USE, "Pick", in_use ? skin.active_button_color : skin.select_button_color);
        inside->add_child(pick);
        _pick[key] = pick;
        // The card in use has nothing to change, so its button leaves the page as the back button
        // does. The other buttons hold their look by shared pointer, which keeps it alive until
        // the press.
        if (in_use)
            connect(pick, &Button::pressed, this, &SettingsPage::back_pressed);
        else
            connect(pick, &Button::pressed, this, [this, other] { emit picked(other); });
    }
}

}  // namespace velloran
