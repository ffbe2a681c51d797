/*
 * Builds the settings overlay as one shaded box of six sibling pages and shows one of them at a
 * time. A press on a choice changes the setting, applies it, logs it and ends in _show_switches,
 * which lights the buttons from the stored or live state instead of remembering what was pressed.
 * The page pointers and button maps belong to the current box: a new look deletes that box and
 * builds everything again, so pointers taken from here last until the next _build. The sub-pages
 * go back to the main page, and _hold carries the pause from opening to closing.
 */
#include "screens/shell/settings_panel.h"

#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "base/settings.h"
#include "kit/cards/card_art.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/art/player_face.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "kit/services/screen_size.h"
#include "kit/services/sound.h"
#include "kit/services/tap_tip.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "records/changelog.h"
#include "records/game_upgrades.h"
#include "screens/mascot/vad.h"
#include "screens/shell/about_panel.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/face_panel.h"
#include "screens/shell/look_panel.h"
#include "screens/shell/settings_page.h"
#include "screens/shell/shell_parts.h"
#include "screens/shell/sound_panel.h"

namespace velloran {

namespace {

// Key of this switch in _switches. Unlike the other switches, its state is read and changed
// through Vad, not through VelloranSettings here.
constexpr const char* VAD = "vad";

// The fallback goes to both the lookup and the conversion, so a caller states its default once.
bool stored_flag(const char* key, bool fallback) {
    return VelloranSettings::get_setting(key, fallback).as_flag(fallback);
}

std::string stored_text(const char* key, const std::string& fallback) {
    return VelloranSettings::get_setting(key, fallback).as_text(fallback);
}

}  // namespace

SettingsPanel::SettingsPanel() {
    set_name("SettingsPanel");
    set_full_rect(true);
    // The panel fills the whole view even while its box is hidden, so it must let the pointer
    // through to the game below.
    set_pointer_filter(PointerFilter::IGNORE);
    // The game is paused while the overlay shows, and the panel has to go on working during that
    // pause.
    set_process_mode(ProcessMode::ALWAYS);
    set_takes_unhandled_keys(true);
    set_key_rank(EscapeOrder::SETTINGS);
    // The pages are centred by position, so a new panel size means placing them again.
    connect(this, &Control::resized, this, [this] { _fit_pages(); });
}

// The skin is set before the panel joins the layer, because _ready builds from it and falls back
// to the look made in code when it is null.
SettingsPanel* SettingsPanel::make_in(SceneTree* tree, std::shared_ptr<const TableSkin> skin) {
    auto* panel = new SettingsPanel();
    panel->_skin = std::move(skin);
    tree->layer(DEPTH)->add_child(panel);
    return panel;
}

void SettingsPanel::_ready() {
    // The hold needs its tree before open() can hand it to show_box.
    _hold.set_tree(tree());
    if (!_skin) _skin = TableSkin::made_in_code();
    // The full-screen keys mean the same everywhere, open or not.
    tree()->add_key_filter(this, [this](QKeyEvent* e) {
        // Auto-repeat is passed over so that holding the key down doesn't flip the window back and
        // forth. With PlayOnly::app() the keys do nothing here, just as the main page then has no
        // Screen row.
        if (e->type() != QEvent::KeyPress || e->isAutoRepeat() || PlayOnly::app()) return false;
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
        bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Alt is tested as one bit among the modifiers, so Alt with Shift and Enter counts too,
        // while Enter alone passes through. F11 counts with or without modifiers.
        if (e->key() != Qt::Key_F11 && !(enter && (e->modifiers() & Qt::AltModifier))) return false;
        _full_screen_key();
        return true;
    });
    connect(tree(), &SceneTree::visible_area_changed, this, [this] { _set_spacing(); });
    _build();
}

// ---- Building ----

void SettingsPanel::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = shell::or_default(std::move(skin));
    // Before the first build it is enough to keep the skin, since _ready builds with it later.
    if (!_box) return;
    bool was_open = is_open();
    // Which page shows must be read now: _build deletes these pages, and the new ones start
    // hidden.
    bool look = look_open(), colors = colors_open(), sound = sound_open(), about = about_open(), face = face_open();
    _build();
    // A closed panel stays closed. An open one gets its new box shown directly, not through
    // show_box, so _hold keeps the pause it took when the overlay was opened.
    if (!was_open) return;
    // Open again at once on the page that showed: no line, sound, signal or fade.
    _box->setVisible(true);
    _show_switches();
    // The main page is the answer when none of the five others was showing.
    SettingsPage* page = _main;
    if (look)
        page = _look;
    else if (colors)
        page = _colors;
    else if (sound) {
        _sound->refresh();
        page = _sound;
    } else if (about) {
        _about->refresh();
        page = _about;
    } else if (face) {
        _face->refresh();
        page = _face;
    }
    _only_page(page);
}

