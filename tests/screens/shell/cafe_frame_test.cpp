// The café frame: the backdrop's slides, the places' arrival and the walk arrows.
#include <QGraphicsSceneHoverEvent>
#include <QPointer>

#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/room_dressing.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "screens/desk/bare_table.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/walk.h"
#include "screens/shop/shop.h"
#include "screens/wall/wall.h"

namespace velloran {
namespace {

using testing::ShellTest;

// A laid-out screen with its own room, café picture and dim shade.
Control* screen_in(const std::string& area) {
    // The caller gets a bare pointer and adds the screen to the tree itself. Its area travels as
    // metadata, which is how a plain Control can stand in for a real screen.
    auto* s = new Control();
    s->set_meta(CafeView::CAFE_AREA, QString::fromStdString(area));
    // These names matter: the dressing test looks the layers up with find_child and expects "Room"
    // and "Cafe" to be hidden, while "Dim" depends on the look.
    for (const char* name : {"Room", "Cafe", "Dim"}) {
        auto* c = new ColorBox(Qt::black);
        c->set_name(name);
        s->add_child(c);
    }
    return s;
}

// Collects the direct children that are pictures, so the count tells the state of a slide: two
// while one picture replaces another, one when the view is at rest.
std::vector<CafePicture*> pictures(CafeView* view) {
    std::vector<CafePicture*> out;
    for (Control* kid : view->children())
        if (auto* p = dynamic_cast<CafePicture*>(kid)) out.push_back(p);
    return out;
}

class CafeViewTest : public ShellTest {
protected:
    CafeView* view = nullptr;
    // Overwrites the view pointer, so a test that calls this in a loop must first take the old
    // view out of the tree and delete it.
    void make(std::shared_ptr<const TableSkin> look) {
        view = new CafeView();
        view->set_skin(look);
        tree.root()->add_child(view);
    }
};

TEST_F(CafeViewTest, SlidesAlongTheCafeByOrderAndEndsWithOnePicture) {
    make(neon());
    view->go_to("counter");
    // The first area has nothing to slide away from, so its picture stands there at once.
    EXPECT_FALSE(view->is_sliding());
    ASSERT_EQ(pictures(view).size(), 1u);
    CafePicture* counter = view->picture();
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->meta(RoomDressing::AREA).toString(), "counter");

    // The shelf stands right of the counter: it comes in from the right.
    view->go_to("shelf");
    // From here picture() is already the incoming one; the outgoing picture is reached through the
    // counter pointer kept above.
    EXPECT_TRUE(view->is_sliding());
    EXPECT_EQ(pictures(view).size(), 2u);
    // The incoming picture starts one full view width to the right, just out of sight.
    EXPECT_EQ(view->picture()->position().x(), 1280);
    EXPECT_EQ(counter->life(), "");
    // Stops partway: the new picture has not yet reached 0 while the old one has already left it,
    // so both move left together.
    run(0.2);
    EXPECT_GT(view->picture()->position().x(), 0);
    EXPECT_LT(counter->position().x(), 0);
    // Dividing by Motion::speed turns the nominal slide time into running time. With the 0.2 s
    // already spent, this surely passes the end. The counter pointer is not used after this, as
    // its picture has left the view.
    run(CafeView::SLIDE_TIME / Motion::speed);
    EXPECT_FALSE(view->is_sliding());
    ASSERT_EQ(pictures(view).size(), 1u);
    EXPECT_EQ(view->picture()->position().x(), 0);

