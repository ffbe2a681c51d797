// The editor's frame as the shell and the player meet it: saving and the
// leave prompt (also when the save fails), texts from game files shown
// literally, the narrow and wide layouts, the log of rule changes, keys and
// the phone's Back.
#include "editor_fixture.h"

#include <fstream>

#include "base/report.h"
#include "engine/blocks/winning_blocks.h"
#include "kit/look/tint.h"

namespace velloran {
namespace {

using testing::EditorTest;
using testing::finished_block;
using Mode = RulesEditor::Mode;

std::vector<std::string> errors_seen;
void keep_error(ReportKind kind, const std::string& text, const std::source_location&) {
    if (kind == ReportKind::ERROR) errors_seen.push_back(text);
}

class EditorFrame : public EditorTest {
protected:
    StyledButton* prompt_button(const std::string& caption) { return find_button(editor->confirm, caption); }
    std::string question() { return editor->confirm_question->text(); }
    void type_into_title(const std::string& text) {
        editor->title_label->take_focus();
        for (char c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
            QCoreApplication::sendEvent(tree->scene(), &press);
        }
        frames(1);
    }
    void backspace() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->scene(), &press);
        frames(1);
    }
};

TEST_F(EditorFrame, SavedMarkFollowsTheFingerprint) {
    open_editor(Ruleset::standard());
    // A game never saved shows Save with its icon, and leaving it unchanged asks nothing.
    EXPECT_EQ(editor->save_button->Button::text(), "Save");
    EXPECT_FALSE(editor->save_button->icon().isNull());
    editor->leave_for_main_menu();
    EXPECT_EQ(heard, std::vector<std::string>{"main_menu"});
    EXPECT_FALSE(editor->confirm->isVisible());

    click(editor->save_button);
    ASSERT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);
    EXPECT_TRUE(editor->save_button->icon().isNull());
    // Typing one letter into the title makes it unsaved; deleting it saves it again.
    type_into_title("x");
    EXPECT_EQ(rules().game_name, "Untitled Gamex");
    EXPECT_EQ(editor->save_button->Button::text(), "Save");
    EXPECT_DOUBLE_EQ(editor->save_button->own_opacity(), 1.0);
    backspace();
    EXPECT_EQ(rules().game_name, "Untitled Game");
    EXPECT_EQ(editor->save_button->Button::text(), RulesEditor::SAVED_CAPTION);
    // Pressing "✓ Saved" asks for a save again; so does Ctrl+S, even with the prompt up.
    heard.clear();
    click(editor->save_button);
    EXPECT_TRUE(key(Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(heard, (std::vector<std::string>{"save", "save"}));
    // Renaming writes nothing to the log.
    std::string before = log_tail(200);
    type_into_title("!");
    EXPECT_EQ(log_tail(200), before);
}

TEST_F(EditorFrame, LeavePromptChoices) {
    struct Case {
        const char* choose;
        std::vector<std::string> said;
        bool saved;
    };
    const Case cases[] = {
        {"Cancel", {}, false},
        {"Don't save", {"my_games"}, false},
        {"Save", {"save", "my_games"}, true},
    };
    for (const auto& c : cases) {
        heard.clear();
        open_editor(Ruleset::standard());
        editor->rename("Whist for four");
        click(editor->my_games_button);
        ASSERT_TRUE(editor->confirm->isVisible()) << c.choose;
        EXPECT_EQ(question(), "Save your changes to \"Whist for four\" before going back?");
        // Clicks outside the prompt do nothing while it shows; Escape still asks for the menu.
        click(section(RuleBlock::SETUP).header);
        EXPECT_EQ(editor->mode, Mode::IDLE);
        EXPECT_TRUE(key(Qt::Key_Escape));
        EXPECT_EQ(heard, std::vector<std::string>{"menu"});
        heard.clear();
        click(prompt_button(c.choose));
        EXPECT_EQ(heard, c.said) << c.choose;
        EXPECT_FALSE(editor->confirm->isVisible()) << c.choose;
        EXPECT_EQ(editor->is_dirty(), !c.saved) << c.choose;
        editor->queue_free();
        frames(1);
    }
}

TEST_F(EditorFrame, AFailedSaveKeepsTheEditorOpenAndLosesNothing) {
    // The games folder can't be written (a path through a plain file: root too is refused).
    std::string blocker = dir + "/not_a_folder";
    velloran::testing::write_bytes(blocker, "x");
    GameLibrary::folder_override = blocker + "/games";
    errors_seen.clear();
    ReportHook before = set_report_hook(keep_error);

    open_editor(Ruleset::standard());
    editor->rename("Kept");
    std::string fingerprint = rules().fingerprint();
    click(editor->my_games_button);
    ASSERT_TRUE(editor->confirm->isVisible());
    click(prompt_button("Save"));
    set_report_hook(before);

    // It stayed: no leave signal, the prompt now says the save failed, the edits are all there.
    EXPECT_EQ(heard, std::vector<std::string>{"save"});
    ASSERT_TRUE(editor->confirm->isVisible());
    EXPECT_EQ(question(), RulesEditor::COULDNT_SAVE);
    EXPECT_EQ(rules().fingerprint(), fingerprint);
    EXPECT_EQ(rules().game_name, "Kept");
    EXPECT_TRUE(editor->is_dirty());
    EXPECT_EQ(editor->save_button->Button::text(), "Save");
    EXPECT_TRUE(game->path().empty());
    ASSERT_FALSE(errors_seen.empty());
    EXPECT_NE(errors_seen.back().find(RulesEditor::COULDNT_SAVE), std::string::npos);
    EXPECT_NE(log_tail().find("Save failed"), std::string::npos);
    click(prompt_button("OK"));
    EXPECT_FALSE(editor->confirm->isVisible());

    // Once the folder can be written, Save in the prompt saves and then leaves.
    GameLibrary::folder_override = dir + "/games";
    heard.clear();
    click(editor->my_games_button);
    click(prompt_button("Save"));
    EXPECT_EQ(heard, (std::vector<std::string>{"save", "my_games"}));
    EXPECT_FALSE(game->path().empty());
    EXPECT_FALSE(editor->is_dirty());
}

TEST_F(EditorFrame, TextsFromAGameFileShowLiterally) {
    auto hostile = Ruleset::standard();
    hostile->game_name = "[b]<img src=x>&amp;";
    hostile->description = std::string(5000, 'd');
    auto special = finished_block("CardsBlock");
    static_cast<CardsBlock*>(special.get())->set_cards({"[b]", "<img src=x>", "&amp;"});
    hostile->winning.insert(hostile->winning.begin(), special);
    open_editor(hostile);

    EXPECT_EQ(editor->title_label->text(), "[b]<img src=x>&amp;");
    BlockView* card = card_of(special.get());
    ASSERT_TRUE(card);
    StyledButton* chip = chip_of(card, "cards");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->Button::text(), "[b] <img src=x> &amp;");
    std::string book = editor->rulebook_text();
    EXPECT_NE(book.find("The [b], <img src=x> and &amp; can't be beaten"), std::string::npos) << book;
    EXPECT_EQ(book.find("[lb]"), std::string::npos);
    // Its sentence in the log and in the leave prompt keep the characters too.
    editor->rename(hostile->game_name + "!");
    click(editor->my_games_button);
    EXPECT_EQ(editor->confirm_question->text(), "Save your changes to \"[b]<img src=x>&amp;!\" before going back?");
    EXPECT_NE(log_tail().find("The [b], <img src=x> and &amp;"), std::string::npos);
    EXPECT_EQ(rules().description.size(), 5000u);
}