// Makes every control afresh from _skin, both at start-up and after a change of look. It leaves
// the box hidden or shown to its callers and doesn't choose a page.
void SettingsPanel::_build() {
    if (_box) {
        remove_child(_box);
        delete _box;
    }
    // The maps hold plain pointers into the old box. They are emptied first, so that a row left
    // out of the new build can't leave an old button behind.
    _switches.clear();
    _speed_buttons.clear();
    _size_buttons.clear();
    _swatches.clear();
    const TableSkin& look = *_skin;

    _box = shell::shaded_box(this, "SettingsBox", 0.6, &_shade);

    // The page builders add to _box, so the box has to exist before they run.
    _build_main();
    _build_colors();

    _face = new FacePanel(_skin);
    _sound = new SoundPanel(_skin);
    _look = new LookPanel(_skin);
    _about = new AboutPanel(_skin);
    // The list's type is written out because the four pointers have different types, from which
    // the compiler can't deduce a common one.
    for (SettingsPage* page : std::initializer_list<SettingsPage*>{_face, _sound, _look, _about}) {
        _box->add_child(page);
        page->setVisible(false);
    }
    // Back returns to the main page, while Done closes the whole overlay. The sound and look pages
    // have just their Back connected here.
    connect(_face, &SettingsPage::back_pressed, this, &SettingsPanel::close_face);
    connect(_face, &SettingsPage::done_pressed, this, &SettingsPanel::close);
    // The main page's face button carries the face as its icon, so it is drawn again when the face
    // page reports a change.
    connect(_face, &FacePanel::changed, this, [this] { _dress_face_button(); });
    connect(_sound, &SettingsPage::back_pressed, this, &SettingsPanel::close_sound);
    connect(_look, &SettingsPage::back_pressed, this, &SettingsPanel::close_look);
    // The pick is only passed on. The panel's own look changes when set_skin is called.
    connect(_look, &LookPanel::picked, this, &SettingsPanel::look_picked);
    connect(_about, &SettingsPage::back_pressed, this, &SettingsPanel::close_about);
    connect(_about, &SettingsPage::done_pressed, this, &SettingsPanel::close);
    (void)look;
    // New pages start with the spacing for a tall view and with no choice lit, so both are brought
    // up to date before anyone sees them.
    _set_spacing();
    _show_switches();
}

namespace {

// A row of buttons for the right-hand column of a grid.
BoxContainer* button_row() {
    auto* row = new BoxContainer(false);
    row->set_separation(6);
    return row;
}

}  // namespace

// Adds one grid row: the name in the first column, and both buttons together in the second. The
// second button stands for true in _choose, whatever its caption says; for "Motion" that is "Off".
void SettingsPanel::_switch_row(const std::string& name, const std::string& key, const std::string& first,
                                const std::string& first_name, const std::string& second,
                                const std::string& second_name) {
    const TableSkin& look = *_skin;
    _grid->add_child(_main->row_name(name));
    BoxContainer* row = button_row();
    _grid->add_child(row);
    StyledButton* a = _main->page_button(first, first_name, look.select_button_color);
    StyledButton* b = _main->page_button(second, second_name, look.select_button_color);
    row->add_child(a);
    row->add_child(b);
    _switches[key] = {a, b};
    // The key and captions are captured by value, because the references passed in may be gone
    // when the button is pressed.
    connect(a, &Button::pressed, this, [this, key, first] { _choose(key, false, first); });
    connect(b, &Button::pressed, this, [this, key, second] { _choose(key, true, second); });
}