    // Back toward the counter it comes from the left.
    view->go_to("counter");
    EXPECT_EQ(view->picture()->position().x(), -1280);
}

TEST_F(CafeViewTest, ASecondSwitchCutsTheRunningSlide) {
    make(neon());
    view->go_to("counter");
    view->go_to("shop");
    // Short enough to leave the slide from counter to shop unfinished when the next switch comes.
    run(0.1);
    // A QPointer turns null when its object is destroyed, so the shop's picture can still be asked
    // about after the view lets it go.
    QPointer<CafePicture> shop = view->picture();
    view->go_to("wall");
    // The cut slide left the shop's picture at the left edge and freed the rest.
    EXPECT_EQ(shop->position().x(), 0);
    // Two and not three: the shop's picture now goes out, the wall's comes in, and the counter's
    // is already gone.
    EXPECT_EQ(pictures(view).size(), 2u);
    EXPECT_EQ(view->picture()->position().x(), 1280);
    run(1.0);
    // Either a destroyed or a detached picture will do. The null check comes first so that
    // parentItem() is not called on a freed object.
    EXPECT_TRUE(shop.isNull() || !shop->parentItem());
    EXPECT_EQ(pictures(view).size(), 1u);
}

TEST_F(CafeViewTest, SwitchesAtOnceWhereNoSlideCanShow) {
    struct Case {
        const char* why;
        bool classic;
        bool motion;
        std::string from, to;
    };
    // Each case takes away one condition for sliding and leaves the others in place. The second,
    // for example, has a look and areas that could slide, but motion is off.
    for (const Case& c : {Case{"one shared painting", true, true, "counter", "wall"},
                          Case{"motion off", false, false, "counter", "shelf"},
                          Case{"an area the look lacks", false, true, "counter", "attic"}}) {
        SCOPED_TRACE(c.why);
        // This switch is global, so it is set before the view is built and put back at the end of
        // each round.
        Motion::enabled = c.motion;
        make(c.classic ? classic() : neon());
        view->go_to(c.from);
        // This second switch is the one under test, since the first one has no slide under any
        // look.
        view->go_to(c.to);
        EXPECT_FALSE(view->is_sliding());
        EXPECT_EQ(pictures(view).size(), 1u);
        // The area name changes even to "attic", for which the look has nothing of its own.
        EXPECT_EQ(view->area_name(), c.to);
        tree.root()->remove_child(view);
        delete view;
        // The checks above are EXPECTs, which do not leave the loop, so a failed case still
        // restores motion for the next one.
        Motion::enabled = true;
    }
}

TEST_F(CafeViewTest, TheSameAreaKeepsItsPicture) {
    make(neon());
    Control* table = screen_in("table");
    auto* bare = new BareTable();
    tree.root()->add_child(table);
    tree.root()->add_child(bare);
    view->show_screen(table);
    CafePicture* shown = view->picture();
    view->show_screen(bare);
    // Compares pointers: the very same picture must stay, not an equal one drawn anew, although
    // the screen has changed.
    EXPECT_EQ(view->picture(), shown);
    EXPECT_FALSE(view->is_sliding());
}

TEST_F(CafeViewTest, ScreensOwnRoomAndCafeHideAndTheDimFollowsTheLook) {
    for (bool painted : {true, false}) {
        SCOPED_TRACE(painted ? "neon: its own painting" : "classic: the look's background");
        make(painted ? neon() : classic());
        Control* editor = screen_in("back_table");
        tree.root()->add_child(editor);
        view->show_screen(editor);
        for (const char* own : {"Room", "Cafe"}) {
            // Asks about visibility relative to the editor, so the answer concerns the layer
            // itself and not whether the screen around it is shown.
            EXPECT_FALSE(editor->find_child(own)->isVisibleTo(editor)) << own;
            EXPECT_TRUE(editor->find_child(own)->meta(RoomDressing::SHARED).toBool()) << own;
        }
        // The dim shade goes away over neon's own painting and stays over classic's plain
        // background.
        EXPECT_EQ(editor->find_child("Dim")->isVisibleTo(editor), !painted);
        tree.root()->remove_child(view);
        delete view;
    }
}

TEST_F(CafeViewTest, ANewLookRedrawsTheAreaAtOnce) {
    make(neon());
    view->go_to("shop");
    view->set_skin(classic());
    EXPECT_FALSE(view->is_sliding());
    EXPECT_EQ(pictures(view).size(), 1u);
    EXPECT_EQ(view->area_name(), "shop");
    EXPECT_EQ(view->room()->color(), classic()->room_color);
    // Equal cache keys mean that both images refer to the same contents, so the view shows the
    // look's background itself and not a redrawn or scaled one.
    EXPECT_EQ(view->picture()->view().picture.cacheKey(), classic()->background.cacheKey());
}

// ---- Places ----

class PlaceTest : public ShellTest {
protected:
    // A place whose centrepiece is a panel.
    class Plate : public CafePlace {
    public:
        Control* piece = nullptr;
        Plate() : CafePlace("Plate", "table", "table", "Table") {}
        // The piece is null until _build has run, so the tests read it only once the plate has
        // been put in the tree and has arrived.
        std::vector<Control*> centerpieces() override { return {piece}; }

