/*
 * Builds the page where the player puts a face together: a large portrait beside one row of
 * buttons per part kind, either colour swatches or tiles that preview the option. The rows come
 * from PlayerFace::PARTS(), and buttons and labels are kept by kind and option name. pick and
 * surprise change _face and hand over to _keep, which stores it, redraws through _show and then
 * emits changed. refresh goes the other way and reads the stored face back.
 */
#include "screens/shell/face_panel.h"

#include <QPixmap>

#include <cmath>

#include "kit/dress/dress_button.h"
#include "kit/notes/playtest_log.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

namespace {

// A button drawn in its colour or look with little room round its contents.
void tight(StyledButton* b, double margin) {
    using S = StyledButton::State;
    // Each state has its own style box, so a state left out here would keep its old margins and
    // could shift the contents on hover or press.
    for (S state : {S::NORMAL, S::HOVER, S::PRESSED, S::HOVER_PRESSED, S::DISABLED}) {
        StyleBox box = b->style(state);
        box.set_content_margins(margin, margin, margin, margin);
        b->set_style(state, box);
    }
}

void centre_icon(StyledButton* tile) {
    if (Control* icon = tile->find_child("Icon")) {
        QSizeF s = icon->size(), room = tile->size();
        // Rounded to whole coordinates: a tile of 58 with an icon of 33 leaves 25, and the half,
        // 12.5, becomes 13.
        icon->set_position(QPointF(std::round((room.width() - s.width()) / 2), std::round((room.height() - s.height()) / 2)));
    }
}

}  // namespace

const std::map<std::string, std::string>& FacePanel::LABELS() {
    static const std::map<std::string, std::string> labels = {
        {"skin", "Skin"}, {"hair", "Hair"},         {"hair_color", "Hair color"},    {"shirt", "Shirt"},
        {"top", "Top"},   {"on_head", "On your head"}, {"on_face", "On your face"}};
    return labels;
}

// A beard counts, so hair "none" with on_face "beard" keeps the hair colours usable; _show greys
// them out when this is false.
bool FacePanel::shows_hair(const FaceParts& face) { return face.hair != "none" || face.on_face == "beard"; }

FacePanel::FacePanel(std::shared_ptr<const TableSkin> look)
    : SettingsPage("FacePanel", std::move(look), "YOUR FACE", 640), _dice(Rng::from_entropy()) {
    const TableSkin& skin = this->look();
    _face = PlayerFace::mine();

    auto* body = new BoxContainer(false);
    body->set_name("Body");
    body->set_separation(24);
    _column->add_child(body);

    auto* left = new BoxContainer(true);
    left->set_separation(12);
    body->add_child(left);
    Container::set_place(left, Place::BEGIN, Place::BEGIN);
    _portrait = new PictureBox();
    _portrait->set_name("Portrait");
    _portrait->set_pointer_filter(PointerFilter::IGNORE);
    _portrait->set_least_size(QSizeF(PlayerFace::SIZE * BIG, PlayerFace::SIZE * BIG));
    left->add_child(_portrait);
    Container::set_place(_portrait, Place::CENTER, Place::BEGIN);
    _surprise = page_button("Surprise me", "SurpriseMe", skin.second_button_color);
    left->add_child(_surprise);
    connect(_surprise, &Button::pressed, this, &FacePanel::surprise);

    auto* parts = new GridContainer(2);
    parts->set_name("Parts");
    parts->set_separation(16, 8);
    body->add_child(parts);
    for (const PlayerFace::Kind& kind : PlayerFace::PARTS()) {
        std::string k = kind.name;
        // at() throws for a kind without a label, so a new kind in PARTS() needs an entry in
        // LABELS() too.
        TextLabel* name = row_name(LABELS().at(k));
        parts->add_child(name);
        Container::set_place(name, Place::BEGIN, Place::CENTER);
        _row_labels[k] = name;
        auto* row = new BoxContainer(false);
        row->set_name(k);
        row->set_separation(6);
        parts->add_child(row);
        for (const PlayerFace::Option& o : kind.options) {
            std::string shown = shell::capitalised(o.name);
            StyledButton* b;
            if (kind.colored) {
                b = page_button("", shown, o.light);
                tight(b, 3);
                b->set_custom_minimum_size(QSizeF(SWATCH_WIDTH, SWATCH_HEIGHT));
            } else {
                b = page_button("", shown, skin.select_button_color);
                tight(b, 4);
                b->set_custom_minimum_size(QSizeF(TILE, TILE));
                auto* icon = new PictureBox();
                icon->set_name("Icon");
                icon->set_pointer_filter(PointerFilter::IGNORE);
                icon->set_size(QSizeF(PlayerFace::SIZE * 2, PlayerFace::SIZE * 2));
                b->add_child(icon);
                // The button is its own context, so the connection ends with it. The icon is
                // centred again at every resize because the layout sets the tile's final size
                // later.
                connect(b, &Control::resized, b, [b] { centre_icon(b); });
            }
            b->setToolTip(QString::fromStdString(shown));
            row->add_child(b);
            Container::set_place(b, Place::BEGIN, Place::CENTER);
            _choices[k][o.name] = b;
            std::string option = o.name;
            connect(b, &Button::pressed, this, [this, k, option] { pick(k, option); });
        }
    }
    add_bar(true, true);
    // Has to come after the rows: _show fills the tile icons and uses the hair_color label without
    // checking that it exists.
    _show();
}