void SettingsPanel::_build_main() {
    const TableSkin& look = *_skin;
    _main = new SettingsPage("MainPage", _skin, "SETTINGS", LEAST_WIDTH);
    _box->add_child(_main);
    _main->setVisible(false);
    auto* grid = new GridContainer(2);
    grid->set_name("Rows");
    grid->set_separation(18, GRID_ROWS_APART);
    // _switch_row adds to _grid, so it must be set before the first row is made.
    _grid = grid;
    _main->column()->add_child(grid);

    _switch_row("Vad", VAD, "Talking", "Talking", "Hushed", "Hushed");
    // A row left out here has no entry in _switches; _show_switches then skips it, and switch_of
    // answers with two nulls.
    if (!PlayOnly::on())
        _switch_row("Rules you can't add yet", VelloranSettings::HIDE_UNAVAILABLE, "Greyed out", "GreyedOut", "Hidden",
                    "Hidden");
    _switch_row("Motion", VelloranSettings::MOTION, "On", "On", "Off", "Off");

    _grid->add_child(_main->row_name("Motion speed"));
    BoxContainer* speeds = button_row();
    _grid->add_child(speeds);
    for (const auto& [speed, factor] : Motion::SPEEDS) {
        // "very_fast" has its own caption, "Very fast", and control name, "Veryfast". The other
        // speeds use the capitalised key for both.
        std::string shown = speed == std::string("very_fast") ? "Very fast" : shell::capitalised(speed);
        std::string control = speed == std::string("very_fast") ? "Veryfast" : shown;
        StyledButton* b = _main->page_button(shown, control, look.select_button_color);
        speeds->add_child(b);
        _speed_buttons[speed] = b;
        // Plain copies for the lambda, which can't capture structured bindings before C++20.
        std::string name = speed;
        double f = factor;
        connect(b, &Button::pressed, this, [this, name, f] {
            // The name is stored for later runs, and the factor below changes the speed of this
            // one.
            VelloranSettings::set_setting(VelloranSettings::MOTION_SPEED, name);
            Motion::speed = f;
            PlaytestLog::write("settings", "motion_speed: " + name);
            _show_switches();
        });
    }

    if (!PlayOnly::app())
        _switch_row("Screen", VelloranSettings::FULL_SCREEN, "Window", "Window", "Full screen", "FullScreen");

    _grid->add_child(_main->row_name("Size"));
    BoxContainer* sizes = button_row();
    _grid->add_child(sizes);
    for (const char* choice : ScreenSize::CHOICES) {
        std::string c = choice;
        // The "Size" prefix keeps these control names apart from the other buttons', since named()
        // searches the whole box by name alone.
        StyledButton* b = _main->page_button(shell::capitalised(c), "Size" + shell::capitalised(c), look.select_button_color);
        sizes->add_child(b);
        _size_buttons[c] = b;
        connect(b, &Button::pressed, this, [this, c] {
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, c);
            // Outside a tree there is nothing to resize, but the choice has been stored all the
            // same.
            if (tree()) ScreenSize::apply_to(tree());
            PlaytestLog::write("settings", "screen_size: " + c);
            _show_switches();
        });
    }

    _grid->add_child(_main->row_name("Sound"));
    BoxContainer* sound = button_row();
    _grid->add_child(sound);
    StyledButton* open_sound_button =
        _main->page_button("Effects, ambience, music  ›", "Sound", look.select_button_color);
    sound->add_child(open_sound_button);
    connect(open_sound_button, &Button::pressed, this, &SettingsPanel::open_sound);
    _mute = _main->page_button("Mute", "Mute", look.select_button_color);
    sound->add_child(_mute);
    connect(_mute, &Button::pressed, this, [this] {
        // The new state is the opposite of what Sound reports, not of the button's caption, so it
        // holds even if the sound was muted elsewhere.
        bool on = !Sound::is_muted();
        Sound::set_muted(on);
        PlaytestLog::write("settings", std::string("muted: ") + (on ? "true" : "false"));
        _show_switches();
    });

    _grid->add_child(_main->row_name("Your face"));
    _face_button = _main->page_button("Hair, clothes, extras  ›", "YourFace", look.select_button_color);
    _grid->add_child(_face_button);
    Container::set_place(_face_button, Place::BEGIN, Place::FILL);
    connect(_face_button, &Button::pressed, this, &SettingsPanel::open_face);

    _grid->add_child(_main->row_name("Colors"));
    StyledButton* colors = _main->page_button("Card back, neon, mat  ›", "Colors", look.select_button_color);
    _grid->add_child(colors);
    Container::set_place(colors, Place::BEGIN, Place::FILL);
    connect(colors, &Button::pressed, this, &SettingsPanel::open_colors);

    _grid->add_child(_main->row_name("Look"));
    StyledButton* look_button = _main->page_button(look.skin_name + "  ›", "Look", look.select_button_color);
    look_button->setToolTip(QString::fromUtf8(LOOK_TIP));
    look_button->set_meta(TapTip::NO_TIP, true);
    _grid->add_child(look_button);
    Container::set_place(look_button, Place::BEGIN, Place::FILL);
    connect(look_button, &Button::pressed, this, &SettingsPanel::open_look);

    _grid->add_child(_main->row_name("About"));
    std::string version = Changelog::short_version(GameUpgrades::app_version());
    StyledButton* about = _main->page_button("Version " + version + ", what's new  ›", "About", look.select_button_color);
    _grid->add_child(about);
    Container::set_place(about, Place::BEGIN, Place::FILL);
    connect(about, &Button::pressed, this, &SettingsPanel::open_about);

    // There is no page behind this one, so it has Done but no Back.
    _main->add_bar(false, true);
    connect(_main, &SettingsPage::done_pressed, this, &SettingsPanel::close);
    _dress_face_button();
}

