// The desk's things keep clear of the controls drawn over them, as a player
// meets them through the main scene at both screen sizes and in both looks:
// at the table for three to six seats no thing (dice, box stack, stickers,
// mug...) lies under a pressable control, a seat or the felt, "Your desk"
// lights no cell under one, and at the bare table the walk arrows lie over
// no thing.
// A desk saved with things where the controls now stand loads with every
// thing still out, moved clear.
#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>
#include <set>
#include <sstream>

#include "engine/blocks/setup_blocks.h"
#include "engine/game_state.h"
#include "kit/look/room_dressing.h"
#include "screens/desk/cabinet.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_panel.h"
#include "screens/desk/desk_things.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/game_actions.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/main_scene_fixture.h"
#include "screens/layout_check.h"
#include "screens/shell/walk.h"

namespace velloran::testing {
namespace {

std::shared_ptr<Ruleset> hearts_for(int seats) {
    auto rules = template_named("Hearts");
    rules->game_name = "Six At The Table With A Long Name";
    for (auto& b : rules->setup) {
        if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", seats);
        if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", 52 / seats > 13 ? 13 : 52 / seats);
    }
    return rules;
}

struct Piece {
    std::string what;
    QRectF rect;  // in scene pixels
};

std::string text_of(const Piece& a, const Piece& b) {
    QRectF both = a.rect.intersected(b.rect);
    std::ostringstream s;
    s << a.what << " lies under " << b.what << ": " << std::lround(both.width()) << "x" << std::lround(both.height())
      << " px at " << std::lround(both.x()) << "," << std::lround(both.y());
    return s.str();
}

bool meet(const QRectF& a, const QRectF& b) {
    QRectF both = a.intersected(b);
    return both.width() > 0.5 && both.height() > 0.5;
}

QRectF scene_rect(const Control* c) { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }

bool drawn(const Control* c) {
    for (const Control* k = c; k; k = k->parent_control())
        if (!k->isVisible() || k->opacity() < 0.05) return false;
    return c->is_visible_in_tree() && c->size().width() > 0 && c->size().height() > 0;
}

// The pressable controls and the seats a screen shows.
std::vector<Piece> controls_of(Control* screen) {
    std::vector<Piece> out;
    std::function<void(Control*)> walk = [&](Control* c) {
        if (!drawn(c) || c->name() == "Cafe" || c->name() == "Room") return;
        const std::string& name = c->name();
        bool seat = (name.rfind("Seat", 0) == 0 && c->parent_control() == screen) || name == "PlayerPanel" ||
                    name == "AIPanel";
        // The felt (or the playmat on it) and its rim lie over the desk too.
        bool felt = c->parent_control() == screen && (name == "Felt" || name == "TableEdge");
        auto* button = dynamic_cast<Button*>(c);
        if (seat || felt || (button && c->isEnabled())) {
            out.push_back({(seat ? "seat " : felt ? "the felt " : "button ") + control_path(c), scene_rect(c)});
            return;
        }
        for (Control* k : c->children()) walk(k);
    };
    walk(screen);
    return out;
}

class DeskClear : public MainSceneTest, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    std::vector<std::string> faults;
    // The kinds on the desk at the bare table and at every table.
    std::set<std::string> at_bare_table;
    std::vector<std::set<std::string>> at_tables;

    const char* look() const { return std::get<0>(GetParam()); }
    bool narrow() const { return std::get<1>(GetParam()); }
    ScreenChoice size() const {
        return LAYOUT_SIZES[narrow() ? 1 : 0];
    }
    CafePicture* cafe() const { return main->cafe()->picture(); }