// Gives null for an unknown kind or option, where row_label throws for an unknown kind.
StyledButton* FacePanel::choice(const std::string& kind, const std::string& option) const {
    auto it = _choices.find(kind);
    if (it == _choices.end()) return nullptr;
    auto jt = it->second.find(option);
    return jt == it->second.end() ? nullptr : jt->second;
}

// Neither stores the face nor emits changed, so a listener to changed can call it without starting
// a loop.
void FacePanel::refresh() {
    _face = PlayerFace::mine();
    _show();
}

void FacePanel::pick(const std::string& kind, const std::string& option) {
    _face.set_part(kind, option);
    PlaytestLog::write("settings", "face, " + kind + ": " + option);
    _keep();
}

void FacePanel::surprise() {
    FaceParts before = _face;
    FaceParts fresh;
    // Draws an option for every kind and starts over while the result equals the present face, so
    // a press always changes something. At least one kind must have two options or the loop would
    // not end, and no kind may have an empty list.
    do {
        fresh = before;
        for (const char* kind : PlayerFace::KINDS) {
            std::vector<std::string> options = PlayerFace::options(kind);
            fresh.set_part(kind, options[size_t(_dice.index(int64_t(options.size())))]);
        }
    } while (fresh == before);
    _face = fresh;
    PlaytestLog::write("settings", "face: surprise");
    _keep();
}

void FacePanel::_keep() {
    // Stored before the signal goes out, so listeners that read the stored face find the new one.
    PlayerFace::make_mine(_face, tree());
    _show();
    emit changed();
}

void FacePanel::_show() {
    const TableSkin& skin = look();
    _portrait->set_pixmap(QPixmap::fromImage(PlayerFace::texture(_face)));
    bool hair = shows_hair(_face);
    for (const PlayerFace::Kind& kind : PlayerFace::PARTS()) {
        const std::string& chosen = _face.part(kind.name);
        auto& buttons = _choices[kind.name];
        if (kind.colored) {
            for (auto& [name, b] : buttons) b->set_text(name == chosen ? "✓" : "");
        } else {
            // Each tile wears its option on the face as it is now.
            for (auto& [name, b] : buttons) {
                FaceParts wearing = _face;
                wearing.set_part(kind.name, name);
                if (auto* icon = dynamic_cast<PictureBox*>(b->find_child("Icon")))
                    icon->set_pixmap(QPixmap::fromImage(PlayerFace::image(wearing)));
            }
            // Only tiles whose state changed are dressed. At first nothing is recorded and the
            // whole row is dressed; after that a move from "a" to "b" dresses those two, and an
            // unchanged choice dresses none.
            std::string& dressed = _dressed[kind.name];
            if (dressed != chosen) {
                auto dress = [&](const std::string& name, bool on) {
                    auto it = buttons.find(name);
                    if (it == buttons.end()) return;
                    skin.dress_button(it->second, on ? skin.active_button_color : skin.select_button_color);
                    // Dressing the button comes first and the small margins are put on again after
                    // it, as in the constructor.
                    tight(it->second, 4);
                    ++_tile_dressings;
                };
                if (dressed.empty()) {
                    for (auto& [name, b] : buttons) dress(name, name == chosen);
                } else {
                    dress(dressed, false);
                    dress(chosen, true);
                }
                dressed = chosen;
            }
        }
        if (kind.name == "hair_color") {
            for (auto& [name, b] : buttons) {
                // Without hair the chosen colour stays in _face; the buttons only fade and stop
                // taking clicks, and their tooltip says what to pick first.
                b->set_disabled(!hair);
                b->set_opacity(hair ? 1.0 : 0.35);
                b->setToolTip(QString::fromStdString(hair ? shell::capitalised(name) : NO_HAIR));
            }
            _row_labels[kind.name]->set_opacity(hair ? 1.0 : 0.45);
        }
    }
}

}  // namespace velloran