// Draws the player's own face onto its button. It runs at the end of each main page build and
// again after a change on the face page.
void SettingsPanel::_dress_face_button() {
    if (!_face_button) return;
    Texture face = PlayerFace::texture(PlayerFace::mine());
    shell::set_icon(_face_button, QPixmap::fromImage(face), QSizeF(PlayerFace::SIZE, PlayerFace::SIZE));
}

// Loads each look and joins the names of those with a card design: looks A and B give "A and B
// only", and a third would give "A and B and C only".
std::string SettingsPanel::only_in() {
    std::string names;
    for (const std::string& key : TableSkin::looks()) {
        auto look = TableSkin::load_look(key);
        if (!CardDesign::of(*look)) continue;
        if (!names.empty()) names += " and ";
        names += look->skin_name;
    }
    return names + " only";
}

void SettingsPanel::_build_colors() {
    const TableSkin& look = *_skin;
    _colors = new SettingsPage("ColorsPanel", _skin, "COLORS", LEAST_WIDTH);
    _box->add_child(_colors);
    _colors->setVisible(false);
    auto* grid = new GridContainer(2);
    grid->set_name("Rows");
    grid->set_separation(18, GRID_ROWS_APART);
    _colors_grid = grid;
    _colors->column()->add_child(grid);

    // Card backs and neons belong to a card design, so without one their rows are greyed. The mat
    // color applies in any look.
    bool has_design = CardDesign::of(look) != nullptr;
    struct Row {
        const char* name;
        const char* setting;
        std::vector<std::pair<std::string, QColor>> colors;
        bool greyed;
    };
    std::vector<Row> rows = {{"Card back", VelloranSettings::CARD_BACK, CardDesign::BACKS(), !has_design},
                             {"Card neon", VelloranSettings::CARD_NEON, CardDesign::NEONS(), !has_design},
                             {"Mat color", VelloranSettings::MAT_COLOR, TableSkin::MATS(), false}};
    // Asked for once, outside the loop, because it loads all the looks.
    std::string only = only_in();
    for (const Row& r : rows) {
        TextLabel* name = _colors->row_name(r.name);
        grid->add_child(name);
        BoxContainer* swatches = button_row();
        grid->add_child(swatches);
        if (r.greyed) name->set_opacity(GREYED_NAME);
        for (const auto& [color_name, color] : r.colors) {
            std::string shown = shell::capitalised(color_name);
            // The caption starts empty, as that is where _show_switches puts the tick.
            StyledButton* b = _colors->page_button("", shown, color);
            using S = StyledButton::State;
            // The style is kept per state, so the narrow side margins are set in each of the five;
            // a state left out would keep its own margins and squeeze the tick in the small
            // square.
            for (S state : {S::NORMAL, S::HOVER, S::PRESSED, S::HOVER_PRESSED, S::DISABLED}) {
                StyleBox box = b->style(state);
                box.content_margin[StyleBox::LEFT] = 4;
                box.content_margin[StyleBox::RIGHT] = 4;
                b->set_style(state, box);
            }
            b->set_custom_minimum_size(QSizeF(SWATCH, SWATCH));
            // A greyed swatch tells which looks it works in instead of its color's name.
            b->setToolTip(QString::fromStdString(r.greyed ? only : shown));
            if (r.greyed) {
                b->set_disabled(true);
                b->set_opacity(GREYED);
            }
            swatches->add_child(b);
            _swatches[r.setting][color_name] = b;
            // Copies for the lambda, since the rows are local to this method.
            std::string setting = r.setting, picked = color_name;
            connect(b, &Button::pressed, this, [this, setting, picked] { _pick_swatch(setting, picked); });
        }
        if (r.greyed) {
            TextLabel* note = shell::text(only, "Only", look, 14, look.panel_text_color);
            note->set_opacity(NOTE_OPACITY);
            swatches->add_child(note);
            Container::set_place(note, Place::BEGIN, Place::CENTER);
        }
    }
    _colors->add_bar(true, false);
    connect(_colors, &SettingsPage::back_pressed, this, &SettingsPanel::close_colors);
}