    protected:
        void _build() override {
            piece = new ColorBox(Qt::red);
            piece->set_name("Piece");
            add_child(piece);
        }
    };
};

TEST_F(PlaceTest, ThePlaceIsNamedAndItsMenuButtonSitsInTheCorner) {
    auto* shop = new Shop();
    tree.root()->add_child(shop);
    // Lets the layout settle before the button's rectangle is read.
    frames(2);
    EXPECT_EQ(shop->name(), "Shop");
    EXPECT_EQ(CafeView::area_of(shop), "shop");
    EXPECT_EQ(shop->meta(Walk::WALK_PLACE).toString(), "shop");
    StyledButton* menu = shop->menu_button();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name(), "MenuButton");
    EXPECT_EQ(menu->text(), "Menu (Esc)");
    QRectF r = menu->rect_in_parent();
    EXPECT_DOUBLE_EQ(r.right(), 1280 - CafePlace::MENU_MARGIN);
    EXPECT_DOUBLE_EQ(r.bottom(), 720 - CafePlace::MENU_MARGIN);
    // As wide as the table's widest action button.
    StyledButton probe("Play Again");
    // The probe wears the look made in code, with a long caption; its minimum width is the least
    // the menu button may have.
    TableSkin::made_in_code()->dress_button(&probe, TableSkin::made_in_code()->main_button_color);
    EXPECT_GE(r.width(), probe.combined_minimum_size().width());

