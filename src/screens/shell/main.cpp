#include "screens/shell/main.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "base/play_only.h"
#include "base/settings.h"
#include "kit/fonts.h"
#include "kit/motion.h"
#include "kit/note_sender.h"
#include "kit/note_spot.h"
#include "kit/page_checks.h"
#include "kit/player_face.h"
#include "kit/playtest_log.h"
#include "kit/playtest_notes.h"
#include "kit/screen_size.h"
#include "kit/sound.h"
#include "kit/stamp_sticker.h"
#include "kit/tap_tip.h"
#include "kit/touch.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_services.h"
#include "screens/editor/block_view.h"
#include "screens/editor/vad.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/look_change.h"
#include "screens/shell/main_menu.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/splash.h"
#include "screens/shell/walk.h"
#include "screens/shop/shop.h"
#include "screens/wall/wall.h"

namespace velloran {

namespace {

void log_screen(const std::string& line) { PlaytestLog::write("screen", line); }

}  // namespace

Main::Main(std::shared_ptr<const TableSkin> look) : _skin(std::move(look)) {
    set_name(NAME);
    set_pointer_filter(PointerFilter::IGNORE);
    set_full_rect(true);
    close_app = [this] {
        if (SceneTree* t = tree(); t && t->window()) t->window()->close();
        QCoreApplication::quit();
    };

    // The laid-out screens, hidden until a switch shows one.
    _main_menu = new MainMenu();
    _main_menu->setVisible(false);
    add_child(_main_menu);
}

Main::~Main() {
    // A scene made again (checks restart the program) leaves no overlays behind.
    for (Control* overlay : std::initializer_list<Control*>{_menu, _settings, _splash, _tap_tip, _notes})
        delete overlay;
    delete _look_change;
}

void Main::install_services() {
    // The ledger's "points" lines go to the playtest log, and trophy rows
    // carry the player's face.
    Collection::log_line = [](const std::string& channel, const std::string& text) {
        PlaytestLog::write(channel, text);
    };
    Collection::player_face = [] { return PlayerFace::mine().to_texts(); };
    DeskRoomServices::install();
    // A note's spot names the rule card under it.
    NoteSpot::rule_title_of = [](const Control* control) -> std::string {
        auto* card = qobject_cast<const BlockView*>(control);
        return card && card->block ? card->block->title() : "";
    };
    // Stamps on the desk wear the stamp kit's stickers.
    StampProp::sticker = [](int picture, const QColor& color, int px) {
        return StampSticker::sticker(picture, color, px);
    };
}

// ---- Start-up ----

void Main::_enter_tree() {
    install_services();
    Fonts::add_plain_symbols();
    Fonts::add_symbol_font();
    Motion::read_settings();
    ScreenSize::apply_to(tree());
    if (VelloranSettings::get_setting(VelloranSettings::FULL_SCREEN, false).as_flag(false))
        SettingsPanel::show_full_screen(true);
    if (!_skin) _skin = TableSkin::chosen();
    _main_menu->set_skin(_skin);

    // The whole program knows whether the player uses touch.
    if (GameWindow* w = tree()->window())
        _touch = connect(w, &GameWindow::input_seen, this, [](QEvent* e) { Touch::heard(e); });
    // The phone's back button.
    tree()->add_key_filter(this, [this](QKeyEvent* e) {
        if (e->key() != Qt::Key_Back || e->isAutoRepeat()) return false;
        go_back();
        return true;
    });
}

void Main::_exit_tree() { QObject::disconnect(_touch); }

void Main::_ready() {
    Collection::note_old_trophies();
    PageChecks::offer(tree());

    _cafe = new CafeView();
    _cafe->set_skin(_skin);
    add_child(_cafe);
    _cafe->move_to(0);

    _make_places();

    _walk = new Walk();
    _walk->set_skin(_skin);
    connect(_walk, &Walk::place_chosen, this, &Main::go_to_place);
    add_child(_walk);
    connect(_wall, &Wall::covered, this, &Main::_walk_unless_covered);

    connect(_main_menu, &MainMenu::continue_requested, this, [](const std::string&) {});
    connect(_main_menu, &MainMenu::new_game_requested, this, [] {});
    connect(_main_menu, &MainMenu::my_games_requested, this, [] {});
    connect(_main_menu, &MainMenu::settings_requested, this, [this] { open_settings(); });
    connect(_main_menu, &MainMenu::about_requested, this, &Main::open_about);

    _make_overlays();
    _screen_size = new ScreenSize();
    add_child(_screen_size);
    _start_notes();
    _open_first_screen();
    emit started();
}

void Main::_make_places() {
    _bare_table = new BareTable();
    _shop = new Shop();
    _wall = new Wall();
    for (CafePlace* place : places()) {
        place->set_skin(_skin);
        place->setVisible(false);
        connect(place, &CafePlace::menu_requested, this, &Main::open_place_menu);
        add_child(place);
    }
}

void Main::_make_overlays() {
    _menu = GameMenu::make_in(tree(), _skin);
    _settings = SettingsPanel::make_in(tree(), _skin);
    connect(_settings, &SettingsPanel::look_picked, this, &Main::pick_look);
    connect(_settings, &SettingsPanel::opened, this, [this] {
        if (Vad* v = _main_menu->vad()) v->set_aside(true);
    });
    connect(_settings, &SettingsPanel::closed, this, [this] {
        if (Vad* v = _main_menu->vad()) v->set_aside(false);
    });
    _tap_tip = TapTip::make_in(tree(), _skin);
    _look_change = new LookChange(tree(), _settings,
                                  {[this] { return _skin; },
                                   [this](std::shared_ptr<const TableSkin> look) { _dress_all(std::move(look)); },
                                   [this] { _cafe->show_screen(_screen()); }});
}

void Main::_start_notes() {
    if (!playtest_notes || PlayOnly::on() || PlayOnly::app()) return;
    PlaytestLog::start();
    _note_sender = new NoteSender();
    add_child(_note_sender);
    // A note carries whatever rules are in hand when it is written.
    _notes = PlaytestNotes::make_in(tree(), _skin, [this] { return static_cast<const Ruleset*>(rules.get()); },
                                    _note_sender);
}

void Main::_open_first_screen() {
    show_main_menu();
    if (Splash::wanted(*_skin)) {
        _splash = Splash::make_in(tree(), _main_menu);
        connect(_splash, &Splash::dealing, this, [] { Sound::start_music(); });
        connect(_splash, &Splash::finished, this, [this] {
            Sound::start_ambience();
            _main_menu->say_hello();
        });
        return;
    }
    _start_menu_sounds();
}

void Main::_start_menu_sounds() {
    Sound::start_music();
    Sound::start_ambience();
    _main_menu->say_hello();
}

Splash* Main::splash() const { return _splash; }
GameMenu* Main::menu() const { return _menu; }
SettingsPanel* Main::settings() const { return _settings; }
TapTip* Main::tap_tip() const { return _tap_tip; }
LookChange* Main::look_change() const { return _look_change; }
PlaytestNotes* Main::notes() const { return _notes; }

std::vector<CafePlace*> Main::places() const { return {_bare_table, _shop, _wall}; }

// ---- Switching ----

void Main::show_main_menu() {
    log_screen("Main menu");
    _main_menu->refresh();
    _main_menu->setVisible(true);
    _fade_in(_main_menu);
}

void Main::go_to_place(const std::string& place) {
    if (place == "table")
        _show_place(_bare_table);
    else if (place == "shop")
        _show_place(_shop);
    else if (place == "wall")
        _show_place(_wall);
}

void Main::_show_place(CafePlace* place) {
    if (!place) return;
    log_screen(place->place_name());
    _main_menu->setVisible(false);
    bool was_showing = place->isVisible();
    place->setVisible(true);
    _fade_in(place);
    if (!was_showing) place->arrive(_cafe->is_sliding());
}

void Main::_fade_in(Control* screen) {
    _cafe->show_screen(screen);
    for (CafePlace* place : places()) place->setVisible(place == screen);
    _walk->show_place(screen->meta(Walk::WALK_PLACE).toString().toStdString());
    Sound::set_editing(false);
    if (_skin->moves()) Motion::fade_in(screen, FADE_IN);
}

Control* Main::_screen() const {
    for (CafePlace* place : places())
        if (place && place->isVisible()) return place;
    return _main_menu;
}

void Main::_walk_unless_covered(bool open) {
    if (_walk) _walk->setVisible(!open);
}

// ---- Menus ----

void Main::open_settings(std::function<void()> then) {
    QObject::disconnect(_settings_then);
    if (then) {
        _settings_then = connect(_settings, &SettingsPanel::closed, this, [this, then] {
            QObject::disconnect(_settings_then);
            then();
        });
    }
    _settings->open();
}

void Main::open_about() {
    _settings->open();
    _settings->open_about();
}

void Main::open_place_menu() {
    if (menus.place) menus.place();
}

// ---- Back, quit and the look ----

bool Main::_overlay_open() const {
    return (_settings && _settings->is_open()) || (_menu && _menu->is_open()) || (desk && desk->is_open());
}

void Main::go_back() {
    if (_screen() == _main_menu && _main_menu->isVisible() && !_overlay_open()) {
        log_screen("Back on the main menu: closing");
        if (close_app) close_app();
        return;
    }
    // As if the player had pressed Escape.
    SceneTree* t = tree();
    if (!t) return;
    if (GameWindow* w = t->window()) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    } else {
        t->send_key(Qt::Key_Escape);
    }
}

void Main::pick_look(std::shared_ptr<const TableSkin> look) { _look_change->pick(std::move(look)); }

void Main::change_look(std::shared_ptr<const TableSkin> look) { _look_change->change(std::move(look)); }

void Main::_dress_all(std::shared_ptr<const TableSkin> look) {
    _skin = std::move(look);
    _cafe->set_skin(_skin);
    _main_menu->set_skin(_skin);
    for (CafePlace* place : places()) place->set_skin(_skin);
    _walk->set_skin(_skin);
    _menu->set_skin(_skin);
    if (_notes) _notes->set_skin(_skin);
    _settings->set_skin(_skin);
    _tap_tip->set_skin(_skin);
}

}  // namespace velloran
