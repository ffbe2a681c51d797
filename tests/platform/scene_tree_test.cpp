/*
 * Checks a tree of controls by stepping its clock by hand, so that frames, timers, pauses and
 * deferred deletes happen at exact moments without real waiting. Controls sit under the root
 * canvas or under layers picked by depth, and that place bears on drawing order, on whether a
 * pause stops them and on who is offered a key first. A recording control writes its notices into
 * a log owned by the test, which lets the tests compare the order of events across several
 * controls. Removing a control leaves it alive; freeing it takes its children along.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>

#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"

namespace velloran {
namespace {

constexpr double FRAME = 1.0 / 60.0;

class SceneTreeTest : public ::testing::Test {
protected:
    SceneTree tree;
    Control* add(Control* parent = nullptr, const std::string& name = "") {
        auto* c = new Control();
        c->set_name(name);
        (parent ? parent : tree.root())->add_child(c);
        return c;
    }
};

// A control that records its notices and what it processed.
class Probe : public Control {
public:
    std::vector<std::string>* log;
    // Sum of the frame times received; it stays at 0 while a pause holds the control back.
    double processed = 0;
    bool takes_escape = true;
    explicit Probe(std::vector<std::string>* l, const std::string& name) : log(l) { set_name(name); }

protected:
    void _enter_tree() override { log->push_back("enter " + name()); }
    void _ready() override { log->push_back("ready " + name()); }
    void _exit_tree() override { log->push_back("exit " + name()); }
    void _process(double dt) override { processed += dt; }
    bool unhandled_key(QKeyEvent* e) override {
        // Returning false passes the key on to the next taker, and a declined key leaves no entry
        // in the log.
        if (e->key() != Qt::Key_Escape || !takes_escape) return false;
        log->push_back("key " + name());
        return true;
    }
};

TEST_F(SceneTreeTest, EnteringAndLeavingAreAnnouncedToTheWholeSubtree) {
    std::vector<std::string> log;
    auto* a = new Probe(&log, "a");
    auto* b = new Probe(&log, "b");
    a->add_child(b);
    EXPECT_FALSE(b->is_inside_tree());
    // The subtree was built outside the tree, so nothing was logged until now. Entering runs from
    // parent to child but ready from child to parent: when a gets its ready notice, b has already
    // had its own.
    tree.root()->add_child(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "ready b", "ready a"}));
    EXPECT_EQ(b->tree(), &tree);

    log.clear();
    // Leaving runs from child to parent, and the removed control is not deleted, so it can be
    // added again below.
    tree.root()->remove_child(a);
    EXPECT_EQ(log, (std::vector<std::string>{"exit b", "exit a"}));
    EXPECT_FALSE(b->is_inside_tree());

    // Ready comes once only.
    log.clear();
    tree.root()->add_child(a);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
    delete a;
}

TEST_F(SceneTreeTest, ChildrenKeepTheirOrderAndAreFoundByName) {
    Control* box = add(nullptr, "box");
    Control* one = add(box, "one");
    Control* two = add(box, "two");
    Control* three = add(box, "three");
    Control* deep = add(two, "deep");
    EXPECT_EQ(box->find_child("two"), two);
    EXPECT_EQ(box->find_child("deep"), nullptr);
    EXPECT_EQ(box->find_child("deep", true), deep);

    three->lower_to_bottom();
    EXPECT_EQ(box->children(), (std::vector<Control*>{three, one, two}));
    three->raise_to_top();
    // After the raise the list is one, two, three; moving one to index 1 lets two slide to the
    // front.
    one->move_to(1);
    EXPECT_EQ(box->children(), (std::vector<Control*>{two, one, three}));
    // Drawing order follows the list.
    EXPECT_LT(two->zValue(), one->zValue());
    EXPECT_LT(one->zValue(), three->zValue());

    // Moving a child to another parent takes it out of the first list.
    Control* other = add(nullptr, "other");
    other->add_child(one);
    EXPECT_EQ(box->children(), (std::vector<Control*>{two, three}));
    EXPECT_EQ(other->children(), (std::vector<Control*>{one}));
}

TEST_F(SceneTreeTest, QueuedFreeWaitsForTheEndOfTheFrame) {
    std::vector<std::string> log;
    auto* p = new Probe(&log, "p");
    tree.root()->add_child(p);
    // These guarded pointers turn null when their control is deleted. The child was not queued
    // itself and must go with its parent.
    QPointer<Control> child = add(p, "child");
    QPointer<Control> gone = p;
    p->queue_free();
    p->queue_free();  // twice is fine
    EXPECT_TRUE(gone);
    EXPECT_TRUE(p->is_queued_for_deletion());
    // The delete comes with this step, so code that runs before it can still use p.
    tree.clock().step(FRAME);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(child);
    EXPECT_EQ(log.back(), "exit p");
    EXPECT_TRUE(tree.root()->children().empty());
}

TEST_F(SceneTreeTest, GroupsListOnlyMembersInTheTree) {
    Control* a = add();
    a->add_to_group("vad");
    auto* b = new Control();
    b->add_to_group("vad");  // joins outside the tree: not listed yet
    EXPECT_EQ(tree.group("vad"), (std::vector<Control*>{a}));
    tree.root()->add_child(b);
    EXPECT_EQ(tree.group("vad"), (std::vector<Control*>{a, b}));

    tree.root()->remove_child(a);
    EXPECT_EQ(tree.group("vad"), (std::vector<Control*>{b}));
    // Membership belongs to the control and outlasts its leaving, so a is listed again on its
    // return without joining anew.
    EXPECT_TRUE(a->is_in_group("vad"));
    tree.root()->add_child(a);
    EXPECT_EQ(tree.group("vad").size(), 2u);

    b->queue_free();
    tree.clock().step(FRAME);
    EXPECT_EQ(tree.group("vad"), (std::vector<Control*>{a}));
    delete a;  // a direct delete drops it too
    EXPECT_TRUE(tree.group("vad").empty());
}

TEST_F(SceneTreeTest, PauseHoldsRestoreTheEarlierStateWhateverOrderTheyCloseIn) {
    PauseHold menu(&tree), settings(&tree);
    menu.take();
    settings.take();
    EXPECT_TRUE(tree.is_paused());
    menu.release();  // closed out of order: the settings are still open
    EXPECT_TRUE(tree.is_paused());
    settings.release();
    EXPECT_FALSE(tree.is_paused());

    // A tree already paused stays paused after its overlays close.
    tree.set_paused(true);
    // The hold comes on top of a pause set directly, so its release must leave that pause in
    // force.
    menu.take();
    menu.release();
    EXPECT_TRUE(tree.is_paused());
    tree.set_paused(false);

    // An overlay freed while open lets go too.
    {
        PauseHold note(&tree);
        note.take();
        EXPECT_TRUE(tree.is_paused());
    }
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(SceneTreeTest, PausedCanvasStandsStillWhileRunningLayersGoOn) {
    std::vector<std::string> log;
    auto* screen = new Probe(&log, "screen");
    auto* menu = new Probe(&log, "menu");
    auto* shop_popup = new Probe(&log, "popup");
    auto* always = new Probe(&log, "always");
    tree.root()->add_child(screen);
    tree.root()->add_child(always);
    // This one stands on the canvas like the screen, so its mode alone makes it run through the
    // pause.
    always->set_process_mode(ProcessMode::ALWAYS);
    // Both depths are layers, yet 90 goes on during a pause while 85 stops with the canvas.
    tree.layer(90)->add_child(menu);
    tree.layer(85)->add_child(shop_popup);
    for (Probe* p : {screen, menu, shop_popup, always}) p->set_process(true);

    tree.set_paused(true);
    tree.clock().step(0.5);
    EXPECT_EQ(screen->processed, 0);
    EXPECT_EQ(shop_popup->processed, 0);
    EXPECT_EQ(menu->processed, 0.5);
    EXPECT_EQ(always->processed, 0.5);
    tree.set_paused(false);
    tree.clock().step(0.25);
    // Time missed in the pause is not made up: the screen gets this frame's 0.25 and not 0.75.
    EXPECT_EQ(screen->processed, 0.25);
    // A depth without a layer gives null, so a caller must use a depth the tree knows.
    EXPECT_EQ(tree.layer(42), nullptr);
    EXPECT_EQ(tree.depth_of(menu), 90);
    EXPECT_EQ(tree.depth_of(screen), 0);
}

TEST_F(SceneTreeTest, LayersDrawAboveTheCanvasInDepthOrder) {
    Control* top = tree.layer(120);
    Control* low = tree.layer(85);
    EXPECT_GT(top->zValue(), low->zValue());
    EXPECT_GT(low->zValue(), tree.root()->zValue());
    auto all = tree.all_controls();
    EXPECT_EQ(all.front(), tree.root());
    EXPECT_EQ(all.back(), top);
}

TEST_F(SceneTreeTest, TimersThatStopWhilePausedWaitAndRealTimeOnesDoNot) {
    std::vector<std::string> fired;
    Control* owner = add();
    tree.after(1.0, owner, [&] { fired.push_back("pace"); }, TimerPause::STOPS_WHILE_PAUSED);
    tree.after(1.0, owner, [&] { fired.push_back("real"); });
    // Both timers have 0.5 s left after this. The pause then freezes "pace" at that point, while
    // "real", which has the default setting, reaches 1.0 and fires.
    tree.clock().run_for(0.5);
    tree.set_paused(true);
    tree.clock().run_for(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"real"}));
    tree.clock().run_for(2.0);
    EXPECT_EQ(fired.size(), 1u);  // still paused
    tree.set_paused(false);
    // "pace" resumes with its 0.5 s: 0.01 is left after this run, and the next 0.02 takes it past
    // the end.
    tree.clock().run_for(0.49);
    EXPECT_EQ(fired.size(), 1u);
    tree.clock().run_for(0.02);
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "pace"}));
}

TEST_F(SceneTreeTest, TimersFireOnTimeAndDieWithTheirOwner) {
    int fired = 0;
    TimerId id = tree.after(0.5, nullptr, [&] { ++fired; });
    // At 60 frames a second, 29 frames make about 0.483 s; the thirtieth reaches 0.5.
    tree.clock().step_frames(29);
    EXPECT_EQ(fired, 0);
    EXPECT_GT(tree.time_left(id), 0);
    tree.clock().step_frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(tree.time_left(id), -1);

    Control* owner = add();
    // Two ways to drop a timer: this one goes with its owner, the next has no owner and is
    // cancelled by its id.
    tree.after(0.1, owner, [&] { ++fired; });
    TimerId cancelled = tree.after(0.1, nullptr, [&] { ++fired; });
    tree.cancel(cancelled);
    delete owner;
    tree.clock().run_for(1.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneTreeTest, FrameAwaitersRunAtTheStartOfTheFramesAsked) {
    std::vector<int> seen;
    tree.after_frames(1, nullptr, [&] {
        seen.push_back(1);
        // Asked for during the first frame, this runs in the second, after the two-frame waiter
        // that was queued before it.
        tree.after_frames(1, nullptr, [&] { seen.push_back(3); });
    });
    tree.after_frames(2, nullptr, [&] { seen.push_back(2); });
    tree.clock().step();
    EXPECT_EQ(seen, (std::vector<int>{1}));
    tree.clock().step();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(SceneTreeTest, EscapeGoesToTheTopmostTakerFirst) {
    std::vector<std::string> log;
    auto* screen = new Probe(&log, "screen");
    auto* overlay = new Probe(&log, "overlay");
    auto* tip = new Probe(&log, "tip");
    tree.root()->add_child(screen);
    tree.layer(91)->add_child(overlay);
    tree.layer(120)->add_child(tip);
    for (Probe* p : {screen, overlay, tip}) p->set_takes_unhandled_keys(true);
    tip->takes_escape = false;  // declines: the next one down gets it
    log.clear();

    // The tip on layer 120 is asked first and declines, the overlay on 91 takes the key, and the
    // screen is not asked.
    EXPECT_TRUE(tree.send_key(Qt::Key_Escape));
    EXPECT_EQ(log, (std::vector<std::string>{"key overlay"}));

    // While paused, the canvas doesn't take keys.
    overlay->set_takes_unhandled_keys(false);
    tree.set_paused(true);
    log.clear();
    EXPECT_FALSE(tree.send_key(Qt::Key_Escape));
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneTreeTest, KeyRanksOrderTheTakersAndFiltersComeFirst) {
    std::vector<std::string> log;
    auto* screen = new Probe(&log, "screen");
    auto* menu = new Probe(&log, "menu");
    auto* desk = new Probe(&log, "desk");
    tree.root()->add_child(screen);
    tree.layer(90)->add_child(menu);
    tree.layer(90)->add_child(desk);  // drawn above the menu
    for (Probe* p : {screen, menu, desk}) p->set_takes_unhandled_keys(true);
    EXPECT_EQ(screen->key_rank(), 0);
    // The default rank here is ten times the depth, 90 giving 900, so the rank of 905 set below
    // passes a neighbour on the same layer.
    EXPECT_EQ(menu->key_rank(), 900);

    // Equal ranks: the topmost first. A set rank puts the menu ahead.
    log.clear();
    tree.send_key(Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<std::string>{"key desk"}));
    menu->set_key_rank(905);
    log.clear();
    tree.send_key(Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<std::string>{"key menu"}));
    // A rank may lift a canvas control above every layer.
    screen->set_key_rank(2000);
    log.clear();
    tree.send_key(Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<std::string>{"key screen"}));

    // Filters see the key before any taker; a declining filter passes it on.
    QObject owner;
    int seen = 0;
    tree.add_key_filter(&owner, [&](QKeyEvent* e) {
        ++seen;
        return e->key() == Qt::Key_F11;
    });
    log.clear();
    EXPECT_TRUE(tree.send_key(Qt::Key_F11));
    EXPECT_TRUE(tree.send_key(Qt::Key_Escape));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"key screen"}));
    {
        QObject gone;
        // This filter would swallow any key, but it goes with its owner at the end of the block.
        // Were it still there, send_key would return true all the same and the log would stay
        // empty, so the log is what tells.
        tree.add_key_filter(&gone, [&](QKeyEvent*) { return true; });
    }
    log.clear();
    EXPECT_TRUE(tree.send_key(Qt::Key_Escape));
    EXPECT_EQ(log, (std::vector<std::string>{"key screen"}));
}

TEST_F(SceneTreeTest, ModulateAndOpacityReachTheChildren) {
    Control* parent = add();
    Control* child = add(parent);
    parent->set_modulate(QColor::fromRgbF(0.5, 1.0, 1.0, 0.5));
    child->set_modulate(QColor::fromRgbF(1.0, 0.5, 1.0));
    child->set_opacity(0.5);
    // Colours multiply channel by channel: red 0.5 * 1.0, green 1.0 * 0.5. The alpha of the
    // parent's colour counts as opacity, so 0.5 * 0.5 gives 0.25.
    QColor m = child->effective_modulate();
    EXPECT_NEAR(m.redF(), 0.5, 0.01);
    EXPECT_NEAR(m.greenF(), 0.5, 0.01);
    EXPECT_NEAR(m.blueF(), 1.0, 0.01);
    EXPECT_NEAR(child->effectiveOpacity(), 0.25, 0.01);
    EXPECT_NEAR(child->tinted(QColor(200, 100, 50)).red(), 100, 1);
    EXPECT_NEAR(child->tinted(QColor(200, 100, 50)).green(), 50, 1);
}

TEST_F(SceneTreeTest, ScaleAndRotationTurnAboutThePivot) {
    Control* c = add();
    c->set_size({100, 50});
    c->set_pivot({50, 25});
    c->set_scale2({2, 2});
    // The pivot stays where it was; the corners move out around it.
    EXPECT_EQ(c->mapToParent(QPointF(50, 25)), QPointF(50, 25));
    // A corner lands at pivot + 2 * (corner - pivot): 50 - 100 = -50 and 25 - 50 = -25.
    EXPECT_EQ(c->mapToParent(QPointF(0, 0)), QPointF(-50, -25));
    c->set_scale2({1, 1});
    c->set_rotation_degrees(90);
    // This point lies 50 to the right of the pivot. With y pointing down, a quarter turn puts it
    // 50 below, at (50, 75).
    QPointF p = c->mapToParent(QPointF(100, 25));
    EXPECT_NEAR(p.x(), 50, 1e-9);
    EXPECT_NEAR(p.y(), 75, 1e-9);
}

TEST_F(SceneTreeTest, LeastSizeAndFullRect) {
    Control* panel = add();
    panel->set_size({300, 200});
    panel->set_least_size({400, 100});
    // Each side takes the larger of the wanted and the least size: 400 over 300, and 200 over 100.
    EXPECT_EQ(panel->size(), QSizeF(400, 200));
    panel->set_size({10, 10});
    EXPECT_EQ(panel->size(), QSizeF(400, 100));

    Control* cover = add();
    cover->set_full_rect(true);
    EXPECT_EQ(cover->size(), tree.visible_area());
    tree.set_visible_area({1000, 700});
    EXPECT_EQ(cover->size(), QSizeF(1000, 700));
}

}  // namespace
}  // namespace velloran