    int asked = 0;
    QObject::connect(shop, &CafePlace::menu_requested, [&] { ++asked; });
    click_on(menu);
    press(Qt::Key_Escape);
    // One request comes from the click and one from the Escape key.
    EXPECT_EQ(asked, 2);
    // A repeat does nothing; nor does Escape on a hidden place.
    press(Qt::Key_Escape, Qt::NoModifier, true);
    shop->setVisible(false);
    press(Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
}

TEST_F(PlaceTest, TheCentrepiecesWaitAloneThenFadeIn) {
    auto* plate = new Plate();
    plate->set_skin(neon());
    tree.root()->add_child(plate);
    // The same plate arrives twice, so the second round also shows that a piece already faded in
    // is hidden again.
    for (bool slid : {false, true}) {
        SCOPED_TRACE(slid ? "while the backdrop slides" : "standing still");
        plate->arrive(slid);
        EXPECT_TRUE(plate->centerpiece_waiting());
        EXPECT_FALSE(plate->piece->isVisibleTo(plate));
        // The wait grows by the slide time when the backdrop moves, so the pieces do not appear
        // over a sliding picture.
        double wait = (CafePlace::ALONE_SECONDS + (slid ? CafeView::SLIDE_TIME : 0)) / Motion::speed;
        // Stops 0.05 s short. The 0.1 s run under pause then carries the clock 0.05 s past the
        // end, so the wait has to finish while the tree is paused.
        run(wait - 0.05);
        EXPECT_TRUE(plate->centerpiece_waiting());
        // The wait runs while the game is paused.
        tree.set_paused(true);
        run(0.1);
        tree.set_paused(false);
        EXPECT_FALSE(plate->centerpiece_waiting());
        EXPECT_TRUE(plate->piece->isVisibleTo(plate));
        // About 0.05 s into the fade the piece is shown but not yet opaque.
        EXPECT_LT(plate->piece->own_opacity(), 1.0);
        run(1.0);
        EXPECT_DOUBLE_EQ(plate->piece->own_opacity(), 1.0);
    }
}

TEST_F(PlaceTest, AStaleArrivalLeavesThePiecesToTheLaterOne) {
    auto* plate = new Plate();
    plate->set_skin(neon());
    tree.root()->add_child(plate);
    plate->arrive();
    run(0.3);
    plate->arrive();  // back within the wait
    // The first wait ended 0.02 s ago at this point, while the second, begun 0.3 s later, still
    // has 0.28 s to go.
    run(CafePlace::ALONE_SECONDS / Motion::speed - 0.3 + 0.02);
    // The first wait has ended; it brought nothing in.
    EXPECT_TRUE(plate->centerpiece_waiting());
    EXPECT_FALSE(plate->piece->isVisibleTo(plate));
    // Covers the remaining 0.28 s with 0.02 s to spare.
    run(0.3);
    EXPECT_FALSE(plate->centerpiece_waiting());
    EXPECT_TRUE(plate->piece->isVisibleTo(plate));
}

TEST_F(PlaceTest, AStillLookBringsThePiecesInAtOnce) {
    // Motion off comes first and motion on last, so the global switch is left on when the loop
    // ends.
    for (bool motion_switch : {false, true}) {
        Motion::enabled = motion_switch;
        auto* plate = new Plate();
        plate->set_skin(motion_switch ? classic() : neon());
        tree.root()->add_child(plate);
        // The expected result follows what the skin itself says about moving, not the loop's
        // switch.
        bool still = !plate->skin()->moves();
        plate->arrive();
        EXPECT_EQ(plate->centerpiece_waiting(), !still);
        if (still) {
            EXPECT_TRUE(plate->piece->isVisibleTo(plate));
        }
        tree.root()->remove_child(plate);
        delete plate;
    }
}

// ---- Walk arrows ----

class WalkTest : public ShellTest {
protected:
    Walk* walk = nullptr;
    void SetUp() override {
        ShellTest::SetUp();
        // The touch flag is shared by all tests and affects how the arrows are dressed, so it is
        // cleared before the walk gets its skin, and again in TearDown.
        Touch::set_by_touch(false);
        walk = new Walk();
        walk->set_skin(neon());
        tree.root()->add_child(walk);
    }
    void TearDown() override {
        Touch::set_by_touch(false);
        ShellTest::TearDown();
    }
};

TEST_F(WalkTest, EachPlaceLeadsToItsNeighboursInTheLine) {
    EXPECT_EQ(Walk::line(), (std::vector<std::string>{"shelf", "table", "shop", "wall"}));
    struct Case {
        std::string here, left, right;
    };
    // The ends of the line have one arrow each. An empty name, or a place outside the line such as
    // the counter, has none.
    for (const Case& c : {Case{"shelf", "", "table"}, Case{"table", "shelf", "shop"}, Case{"shop", "table", "wall"},
                          Case{"wall", "shop", ""}, Case{"", "", ""}, Case{"counter", "", ""}}) {
        SCOPED_TRACE(c.here);
        walk->show_place(c.here);
        EXPECT_EQ(walk->left()->isVisibleTo(walk), !c.left.empty());
        EXPECT_EQ(walk->right()->isVisibleTo(walk), !c.right.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(walk->button_to(c.left), walk->left());
        }
        if (!c.right.empty()) {
            EXPECT_EQ(walk->button_to(c.right), walk->right());
        }
    }
    std::vector<std::string> chosen;
    QObject::connect(walk, &Walk::place_chosen, [&](const std::string& p) { chosen.push_back(p); });
    walk->show_place("table");
    click_on(walk->left());
    click_on(walk->right());
    // The walk reports a choice but does not move on by itself: had the left click moved it to the
    // shelf, the right arrow would have given "table" and not "shop".
    EXPECT_EQ(chosen, (std::vector<std::string>{"shelf", "shop"}));
    // The arrows sit at the edges, 62 px below the middle, 64 px square.
    EXPECT_EQ(walk->left()->rect_in_parent(), QRectF(0, 360 + 62, 64, 64));
    EXPECT_EQ(walk->right()->rect_in_parent(), QRectF(1280 - 64, 360 + 62, 64, 64));
}

TEST_F(WalkTest, HoverLightsAnArrowAndShowsItsNameWithTheMouse) {
    walk->show_place("table");
    StyledButton* right = walk->right();
    EXPECT_DOUBLE_EQ(right->own_opacity(), Walk::REST_ALPHA);
    EXPECT_FALSE(walk->right_name()->isVisibleTo(walk));
    hover_at(middle_of(right));
    EXPECT_DOUBLE_EQ(right->own_opacity(), Walk::LIT_ALPHA);
    ASSERT_TRUE(walk->right_name()->isVisibleTo(walk));
    auto* words = dynamic_cast<TextLabel*>(walk->right_name()->find_child("Words"));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->text(), "Shop");
    QRectF tag = walk->right_name()->rect_in_parent();
    EXPECT_DOUBLE_EQ(tag.right(), 1280 - Walk::NAME_EDGE);
    // The name tag stands above its arrow: the arrow's top is at 360 + 62 = 422, so the tag's
    // bottom is at 422 less NAME_GAP.
    EXPECT_DOUBLE_EQ(tag.bottom(), right->rect_in_parent().top() - Walk::NAME_GAP);
    // A point far from both arrows, which lie at the side edges below the middle.
    hover_at({640, 100});
    EXPECT_DOUBLE_EQ(right->own_opacity(), Walk::REST_ALPHA);
    EXPECT_FALSE(walk->right_name()->isVisibleTo(walk));
}