TEST_F(EditorFrame, NarrowAndWideLayouts) {
    open_editor(Ruleset::standard());
    struct Case {
        double width, height;
        bool narrow;
        double column_right;
    };
    const Case cases[] = {
        {1280, 720, false, 700}, {1100, 720, false, 700}, {1099, 720, true, 700},
        {1000, 560, true, 700},  {900, 560, true, 636},   {960, 560, true, 696},
    };
    for (const auto& c : cases) {
        editor->set_size(QSizeF(c.width, c.height));
        frames(2);
        EXPECT_EQ(editor->narrow, c.narrow) << c.width;
        EXPECT_EQ(editor->rulebook_button->isVisible(), c.narrow) << c.width;
        EXPECT_DOUBLE_EQ(rect_of(editor->scroll).right(), c.column_right) << c.width;
        EXPECT_DOUBLE_EQ(rect_of(editor->footer).right(), c.column_right) << c.width;
        EXPECT_EQ(editor->rulebook->isVisible(), !c.narrow) << c.width;
        if (!c.narrow) { EXPECT_EQ(rect_of(editor->rulebook), QRectF(c.width - 328, 92, 304, 260)) << c.width; }
    }
    // Narrow: the book opens over the column, dims it and closes an open side list.
    editor->set_size(QSizeF(960, 560));
    frames(2);
    click(section(RuleBlock::SETUP).header);
    ASSERT_EQ(editor->mode, Mode::OPEN);
    click(editor->rulebook_button);
    EXPECT_TRUE(editor->rulebook->isVisible());
    EXPECT_EQ(editor->mode, Mode::IDLE);
    EXPECT_FALSE(editor->rule_list->isVisible());
    EXPECT_NEAR(Tint::of(editor->scroll).redF(), RulesEditor::DIM_BEHIND_BOOK, 0.01);
    EXPECT_EQ(rect_of(editor->rulebook).left(), 960 - 24 - 340);
    // Opening a section again closes the book.
    click(editor->rulebook_button);
    EXPECT_FALSE(editor->rulebook->isVisible());
    EXPECT_EQ(Tint::of(editor->scroll), QColor(Qt::white));
    click(section(RuleBlock::SETUP).header);
    click(editor->rulebook_button);
    click(section(RuleBlock::PLAYING).header);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_FALSE(editor->reader->is_open);
    EXPECT_FALSE(editor->rulebook->isVisible());
}