void SettingsPanel::_set_spacing() {
    bool short_view = ScreenSize::is_short(viewport_size());
    // The visible area can change before the first build, when the pages and grids are still null.
    for (SettingsPage* page : {_main, _colors})
        if (page) page->column()->set_separation(short_view ? ROWS_APART_SHORT : ROWS_APART);
    // The grids are held as plain controls, and the cast also passes over a null one.
    for (Control* g : {_grid, _colors_grid})
        if (auto* grid = dynamic_cast<GridContainer*>(g))
            grid->set_separation(18, short_view ? GRID_ROWS_APART_SHORT : GRID_ROWS_APART);
}

void SettingsPanel::_fit_pages() {
    // A resize can come before _ready has built the box.
    if (!_box) return;
    // Hidden pages are fitted too, not just the one that shows.
    for (Control* kid : _box->children())
        if (auto* page = dynamic_cast<SettingsPage*>(kid)) page->fit();
}

// ---- Chosen states ----

void SettingsPanel::_show_switches() {
    const TableSkin& look = *_skin;
    auto show = [&look](StyledButton* b, bool chosen) {
        if (b) look.dress_button(b, chosen ? look.active_button_color : look.select_button_color);
        // The font size is set after the dressing, so the button keeps the page's size whatever
        // the look gave it.
        if (b) b->set_font_size(SettingsPage::BUTTON_SIZE);
    };
    // Lights one button of the pair and dims the other. A key without a row is passed over.
    auto pair = [&](const std::string& key, bool second) {
        auto it = _switches.find(key);
        if (it == _switches.end()) return;
        show(it->second.first, !second);
        show(it->second.second, second);
    };
    pair(VAD, Vad::remembers_hushed());
    pair(VelloranSettings::HIDE_UNAVAILABLE, stored_flag(VelloranSettings::HIDE_UNAVAILABLE, false));
    // Turned round because the stored flag means motion is on, while the second button is "Off".
    pair(VelloranSettings::MOTION, !stored_flag(VelloranSettings::MOTION, true));
    // This follows the window itself where there is one, so it is right after a key press as well.
    pair(VelloranSettings::FULL_SCREEN, is_full_screen());
    // A stored speed that isn't one of ours runs at normal speed, so it shows as normal.
    std::string speed = stored_text(VelloranSettings::MOTION_SPEED, "normal");
    if (std::none_of(Motion::SPEEDS.begin(), Motion::SPEEDS.end(), [&](const auto& s) { return speed == s.first; }))
        speed = "normal";
    for (auto& [name, b] : _speed_buttons) show(b, name == speed);
    std::string size = ScreenSize::chosen();
    for (auto& [name, b] : _size_buttons) show(b, name == size);
    bool muted = Sound::is_muted();
    if (_mute) {
        show(_mute, muted);
        _mute->set_text(muted ? "Muted" : "Mute");
    }
    // Swatches: the stored name shows a tick (the mat: else the look's own felt).
    for (auto& [setting, buttons] : _swatches) {
        std::string chosen;
        if (setting == VelloranSettings::CARD_BACK) chosen = stored_text(VelloranSettings::CARD_BACK, CardDesign::DEFAULT_BACK);
        if (setting == VelloranSettings::CARD_NEON) chosen = stored_text(VelloranSettings::CARD_NEON, CardDesign::DEFAULT_NEON);
        if (setting == VelloranSettings::MAT_COLOR) {
            chosen = stored_text(VelloranSettings::MAT_COLOR, "");
            // With no stored mat, the tick goes to the mat that matches the look's felt, if there
            // is one.
            if (chosen.empty())
                for (const auto& [name, color] : TableSkin::MATS()) {
                    QColor felt = look.felt_color;
                    // Each channel may differ by up to 2: a felt of 30, 92, 60 matches a mat of
                    // 31, 90, 60 but not one of 33, 92, 60. The loop runs on, so the last match
                    // counts.
                    if (std::abs(color.red() - felt.red()) <= 2 && std::abs(color.green() - felt.green()) <= 2 &&
                        std::abs(color.blue() - felt.blue()) <= 2)
                        chosen = name;
                }
        }
        // Just the text changes. Dressing a swatch like the other buttons would replace the color
        // it is there to show. A stored name with no swatch leaves the row without a tick.
        for (auto& [name, b] : buttons) b->set_text(name == chosen ? "✓" : "");
    }
}