// An arrow that hides while the pointer is on it (or held down on it) forgets
// both, whether it hides itself or the whole walk hides: shown again, it is at
// rest and its name is gone.
TEST_F(WalkTest, AnArrowThatHidesForgetsItsHoverAndPress) {
    struct Case {
        const char* name;
        bool held;
        bool whole_walk;
    };
    for (const Case& c : {Case{"hovered, arrow hides", false, false}, Case{"held, arrow hides", true, false},
                          Case{"hovered, walk hides", false, true}, Case{"held, walk hides", true, true}}) {
        SCOPED_TRACE(c.name);
        walk->show_place("table");
        StyledButton* right = walk->right();
        hover_at(middle_of(right));
        // The release is held back until after the checks, so that hiding, and not letting go, has
        // to clear the press.
        if (c.held) testing::send_mouse(window, QEvent::MouseButtonPress, middle_of(right));
        ASSERT_DOUBLE_EQ(right->own_opacity(), Walk::LIT_ALPHA);
        ASSERT_TRUE(walk->right_name()->isVisibleTo(walk));
        if (c.whole_walk) {
            // Hides the parent alone; the arrow's own visibility is not touched, yet it must
            // forget its state just the same.
            walk->setVisible(false);
            walk->setVisible(true);
        } else {
            walk->show_place("wall");  // nothing lies right of the wall
            ASSERT_FALSE(right->isVisibleTo(walk));
            walk->show_place("table");
        }
        ASSERT_TRUE(right->isVisibleTo(walk));
        EXPECT_FALSE(right->is_hovered());
        EXPECT_FALSE(right->is_down());
        EXPECT_EQ(right->state(), StyledButton::State::NORMAL);
        EXPECT_DOUBLE_EQ(right->own_opacity(), Walk::REST_ALPHA);
        EXPECT_FALSE(walk->right_name()->isVisibleTo(walk));
        // Ends the press begun above, so the next case does not start with the button still held.
        if (c.held) testing::send_mouse(window, QEvent::MouseButtonRelease, middle_of(right));
        // Takes the pointer off the arrow, so the next case's hover enters it afresh.
        hover_at({640, 100});
    }
}