    // The movable things on the shown café picture, by their used boxes.
    std::vector<Piece> things() const {
        std::vector<Piece> out;
        if (Control* layer = RoomDressing::props_layer(cafe()))
            for (Control* c : layer->children()) {
                auto prop = RoomDressing::prop_on(c);
                auto* picture = qobject_cast<PictureBox*>(c);
                if (!prop || !prop->movable || !picture || !drawn(c)) continue;
                out.push_back({"the " + prop->key(), cafe()->mapRectToScene(DeskThings::box_of(picture))});
            }
        return out;
    }
    std::set<std::string> kinds_shown() const {
        std::set<std::string> out;
        for (const Piece& t : things()) out.insert(t.what.substr(4));
        return out;
    }
    void expect_clear(const std::string& where, const std::vector<Piece>& over) {
        const QRectF screen = cafe()->mapRectToScene(QRectF(QPointF(0, 0), cafe()->size()));
        for (const Piece& t : things())
            if (!screen.contains(t.rect.adjusted(0.5, 0.5, -0.5, -0.5)))
                faults.push_back(where + ": " + t.what + " runs off the screen");
        for (const Piece& t : things())
            for (const Piece& c : over)
                if (meet(t.rect, c.rect)) faults.push_back(where + ": " + text_of(t, c));
    }
    // "Your desk" over what shows now: no lit cell under a control.
    void expect_lit_clear(const std::string& where, const std::vector<Piece>& over) {
        main->actions()->open_desk();
        step(0.5);
        DeskPanel* desk = main->desk();
        ASSERT_NE(desk, nullptr);
        ASSERT_TRUE(desk->is_open());
        ASSERT_FALSE(desk->lit_cells().empty());
        QSizeF screen = desk->sheet()->size();
        std::set<std::string> met;
        for (const QRectF& cell : desk->lit_cells()) {
            QRectF shown = desk->sheet()->mapRectToScene(Desk::space_on(cell, screen));
            for (const Piece& c : over)
                if (meet(shown, c.rect)) met.insert(c.what);
        }
        for (const std::string& what : met) faults.push_back(where + ": lit cells lie under " + what);
        desk->close();
        step(0.5);
        // "Done" goes back to the table's menu, which holds the game: it closes too.
        if (main->menu() && main->menu()->is_open()) main->menu()->close();
        step(0.5);
    }
    // At the bare table the walk arrows; at the table, for three to six
    // seats, the table's buttons and seats, with "Your desk" open and not.
    void walk_the_desk() {
        main->go_to_place("table");
        step(1.0);
        std::vector<Piece> arrows;
        for (StyledButton* b : {main->walk()->left(), main->walk()->right()})
            if (b && drawn(b)) arrows.push_back({"the walk arrow " + control_path(b), scene_rect(b)});
        EXPECT_EQ(arrows.size(), 2u);
        at_bare_table = kinds_shown();
        expect_clear("bare table", arrows);
        for (int seats = 3; seats <= 6; ++seats) {
            const std::string at = std::to_string(seats) + " seats";
            main->rules = hearts_for(seats);
            main->playtest();
            table = main->table();
            ASSERT_NE(table, nullptr) << at;
            ASSERT_TRUE(run_until([&] { return table->awaits_you(); })) << at;
            step(0.5);
            std::vector<Piece> over = controls_of(table);
            at_tables.push_back(kinds_shown());
            expect_clear(at, over);
            expect_lit_clear(at + ", Your desk", over);
            main->back_to_editor();
            table = nullptr;
            step(0.5);
        }
    }
    void TearDown() override {
        std::string text;
        for (const auto& f : faults) text += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << look() << (narrow() ? " at 960x560" : " at 1280x720") << text;
        MainSceneTest::TearDown();
    }
};

// The look's own starting desk, whole at both sizes: on the narrow screen
// the things show smaller, so the neon table's four starters stand beside
// the controls and the felt there too.
TEST_P(DeskClear, TheStartingDeskKeepsClearOfTheControls) {
    start(look(), size());
    walk_the_desk();
    std::set<std::string> starters = std::string(look()) == "neon_cafe"
                                         ? std::set<std::string>{"boxes", "dice", "mug", "plant"}
                                         : std::set<std::string>{"bolt-stamp", "crown-stamp", "shield-stamp"};
    EXPECT_EQ(at_bare_table, starters);
    for (const auto& kinds : at_tables) EXPECT_EQ(kinds, starters);
    EXPECT_EQ(at_tables.size(), 4u);
}

// A thing shows at its base size on the base screen and smaller on the
// narrow one (the neon desk smaller than the painting, to fit beside the
// controls), its used box's middle where the saved spot's middle falls on
// that screen, so a spot saved at one size means the same place at the other.
TEST_P(DeskClear, ASavedSpotShowsAtTheMatchingPlaceOnEitherScreen) {
    const std::string key = look();
    const std::string thing = key == "neon_cafe" ? "dice" : "crown-stamp";
    start(look(), size());
    main->go_to_place("table");
    step(1.0);
    const CafeArea* area = TableSkin::load_look(look())->area("table");
    ASSERT_NE(area, nullptr);
    std::shared_ptr<CafeProp> prop;
    for (const auto& p : Desk::things(area, key))
        if (p->key() == thing) prop = p;
    ASSERT_NE(prop, nullptr);
    const QSizeF painted = cafe()->painted(), screen = cafe()->size();
    // Where the desk puts it on this screen, saved as the player's spot.
    Desk::Stands stands = Desk::arranged(area, key, painted, screen);
    QPointF spot;
    for (const auto& [p, at] : stands)
        if (p->key() == thing) spot = at;
    Desk::remember(key, thing, spot);
    close_main();
    start(look(), size());
    main->go_to_place("table");
    step(1.0);
    PictureBox* picture = nullptr;
    if (Control* layer = RoomDressing::props_layer(cafe())) picture = qobject_cast<PictureBox*>(layer->find_child(thing));
    ASSERT_NE(picture, nullptr);
    const double scale = Desk::scale_for(area, key, painted, screen);
    if (!narrow()) { EXPECT_EQ(scale, 1); }
    if (narrow()) { EXPECT_LE(scale, Desk::thing_scale(screen, painted)); }
    if (narrow() && key == "neon_cafe") { EXPECT_LT(scale, Desk::thing_scale(screen, painted)); }
    QRectF base = Desk::box_at(*prop, spot, painted);
    QRectF shown = DeskThings::box_of(picture);
    QPointF middle(base.center().x() * screen.width() / Desk::BASE.width(),
                   base.center().y() * screen.height() / Desk::BASE.height());
    EXPECT_NEAR(shown.center().x(), middle.x(), 0.01);
    EXPECT_NEAR(shown.center().y(), middle.y(), 0.01);
    EXPECT_NEAR(shown.width(), base.width() * scale, 0.01);
    EXPECT_NEAR(shown.height(), base.height() * scale, 0.01);
    EXPECT_NEAR(picture->size().width(), Desk::size_of(*prop, painted).width() * scale, 0.01);
}

// "Your desk" at a table: a thing dragged by the pointer onto a clear part
// of the desk lands there, its middle on a lit cell, clear of every control.
// (The neon starters fill the base screen's room: the box stack waits in
// the cabinet to leave the dice somewhere to go.)
TEST_P(DeskClear, ADraggedThingLandsOnALitCellClearOfTheControls) {
    const std::string key = look();
    const std::string thing = key == "neon_cafe" ? "dice" : "crown-stamp";
    if (key == "neon_cafe") Cabinet::put_away(key, "boxes");
    start(look(), size());
    main->go_to_place("table");
    step(1.0);
    main->rules = hearts_for(4);
    main->playtest();
    table = main->table();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    step(0.5);
    const std::vector<Piece> over = controls_of(table);
    QRectF from;
    for (const Piece& t : things())
        if (t.what == "the " + thing) from = t.rect;
    ASSERT_FALSE(from.isEmpty());
    main->actions()->open_desk();
    step(0.5);
    DeskPanel* desk = main->desk();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(desk->is_open());
    // The lit cell farthest from the thing whose middle can take it.
    const QSizeF screen = desk->sheet()->size(), painted = cafe()->painted();
    const CafeArea* area = TableSkin::load_look(look())->area("table");
    const CafeProp* prop = nullptr;
    std::vector<QRectF> others;
    Desk::Stands stands = Desk::arranged(area, key, painted, screen);
    for (const auto& [p, at] : stands) {
        if (p->key() == thing)
            prop = p;
        else
            others.push_back(Desk::box_at(*p, at, painted));
    }
    ASSERT_NE(prop, nullptr);
    Desk::Tops tops = Desk::tops_on(*area, painted, screen);
    tops.scale = Desk::scale_for(area, key, painted, screen);
    std::optional<QPointF> goal;
    double farthest = -1;
    for (const QRectF& cell : desk->lit_cells())
        for (double x = cell.left(); x < cell.right(); x += DeskPanel::CELL) {
            QPointF middle(x + DeskPanel::CELL / 2, cell.center().y());
            QRectF box = Desk::box_at(*prop, {}, painted);
            QPointF spot = middle - box.center();
            if (!Desk::is_free(Desk::box_at(*prop, spot, painted), tops, others)) continue;
            QPointF shown = desk->sheet()->mapToScene(Desk::shown_box(*prop, spot, screen, painted, tops.scale).center());
            double d = std::hypot(shown.x() - from.center().x(), shown.y() - from.center().y());
            if (d > farthest) farthest = d, goal = shown;
        }
    ASSERT_TRUE(goal) << "no lit cell takes the " << thing;
    ASSERT_GT(farthest, 20);
    auto at = [&](QPointF scene) { return window.mapFromScene(scene); };
    send_mouse(window, QEvent::MouseButtonPress, at(from.center()));
    send_mouse(window, QEvent::MouseMove, at(from.center() + QPointF(14, 4)));
    send_mouse(window, QEvent::MouseMove, at(*goal));
    send_mouse(window, QEvent::MouseButtonRelease, at(*goal));
    step(0.5);
    desk->close();
    step(0.5);
    QRectF landed;
    for (const Piece& t : things())
        if (t.what == "the " + thing) landed = t.rect;
    EXPECT_NEAR(landed.center().x(), goal->x(), 1.5);
    EXPECT_NEAR(landed.center().y(), goal->y(), 1.5);
    for (const Piece& c : over) EXPECT_FALSE(meet(landed, c.rect)) << text_of({"the " + thing, landed}, c);
    bool on_lit = false;
    QPointF middle = desk->sheet()->mapFromScene(landed.center());
    for (const QRectF& cell : desk->lit_cells()) on_lit = on_lit || Desk::space_on(cell, screen).contains(middle);
    EXPECT_TRUE(on_lit);
}

// In a prediction game the seats wrap to a fourth line once the totals pass
// 10 ("total: 12 · predicted 2", in the neon look's type): the desk follows
// the seats as they grow, every thing and lit cell clear of the taller seats.
TEST_P(DeskClear, ThingsKeepClearOfAPredictionGamesTallSeats) {
    static constexpr uint64_t DEALS_SEED = 28;
    // A seat of three lines stands 148 px high with its fan.
    const double three_lines = 148;
    double tallest = 0;
    // The same deals every run, whose totals wrap a neon seat.
    struct SeededDeals {
        SeededDeals() { GameState::dice_for_checks = Rng(DEALS_SEED); }
        ~SeededDeals() { GameState::dice_for_checks.reset(); }
    } seeded;
    start(look(), size());
    main->go_to_place("table");
    step(1.0);
    for (int seats : {4, 6}) {
        const std::string at = "Oh Hell, " + std::to_string(seats) + " seats";
        auto rules = template_named("Oh Hell");
        rules->game_name = "Six At The Table With A Long Name";
        for (auto& b : rules->setup) {
            if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", seats);
            if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", std::min(10, 51 / seats));
        }
        main->rules = rules;
        main->playtest();
        table = main->table();
        ASSERT_NE(table, nullptr) << at;
        ASSERT_TRUE(run_until([&] { return table->awaits_you(); })) << at << ": " << table->status_text() << (tree.is_paused() ? " (paused)" : "");
        step(0.5);
        expect_clear(at + ", at the start", controls_of(table));
        // Play on until a total has passed 10 and every seat has predicted.
        auto past_ten = [&] {
            TrickGame& g = *table->game();
            bool past = false, predicted = true;
            for (int seat = 0; seat < seats; ++seat) {
                past = past || g.total(seat) > 10;
                predicted = predicted && g.prediction(seat) != -1;
            }
            return past && predicted && table->awaits_you();
        };
        bool reached = run_until(
            [&] {
                if (past_ten()) return true;
                if (table->result_showing() && action_says(0) && table->is_settled())
                    press(table->action_button());
                else
                    play_your_turn();
                return false;
            },
            1200);
        ASSERT_TRUE(reached) << at << ": no total passed 10";
        step(0.5);
        tallest = std::max(tallest, table->tallest_seat());
        const std::vector<Piece> over = controls_of(table);
        expect_clear(at + ", totals past 10", over);
        expect_lit_clear(at + ", totals past 10, Your desk", over);
        main->back_to_editor();
        table = nullptr;
        step(0.5);
    }
    if (std::string(look()) == "neon_cafe") { EXPECT_GT(tallest, three_lines + 10) << "no seat grew a line"; }
}

// A desk saved where the controls stand now (the spots the old desk gave
// its things, and a stamp bought for the neon table): every thing loads,
// moved clear, and the saved wishes stay as they were.
TEST_P(DeskClear, ASavedDeskUnderTheControlsLoadsWithEveryThingMovedClear) {
    const std::string key = look();
    std::map<std::string, QPointF> wishes;
    if (key == "neon_cafe")
        wishes = {{"dice", {1180, 547}}, {"boxes", {33, 460}}, {"plant", {160, 427}}};
    else
        wishes = {{"shield-stamp", {80, 293}}, {"crown-stamp", {124, 341}}, {"bolt-stamp", {1100, 520}}};
    for (const auto& [k, spot] : wishes) Desk::remember(key, k, spot);
    auto before = Desk::saved(key);
    start(look(), size());
    walk_the_desk();
    ASSERT_EQ(at_tables.size(), 4u);
    for (const auto& [k, spot] : wishes) {
        EXPECT_EQ(at_bare_table.count(k), 1u) << k;
        for (const auto& kinds : at_tables) EXPECT_EQ(kinds.count(k), 1u) << k;
    }
    EXPECT_EQ(Desk::saved(key), before);
    for (const auto& [k, spot] : wishes) EXPECT_TRUE(Cabinet::is_out(key, k)) << k;
}

// "Your desk", opened from the table's menu with only the starting things
// out, says what to do there and where more things come from, whole inside
// its panel; Done closes it.
TEST_P(DeskClear, YourDeskSaysWhatToDoAndWhereMoreThingsComeFrom) {
    start(look(), size());
    main->rules = hearts_for(4);
    main->playtest();
    table = main->table();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(run_until([&] { return table->awaits_you(); }));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &up);
    step(0.5);
    ASSERT_TRUE(main->menu() && main->menu()->is_open());
    StyledButton* entry = nullptr;
    for (StyledButton* b : main->menu()->buttons())
        if (b->Button::text() == "Your desk") entry = b;
    ASSERT_TRUE(press(entry));
    step(0.5);
    DeskPanel* desk = main->desk();
    ASSERT_TRUE(desk && desk->is_open());
    TextLabel* how = desk->how_label();
    ASSERT_TRUE(how && how->isVisible());
    EXPECT_EQ(how->text(), DeskPanel::HOW);
    QRectF panel = scene_rect(desk->hint());
    EXPECT_TRUE(panel.contains(scene_rect(how))) << "the words leave the panel";
    EXPECT_TRUE(panel.contains(scene_rect(desk->done_button())));
    EXPECT_TRUE(cafe()->mapRectToScene(QRectF(QPointF(0, 0), cafe()->size())).contains(panel));
    EXPECT_TRUE(layout_clean(window));
    ASSERT_TRUE(press(desk->done_button()));
    step(0.5);
    EXPECT_FALSE(desk->is_open());
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskClear,
                         ::testing::Combine(::testing::Values("neon_cafe", "classic"), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) == "classic"
                                        ? std::string(std::get<1>(info.param) ? "ClassicAt960" : "ClassicAt1280")
                                        : std::string(std::get<1>(info.param) ? "NeonAt960" : "NeonAt1280");
                         });

}  // namespace
}  // namespace velloran::testing