TEST_F(EditorFrame, RuleChangesAreLogged) {
    open_editor(Ruleset::standard());
    std::string start = log_tail(20);
    EXPECT_NE(start.find("The rules:"), std::string::npos);
    EXPECT_NE(start.find("Setup: Deal 10 cards to each player."), std::string::npos) << start;

    auto last_entry = [&] {
        std::string t = log_tail(40);
        return t.substr(t.rfind("editor"));
    };
    BlockPtr deal = rules().setup[1];
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> lines;
    };
    const Step steps[] = {
        {"a rule added", [&] { editor->add_block(RuleBlock::SETUP, finished_block("PlayersBlock"), 2); },
         {"+ Setup: Play with 4 players."}},
        {"a blank changed", [&] {
             deal->fill("hand_size", 7);
             editor->refresh();
         },
         {"+ Setup: Deal 7 cards to each player.", "- Setup: Deal 10 cards to each player."}},
        {"a rule moved", [&] { editor->move_block(RuleBlock::SETUP, 2, 0); },
         {"Rules moved:", "Setup: Play with 4 players.", "Setup: Use cards from 2 up to Ace (52 cards)."}},
        {"a rule removed", [&] { editor->remove_block(RuleBlock::SETUP, 0); }, {"- Setup: Play with 4 players."}},
        {"an unfinished rule", [&] { editor->add_block(RuleBlock::SCORING, BlockCatalog::make("GameEndBlock"), 9); },
         {"+ Scoring: Game end (blanks to fill)"}},
    };
    for (const auto& s : steps) {
        s.change();
        std::string entry = last_entry();
        for (const auto& l : s.lines) EXPECT_NE(entry.find(l), std::string::npos) << s.what << "\n" << entry;
    }
    // With no log open nothing is written, and nothing is lost for later.
    PlaytestLog::stop();
    editor->remove_block(RuleBlock::SCORING, 1);
    PlaytestLog::start(0);
    editor->refresh();
    EXPECT_NE(last_entry().find("- Scoring: Game end (blanks to fill)"), std::string::npos);
}

TEST_F(EditorFrame, KeysAndTheBackRequest) {
    open_editor(Ruleset::standard());
    // Back on the idle editor is the shell's (it opens the menu).
    EXPECT_FALSE(editor->back());
    click(section(RuleBlock::SETUP).header);
    click(chip_of(card_of(rules().setup[0].get()), "lowest_rank"));
    ASSERT_EQ(editor->mode, Mode::PIECES);
    ASSERT_EQ(editor->_pages.size(), 2u);
    EXPECT_TRUE(editor->back());
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_TRUE(editor->back());
    EXPECT_EQ(editor->mode, Mode::IDLE);

    // Escape while carrying a new rule drops it, then asks for the menu.
    click(section(RuleBlock::PLAYING).header);
    click(entry("LeadBlock"));
    ASSERT_EQ(editor->mode, Mode::PLACING);
    heard.clear();
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(heard, std::vector<std::string>{"menu"});
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_EQ(rules().playing.size(), 1u);
    // Back while dragging puts the rule back where it was, drawn whole again.
    BlockView* follow = card_of(rules().playing[0].get());
    move(grip(follow));
    press(grip(follow));
    ASSERT_EQ(editor->mode, Mode::DRAGGING);
    EXPECT_DOUBLE_EQ(follow->own_opacity(), 0.35 * follow->face_opacity());
    EXPECT_TRUE(editor->back());
    release(QPointF(1000, 650));
    frames(1);
    EXPECT_EQ(editor->mode, Mode::OPEN);
    EXPECT_EQ(rules().playing.size(), 1u);
    EXPECT_DOUBLE_EQ(card_of(rules().playing[0].get())->own_opacity(), 1.0);
    // The prompt keeps Back for itself.
    editor->rename("changed");
    editor->leave_for_main_menu();
    EXPECT_FALSE(editor->back());
}

TEST_F(EditorFrame, UnavailableKindsShowDisabledOrNotAtAll) {
    open_editor(Ruleset::standard());
    click(section(RuleBlock::SETUP).header);
    StyledButton* deck = entry("DeckBlock");
    ASSERT_TRUE(deck);
    EXPECT_TRUE(deck->is_disabled());
    move(centre(deck));
    frames(1);
    EXPECT_NE(editor->info_text().find("Already in this ruleset. One is all it needs."), std::string::npos)
        << editor->info_text();
    EXPECT_TRUE(editor->info_note->isVisible());
    // A tap on a disabled entry picks nothing.
    click(deck);
    EXPECT_EQ(editor->mode, Mode::OPEN);

    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::HIDE_UNAVAILABLE, ConfigValue(true)));
    click(section(RuleBlock::SETUP).header);
    click(section(RuleBlock::SETUP).header);
    EXPECT_FALSE(entry("DeckBlock"));
    EXPECT_TRUE(entry("PlayersBlock"));
}

TEST_F(EditorFrame, PlaytestAsksAtOnceWithoutTheMascot) {
    open_editor(Ruleset::standard());
    click(section(RuleBlock::SETUP).header);
    click(editor->playtest_button);
    EXPECT_EQ(heard, std::vector<std::string>{"playtest"});
    EXPECT_EQ(editor->mode, Mode::IDLE);
}

}  // namespace
}  // namespace velloran