TEST_F(WalkTest, WithTouchOnlyAHeldArrowLightsAndItReachesFurther) {
    Touch::set_by_touch(true);
    // SetUp skinned the walk with touch off; skinning it again dresses the arrows for touch.
    walk->set_skin(neon());
    walk->show_place("table");
    StyledButton* left = walk->left();
    EXPECT_DOUBLE_EQ(left->own_opacity(), Walk::REST_ALPHA_TOUCH);
    // The point lies TAP_REACH - 1 px outside the arrow's left edge, just within the wider reach.
    EXPECT_TRUE(left->hits(QPointF(-Walk::TAP_REACH + 1, 10)));
    // A finger's hover does not light it.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    enter.setScenePos(left->mapToScene(QPointF(30, 30)));
    enter.setPos(QPointF(30, 30));
    // Sent straight to the arrow, because hover_at moves a real mouse and would switch touch off,
    // as the end of this test shows.
    tree.scene()->sendEvent(left, &enter);
    EXPECT_DOUBLE_EQ(left->own_opacity(), Walk::REST_ALPHA_TOUCH);
    EXPECT_FALSE(walk->left_name()->isVisibleTo(walk));
    // Held down, it lights and names its place.
    testing::send_mouse(window, QEvent::MouseButtonPress, middle_of(left));
    EXPECT_DOUBLE_EQ(left->own_opacity(), Walk::LIT_ALPHA);
    EXPECT_TRUE(walk->left_name()->isVisibleTo(walk));
    testing::send_mouse(window, QEvent::MouseButtonRelease, middle_of(left));
    EXPECT_FALSE(walk->left_name()->isVisibleTo(walk));

    // A real mouse moving dresses the arrows for the mouse again.
    hover_at({640, 100});
    EXPECT_FALSE(Touch::by_touch());
    // The arrows return to the mouse's dress, both in opacity and in reach, without another
    // set_skin call.
    EXPECT_DOUBLE_EQ(left->own_opacity(), Walk::REST_ALPHA);
    EXPECT_FALSE(left->hits(QPointF(-Walk::TAP_REACH + 1, 10)));
}

TEST_F(WalkTest, SymbolsAreSixteenSquareRowArt) {
    for (const Walk::Place& p : Walk::PLACES()) {
        SCOPED_TRACE(p.id);
        // An ASSERT, because the pixel loop below indexes the rows and must not run on a symbol
        // that is too short.
        ASSERT_EQ(p.symbol.size(), 16u);
        for (const auto& row : p.symbol) EXPECT_EQ(row.size(), 16u);
        QImage img = Walk::symbol_picture(p.symbol);
        EXPECT_EQ(img.size(), QSize(16, 16));
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                QColor c = img.pixelColor(x, y);
                // A dot is an empty pixel and any other character is ink, at one character to a
                // pixel.
                bool ink = p.symbol[size_t(y)][size_t(x)] != '.';
                EXPECT_EQ(c.alpha(), ink ? 255 : 0);
                if (ink) {
                    // QColor::rgb() leaves the alpha out and reports it as opaque, which is why
                    // alpha has its own check above.
                    EXPECT_EQ(c.rgb(), Walk::SYMBOL_COLOR.rgb());
                    ++inked;
                }
            }
        // A symbol of nothing but dots would pass every check above, so at least 41 of the 256
        // pixels must be inked.
        EXPECT_GT(inked, 40);
    }
}

}  // namespace
}  // namespace velloran
