/*
 * Supports tests that drive the rules editor through its own window. SetUp sends settings, games
 * and logs to a directory for the running test and builds the scene tree and window; open_editor
 * then adds a RulesEditor with its EditedGame, and has to run before a helper that reads either
 * one. Lookup helpers find a control among the live children, geometry helpers turn it into a
 * scene point, and input helpers send that point to the window as mouse events. Clicks, drags and
 * keys end by stepping one frame, while a bare press, move or release steps none.
 */
#pragma once
// The rules editor in a real window, offscreen, driven as a player drives
// it: presses, drags and finger taps sent to the window, the frame clock
// stepped by hand.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "common/test_env.h"
#include "engine/block_catalog.h"
#include "engine/ruleset.h"
#include "kit/dress/dress_button.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/text_field.h"
#include "records/game_library.h"
#include "screens/editor/block_view.h"
#include "screens/editor/edited_game.h"
#include "screens/editor/piece_picker.h"
#include "screens/editor/rule_column.h"
#include "screens/editor/rulebook_reader.h"
#include "screens/editor/rules_editor.h"

namespace velloran::testing {

inline const QPointingDevice* editor_finger() {
    // Static, so the pointer handed to events stays valid after the call and finger events share
    // one device.
    static QPointingDevice device("editor finger", 4343, QInputDevice::DeviceType::TouchScreen,
                                  QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    return &device;
}

inline BlockPtr finished_block(const char* kind, std::vector<std::pair<const char*, SettingValue>> settings = {}) {
    BlockPtr b = BlockCatalog::make_finished(kind);
    // A refused setting is recorded as a failure, but the loop goes on and the block is still
    // returned.
    for (auto& [name, value] : settings) EXPECT_TRUE(b->set(name, value)) << kind << "." << name;
    return b;
}

class EditorTest : public ::testing::Test {
public:
    // The first shown button with that caption anywhere under `root` (for
    // tests of the editor in the main scene too).
    static StyledButton* find_button(Control* root, const std::string& caption) {
        for (Control* c : root->children()) {
            // A hidden or dying control is skipped with its whole subtree, so buttons of a page
            // just replaced can't match.
            if (c->is_queued_for_deletion() || !c->isVisible()) continue;
            if (auto* b = dynamic_cast<StyledButton*>(c); b && b->Button::text() == caption) return b;
            if (StyledButton* f = find_button(c, caption)) return f;
        }
        return nullptr;
    }
protected:
    // The window is built on this tree's pointer, so the tree is created first and destroyed last.
    std::unique_ptr<SceneTree> tree;
    std::unique_ptr<GameWindow> window;
    // Null until open_editor runs. A second call overwrites this pointer and `game` but leaves the
    // earlier editor in the tree, unless the test frees it first.
    RulesEditor* editor = nullptr;
    EditedGame* game = nullptr;
    std::string dir;
    // Kept in the order of emission. open_editor doesn't clear it, so a test checking a later step
    // clears it itself.
    std::vector<std::string> heard;  // the editor's signals, by name

    void SetUp() override {
        dir = fresh_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        VelloranSettings::path = dir + "/settings.cfg";
        GameLibrary::folder_override = dir + "/games";
        PlaytestLog::folder = dir + "/logs";
        PlaytestLog::start(0);
        // Motion and touch settings are static and outlive a test, so each test sets them to known
        // values again.
        Motion::enabled = true;
        Motion::speed = Motion::NORMAL_SPEED;
        Touch::set_by_touch(false);
        tree = std::make_unique<SceneTree>();
        window = std::make_unique<GameWindow>(tree.get());
        window->resize(1280, 720);
        window->show();
        // Delivers pending window events before a test maps its first point.
        QApplication::processEvents();
    }

    void TearDown() override {
        window.reset();
        tree.reset();
        PlaytestLog::stop();
        VelloranSettings::path.clear();
        GameLibrary::folder_override.clear();
        Touch::set_by_touch(false);
    }

    // Opens the editor on the rules (a new game by default), as the shell does.
    // `before` sees the screen before it enters the tree (to add its pieces).
    void open_editor(std::shared_ptr<Ruleset> rules = nullptr, const std::string& skin = "neon_cafe",
                     const std::string& path = "", const std::function<void(RulesEditor*)>& before = {}) {
        if (!rules) {
            rules = std::make_shared<Ruleset>();
            rules->game_name = Ruleset::NEW_GAME_NAME;
        }
        editor = new RulesEditor();
        editor->set_skin(TableSkin::load_look(skin));
        if (before) before(editor);
        tree->root()->add_child(editor);
        editor->set_full_rect(true);
        game = new EditedGame(editor, rules, path);
        for (auto [signal, name] : std::initializer_list<std::pair<void (RulesEditor::*)(), const char*>>{
                 {&RulesEditor::playtest_requested, "playtest"},
                 {&RulesEditor::save_requested, "save"},
                 {&RulesEditor::my_games_requested, "my_games"},
                 {&RulesEditor::main_menu_requested, "main_menu"},
                 {&RulesEditor::menu_requested, "menu"}}) {
            // The lambda outlives this loop, so it captures its own copy of the name. With the
            // editor as context object, the connection ends when the editor is deleted.
            std::string n = name;
            QObject::connect(editor, signal, editor, [this, n] { heard.push_back(n); });
        }
        game->edit();
        frames(3);
    }

    Ruleset& rules() { return *editor->rules; }

    void frames(int n = 1) { tree->clock().step_frames(n); }
    void seconds(double s) { tree->clock().run_for(s); }

    // ---- Where things are ----
    static QRectF rect_of(const Control* c) { return c->mapRectToScene(c->rect()); }
    static QPointF centre(const Control* c) { return rect_of(c).center(); }
    // The result is in whole pixels, so a fractional scene position is rounded before it is sent.
    QPoint on_window(QPointF scene) const { return window->mapFromScene(scene); }

    // ---- Input, as the window gets it ----
    void mouse(QEvent::Type type, QPointF at, bool finger = false) {
        // Qt's convention: a move names no button of its own, and a release reports the button as
        // already up. A drag therefore sends press (left, held left), moves (none, held left) and
        // release (left, held none).
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
        // Without an earlier press, a move is a plain hover with nothing held.
        if (type == QEvent::MouseMove && !_down) held = Qt::NoButton;
        if (type == QEvent::MouseButtonPress) _down = true;
        if (type == QEvent::MouseButtonRelease) _down = false;
        QPointF w = on_window(at);
        if (finger) {
            QMouseEvent e(type, w, w, window->viewport()->mapToGlobal(w), button, held, Qt::NoModifier,
                          Qt::MouseEventSynthesizedByQt, editor_finger());
            // sendEvent delivers at once, so the handlers have run when this returns.
            QCoreApplication::sendEvent(window->viewport(), &e);
        } else {
            QMouseEvent e(type, w, window->viewport()->mapToGlobal(w), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(window->viewport(), &e);
        }
    }
    void press(QPointF at, bool finger = false) { mouse(QEvent::MouseButtonPress, at, finger); }
    void release(QPointF at, bool finger = false) { mouse(QEvent::MouseButtonRelease, at, finger); }
    void move(QPointF at, bool finger = false) { mouse(QEvent::MouseMove, at, finger); }
    void click(QPointF at, bool finger = false) {
        // The move comes first so that hover reaches the spot before the press.
        move(at, finger);
        press(at, finger);
        release(at, finger);
        frames(1);
    }
    void click(const Control* c, bool finger = false) {
        // A failed ASSERT leaves only this helper: no input is sent, but the calling test goes on.
        ASSERT_TRUE(c) << "nothing to click";
        ASSERT_TRUE(c->isVisible()) << c->name() << " is hidden";
        // The event goes to whatever lies at that point, so a control covered by another doesn't
        // get the click.
        click(centre(c), finger);
    }
    // A press, moves in steps, and a release.
    void drag(QPointF from, QPointF to, bool finger = false, int steps = 6) {
        move(from, finger);
        press(from, finger);
        // With 6 steps from x = 100 to 220 the moves land on 120, 140 and so on up to 220, exactly
        // the target. The cast keeps i / steps from being cut to 0 by integer division.
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (double(i) / steps), finger);
        release(to, finger);
        frames(1);
    }
    bool key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        bool taken = tree->send_key(k, mods);
        frames(1);
        return taken;
    }

    // ---- The editor's parts ----
    RuleColumn::Parts& section(int s) {
        RuleColumn::Parts* p = editor->column->parts(s);
        // ASSERT needs a function returning void, so helpers that return a value use EXPECT.
        EXPECT_TRUE(p) << "no box for section " << s;
        return *p;
    }
    // The side list's entry of that name (a kind's class name).
    StyledButton* entry(const std::string& name) {
        // Looks at direct children only and, unlike find_button, also returns hidden entries.
        for (Control* c : editor->list_entries->children())
            if (c->name() == name && !c->is_queued_for_deletion()) return dynamic_cast<StyledButton*>(c);
        return nullptr;
    }
    // Any button in the side list with that caption.
    StyledButton* list_button(const std::string& caption) { return find_button(editor->list_entries, caption); }
    BlockView* card_of(const RuleBlock* b) { return editor->view_of(b); }
    // A point on a card's title, clear of its chips.
    static QPointF grip(const BlockView* v) {
        EXPECT_TRUE(v) << "no card";
        // After the recorded failure, a missing card gives the point (0, 0).
        if (!v) return {};
        const auto& face = v->face()->children();
        // The title is taken to be the face's second child; a face with fewer children falls back
        // to the middle of the card.
        return centre(face.size() > 1 ? face[1] : v);
    }
    StyledButton* chip_of(BlockView* v, const std::string& blank) {
        for (StyledButton* c : v->chips())
            if (c->meta(BlockView::BLANK).toString().toStdString() == blank) return c;
        return nullptr;
    }
    // Opens a section and adds a rule by two taps: the list entry, then the spot.
    void tap_in(int s, const std::string& kind, QPointF spot) {
        // A header tap on the open section closes it, so the tap is skipped when the section is
        // already open. The caller works out `spot` before this runs: open the section first if
        // the point comes from end_of, since opening changes the layout.
        if (editor->open_section != s || editor->mode != RulesEditor::Mode::OPEN) click(section(s).header);
        ASSERT_EQ(editor->mode, RulesEditor::Mode::OPEN);
        StyledButton* e = entry(kind);
        ASSERT_TRUE(e) << kind;
        ASSERT_FALSE(e->is_disabled()) << kind;
        click(e);
        ASSERT_EQ(editor->mode, RulesEditor::Mode::PLACING);
        click(spot);
    }
    // The bottom of a section's list, where a tap appends.
    QPointF end_of(int s) {
        QRectF r = rect_of(section(s).blocks);
        // Stays 10 above the lower edge so the point is still inside the list: a bottom at 300
        // gives 290.
        return QPointF(r.center().x(), r.bottom() - 10);
    }
    std::string log_tail(int n = 40) { return PlaytestLog::tail(n); }

private:
    // Shared by mouse and finger input; it stays set from a press until the next release.
    bool _down = false;
};

}  // namespace velloran::testing