// The one way in for all the two-button switches, from a press or from the full-screen keys. The
// flag says whether the second button was chosen, and each branch turns that into its own setting.
void SettingsPanel::_choose(const std::string& key, bool second, const std::string& caption) {
    if (key == VAD) {
        Vad::hush_everywhere(second, tree());
    } else if (key == VelloranSettings::HIDE_UNAVAILABLE) {
        VelloranSettings::set_setting(key, second);
    } else if (key == VelloranSettings::MOTION) {
        // The second button is "Off", so choosing it stores false and clears Motion::enabled.
        VelloranSettings::set_setting(key, !second);
        Motion::enabled = !second;
        // The cafés' living pictures start or stop.
        if (tree())
            tree()->call_group(RoomDressing::CAFES, [this](Control* c) {
                if (auto* cafe = dynamic_cast<CafePicture*>(c)) _skin->dress_room(cafe);
            });
    } else if (key == VelloranSettings::FULL_SCREEN) {
        VelloranSettings::set_setting(key, second);
        show_full_screen(second);
    }
    // The log takes the caption and not the stored value, as in "motion: Off".
    PlaytestLog::write("settings", key + ": " + caption);
    _show_switches();
}

void SettingsPanel::_full_screen_key() {
    // Going through _choose makes the key store, log and relight just as the buttons do, even
    // while the overlay is closed.
    bool on = !is_full_screen();
    _choose(VelloranSettings::FULL_SCREEN, on, on ? "Full screen" : "Window");
}

void SettingsPanel::_pick_swatch(const std::string& setting, const std::string& color) {
    VelloranSettings::set_setting(setting, color);
    PlaytestLog::write("settings", setting + ": " + color);
    if (tree()) {
        if (setting == VelloranSettings::MAT_COLOR) {
            // Each mat is dressed by the look it is marked with, which need not be this panel's. A
            // control that isn't a ColorBox or carries no look is passed over.
            tree()->call_group(TableSkin::MATS_GROUP, [](Control* c) {
                auto* felt = dynamic_cast<ColorBox*>(c);
                if (const TableSkin* own = TableSkin::look_marked(c, TableSkin::SKIN); felt && own) own->dress_mat(felt);
            });
        } else {
            // The card design hears of the change before the cards are asked to refresh their
            // backs.
            CardDesign::player_colors_changed();
            tree()->call_group(CardView::BACKS_GROUP, [](Control* c) {
                if (auto* card = dynamic_cast<CardView*>(c)) card->refresh_back();
            });
        }
    }
    _show_switches();
}

// ---- Full screen ----

bool SettingsPanel::is_full_screen() {
    SceneTree* t = SceneTree::current();
    // Without a screen or a window the stored flag stands in for the state, so the switch and the
    // keys still alternate.
    if (!shell::has_a_screen() || !t || !t->window())
        return VelloranSettings::get_setting(VelloranSettings::FULL_SCREEN, false).as_flag(false);
    return t->window()->is_full_screen();
}

void SettingsPanel::show_full_screen(bool on) {
    SceneTree* t = SceneTree::current();
    if (!shell::has_a_screen() || !t || !t->window()) return;
    t->window()->set_full_screen(on);
}

// ---- Opening and closing ----

bool SettingsPanel::is_open() const { return _box && _box->isVisibleTo(const_cast<SettingsPanel*>(this)); }

void SettingsPanel::_only_page(SettingsPage* page) {
    // The pages are the box's children, and the cast passes over others such as the shade.
    for (Control* kid : _box->children())
        if (auto* p = dynamic_cast<SettingsPage*>(kid)) p->setVisible(p == page);
    // A page's size comes from its laid-out contents, so waiting layouts are run before the fit;
    // otherwise the page could be placed by an old size.
    Container::sort_pending();
    _fit_pages();
}

void SettingsPanel::open() {
    // A second call must not reach show_box, as _hold already has the pause it found.
    if (!_box || is_open()) return;
    PlaytestLog::write("screen", "Settings");
    // Full screen can change while the overlay is closed, so the buttons are lit afresh.
    _show_switches();
    shell::show_box(this, _box, _hold);
    _only_page(_main);
    emit opened();
    Sound::play("menu_open");
    if (_skin->moves()) Motion::fade_in(_box, FADE);
}

void SettingsPanel::close() {
    if (!is_open()) return;
    // Each of these acts only if its own page shows, so one at most has an effect, and the main
    // page is left in front. They must come before hide_box, because they do nothing once the
    // overlay is closed.
    close_face();
    close_colors();
    close_sound();
    close_look();
    close_about();
    shell::hide_box(this, _box, _hold);
    emit closed();
}

// Shows a page in the open overlay and logs the line. It returns false and does nothing when the
// overlay is closed.
bool SettingsPanel::_open_page(SettingsPage* page, const char* line, bool fade) {
    if (!is_open()) return false;
    PlaytestLog::write("screen", line);
    _only_page(page);
    if (fade && _skin->moves()) Motion::fade_in(page, PAGE_FADE);
    return true;
}

void SettingsPanel::open_face() {
    // _open_page checks this as well, but the page shouldn't be refreshed for a closed overlay.
    if (!is_open()) return;
    _face->refresh();
    _open_page(_face, "Settings: Your face", true);
}

void SettingsPanel::open_colors() {
    if (!is_open()) return;
    // The ticks are brought up to date before the page comes into view.
    _show_switches();
    _open_page(_colors, "Settings: Colors", true);
}

void SettingsPanel::open_sound() {
    if (!is_open()) return;
    _sound->refresh();
    _open_page(_sound, "Settings: Sound", true);
}

void SettingsPanel::open_look() { _open_page(_look, "Settings: Look", true); }

void SettingsPanel::open_about() {
    if (!is_open()) return;
    _about->refresh();
    _open_page(_about, "Settings: About", true);
}

namespace {
// Asks whether the page shows within the box, leaving aside whether the box itself is hidden; that
// is why the queries below test is_open() too.
bool shows(const Control* page, const Control* box) { return page && box && page->isVisibleTo(box); }
}  // namespace

bool SettingsPanel::face_open() const { return is_open() && shows(_face, _box); }
bool SettingsPanel::colors_open() const { return is_open() && shows(_colors, _box); }
bool SettingsPanel::sound_open() const { return is_open() && shows(_sound, _box); }
bool SettingsPanel::look_open() const { return is_open() && shows(_look, _box); }
bool SettingsPanel::about_open() const { return is_open() && shows(_about, _box); }

void SettingsPanel::close_face() {
    if (face_open()) _only_page(_main);
}
void SettingsPanel::close_colors() {
    if (colors_open()) _only_page(_main);
}
void SettingsPanel::close_sound() {
    if (sound_open()) _only_page(_main);
}
void SettingsPanel::close_look() {
    if (look_open()) _only_page(_main);
}
void SettingsPanel::close_about() {
    if (about_open()) _only_page(_main);
}

void SettingsPanel::look_changed() {
    // Cleared before the early return, because while it is set unhandled_key swallows Escape and
    // the overlay couldn't be left that way.
    look_changing = false;
    if (!look_open()) return;
    close_look();
    if (_skin->moves()) Motion::fade_in(_main, PAGE_FADE);
}

bool SettingsPanel::unhandled_key(QKeyEvent* event) {
    if (!shell::is_escape(event) || !is_open()) return false;
    // Escape is taken but does nothing during a look change, so the pages stay put until
    // look_changed.
    if (look_changing) return true;
    // One press goes back one step: from the licence to About, from there to the main page, and
    // from there out of the settings. The licence is tested first because About counts as open
    // beneath it.
    if (about_open() && _about->licence_open())
        _about->close_licence();
    else if (face_open())
        close_face();
    else if (colors_open())
        close_colors();
    else if (sound_open())
        close_sound();
    else if (look_open())
        close_look();
    else if (about_open())
        close_about();
    else
        close();
    return true;
}

// ---- Queries ----

std::pair<StyledButton*, StyledButton*> SettingsPanel::switch_of(const std::string& key) const {
    // Looked up with find, since indexing would add an empty entry for an unknown key and isn't
    // allowed in a const method.
    auto it = _switches.find(key);
    return it == _switches.end() ? std::pair<StyledButton*, StyledButton*>{nullptr, nullptr} : it->second;
}

StyledButton* SettingsPanel::speed_button(const std::string& speed) const {
    auto it = _speed_buttons.find(speed);
    return it == _speed_buttons.end() ? nullptr : it->second;
}

StyledButton* SettingsPanel::size_button(const std::string& size) const {
    auto it = _size_buttons.find(size);
    return it == _size_buttons.end() ? nullptr : it->second;
}

StyledButton* SettingsPanel::swatch(const std::string& setting, const std::string& color) const {
    // Null if either the setting or the color is unknown.
    auto it = _swatches.find(setting);
    if (it == _swatches.end()) return nullptr;
    auto jt = it->second.find(color);
    return jt == it->second.end() ? nullptr : jt->second;
}

StyledButton* SettingsPanel::named(const std::string& name) const {
    // Searches the whole box, and gives null before the first build, for an unknown name, or for a
    // control that isn't a StyledButton.
    return _box ? dynamic_cast<StyledButton*>(_box->find_child(name, true)) : nullptr;
}

}  // namespace velloran
