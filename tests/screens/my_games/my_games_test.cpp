/*
 * Checks the My Games screen from outside: games are saved into the fixture's library, the screen
 * is shown, and the cards, captions, signals and files are read back. A card is tied to its game
 * by the path in its meta value, and buttons are found by the caption they show at that moment, so
 * a caption change is part of what is tested. The build, the clipboard faults and the screen size
 * shape what the screen shows. The build and the size are set before the screen is built, and
 * tests that go through several of them remove and delete the screen between rounds.
 */
#include <filesystem>
#include <fstream>
#include <tuple>

#include "base/play_only.h"
#include "base/rng.h"
#include "engine/block_catalog.h"
#include "kit/look/colour.h"
#include "kit/notes/playtest_log.h"
#include "my_games_fixture.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "records/ruleset_resource.h"
#include "screens/shell/money_pop.h"
#include "screens/layout_check.h"
#include "screens/text_contrast.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using testing::MyGamesTest;
using testing::send_wheel;

// Makes a game in memory with a single deal of five cards in its setup, which is why its card
// reads "1 rule". Nothing is saved here: the caller decides how and where.
std::shared_ptr<Ruleset> one_rule_game(const std::string& name) {
    auto r = std::make_shared<Ruleset>();
    r->game_name = name;
    r->description = "A small game.";
    auto deal = BlockCatalog::make_finished("DealBlock");
    deal->set("hand_size", SettingValue(5));
    r->setup.push_back(deal);
    return r;
}

// A saved game only a later program can open.
void save_too_new(const std::string& name) {
    // Goes to RulesetResource directly, because the version number has to be set by hand and the
    // file has to land under a known name.
    auto r = one_rule_game(name);
    r->format_version = 99;
    // The folder may be gone, as when a test has just cleared it and saved nothing of its own. If
    // it is there already, this does nothing.
    fs::create_directories(GameLibrary::folder());
    ASSERT_EQ(RulesetResource::save(*r, GameLibrary::folder() + "/" + name + ".vlres"), "");
}

// Gives the captions of all the buttons below a card in reading order: from top to bottom, then
// from left to right.
std::vector<std::string> words_of(Control* card) {
    std::vector<std::string> out;
    std::vector<Control*> stack{card};
    std::vector<StyledButton*> found;
    // The list grows while it is walked, which visits the whole tree level by level. It goes by
    // index because push_back may move the vector's storage and would break an iterator.
    for (size_t i = 0; i < stack.size(); ++i) {
        if (auto* b = dynamic_cast<StyledButton*>(stack[i])) found.push_back(b);
        for (Control* k : stack[i]->children()) stack.push_back(k);
    }
    // Sorts by place on screen, since the order in the tree needn't match what the player sees.
    // Buttons at (200, 50) and (40, 50) share a row, so the one at 40 comes first.
    std::sort(found.begin(), found.end(), [](StyledButton* a, StyledButton* b) {
        QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (StyledButton* b : found) out.push_back(b->Button::text());
    return out;
}

// Everything a signal of the screen carried, in order.
template <typename... Args>
struct Heard {
    // Arguments are kept as values with references stripped, so a string passed by reference can
    // still be read after the signal has returned.
    std::vector<std::tuple<std::decay_t<Args>...>> calls;
    template <typename Signal>
    Heard(MyGames* games, Signal signal) {
        // The lambda holds this object's address, so a Heard has to stay where it was made for as
        // long as the screen can emit the signal. Copying it would not move the connection.
        QObject::connect(games, signal, [this](Args... args) { calls.emplace_back(args...); });
    }
    size_t count() const { return calls.size(); }
};

TEST_F(MyGamesTest, AnEmptyLibraryShowsTheNewGameCardAlone) {
    show();
    EXPECT_EQ(games->note()->text(), "No saved games");
    EXPECT_TRUE(games->cards().empty());
    ASSERT_NE(games->new_half(), nullptr);
    ASSERT_NE(games->import_half(), nullptr);
    // Listening starts before the press, because a signal sent earlier would not be counted.
    Heard<> asked(games, &MyGames::new_game_requested);
    press_on(games->new_half());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(games->menu_button()->Button::text(), "Menu (Esc)");
    // The menu button stands 24 px in from the corner, the shelf 12 px above it.
    QRectF menu = games->menu_button()->rect_in_parent();
    // With a margin of 24 the button's right edge is at 1280 - 24 = 1256 and its bottom at 720 -
    // 24 = 696.
    EXPECT_EQ(menu.right(), 1280 - MyGames::MENU_MARGIN);
    EXPECT_EQ(menu.bottom(), 720 - MyGames::MENU_MARGIN);
    EXPECT_EQ(games->scroll()->rect_in_parent().bottom(), menu.top() - MyGames::MENU_GAP);
}

// The title (large) and the count beside it (small) read on what is behind
// them in both looks at both sizes: the classic room's cream wall and its
// hanging lamp sit right behind the header.
TEST_F(MyGamesTest, TheHeaderReadsOnTheWallBehindIt) {
    struct Size {
        const char* choice;
        QSize window;
    };
    for (const char* key : {"neon_cafe", "classic"})
        for (const Size& size : {Size{"normal", {1280, 720}}, Size{"bigger", {960, 560}}}) {
            SCOPED_TRACE(std::string(key) + " " + size.choice);
            // The setting and the window size are in place before the screen is shown, so it is
            // laid out for that size from the start.
            VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, size.choice);
            window.resize(size.window);
            QApplication::processEvents();
            show(TableSkin::load_look(key));
            ASSERT_EQ(games->note()->text(), "No saved games");
            // Contrast is measured on the window as drawn, not worked out from the look's colours,
            // because what lies behind the words is a picture.
            EXPECT_GE(testing::text_contrast(window, games->title(), games->title()->color()), 3.0) << "the title";
            EXPECT_GE(testing::text_contrast(window, games->note(), games->note()->color()), 3.0) << "the count";
            EXPECT_TRUE(testing::layout_clean(window));
            // Out of the tree first, then deleted, then the pointer cleared. Two screens at once
            // would draw over each other and spoil the next measurement.
            tree.root()->remove_child(games);
            delete games;
            games = nullptr;
            frames(1);
        }
}

TEST_F(MyGamesTest, CardsShowTheirGameNewestFirstAndAnswerThePlayer) {
    std::string older = GameLibrary::save(*one_rule_game("Older"));
    std::string newer = GameLibrary::save(*template_game("Hearts"));
    // Two saves in a row can get nearly the same time. Setting one file an hour back makes the
    // order certain, whatever the file system's clock can tell apart.
    fs::last_write_time(older, fs::last_write_time(newer) - std::chrono::hours(1));
    show();
    EXPECT_EQ(games->note()->text(), "2 saved games");
    auto cards = games->cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->meta(MyGames::PATH).toString().toStdString(), newer);
    EXPECT_EQ(cards[1]->meta(MyGames::PATH).toString().toStdString(), older);
    // Colours by place on the shelf; one rule reads "1 rule".
    EXPECT_EQ(cards[0]->panel(), neon()->pixel_art ? cards[0]->panel() : neon()->panel_style(neon()->setup_color));
    auto* facts = dynamic_cast<TextLabel*>(cards[1]->find_child("Facts", true));
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->text(), MyGames::facts_of(GameLibrary::games()[1]));
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with these words.
    EXPECT_EQ(facts->text().rfind("1 rule  ·  saved ", 0), 0u) << facts->text();
    // The time of saving changes from run to run, so only its length is checked: 16 characters for
    // day and time, with leading zeros, so that the line's width holds steady.
    EXPECT_EQ(facts->text().size(), std::string("1 rule  ·  saved 2026-03-14 18:05").size());
    EXPECT_EQ(words_of(cards[0]), (std::vector<std::string>{"▶ Play", "Delete", "Copy link"}));
    EXPECT_EQ(cards[0]->toolTip().toStdString(), "Click to edit the rules.");

    Heard<const std::string&> open(games, &MyGames::open_requested);
    Heard<const std::string&> play(games, &MyGames::play_requested);
    press_on(cards[1]->find_child("Name", true));  // a label lets the press reach the card
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(std::get<0>(open.calls[0]), older);
    // Play lies on the card, and the card answers presses too. The open count is checked again
    // below to show that this press stopped at the button.
    press_on(MyGames::button_on(cards[0], "▶ Play"));
    ASSERT_EQ(play.count(), 1);
    EXPECT_EQ(std::get<0>(play.calls[0]), newer);
    EXPECT_EQ(open.count(), 1);
}

// Each case is one build with the buttons and cards it should show. The build's two flags say web
// and Android, and with both false it is a desktop.
TEST_F(MyGamesTest, EachBuildShowsItsOwnButtonsAndCards) {
    GameLibrary::save(*template_game("Hearts"));
    struct Case {
        PlayOnly::Build build;
        std::vector<std::string> saved_buttons;
        bool new_half;
        bool templates;
        std::string menu;
    };
    const Case cases[] = {
        {{false, false, "Linux"}, {"▶ Play", "Delete", "Copy link"}, true, false, "Menu (Esc)"},
        {{false, true, "Android"}, {"▶ Play", "✎ Edit", "Details", "Delete", "Copy link"}, true, false, "Menu"},
        {{true, false, "Web"}, {"▶ Play", "Details", "Delete", "Copy link"}, false, true, "Menu"},
    };
    for (const Case& c : cases) {
        // Made before show(), so the screen is built under this build. It is made afresh in each
        // round and goes out of scope at the round's end.
        PlayOnly::ForChecks build(c.build);
        show();
        auto cards = games->cards();
        ASSERT_FALSE(cards.empty());
        EXPECT_EQ(words_of(cards[0]), c.saved_buttons) << c.build.os_name;
        EXPECT_EQ(games->new_half() != nullptr, c.new_half) << c.build.os_name;
        EXPECT_EQ(games->menu_button()->Button::text(), c.menu);
        size_t templates = 0;
        // Templates are told from saved games by the last word of their facts line. They can be
        // played and looked at, but they have no Delete and no Copy link.
        for (StyledPanel* card : cards) {
            auto* facts = dynamic_cast<TextLabel*>(card->find_child("Facts", true));
            if (facts && facts->text().ends_with("template")) {
                ++templates;
                EXPECT_EQ(words_of(card), (std::vector<std::string>{"▶ Play", "Details"}));
            }
        }
        EXPECT_EQ(templates > 0, c.templates) << c.build.os_name;
        // The count is compared with the list the screen draws from, so adding a template to the
        // package doesn't break this.
        if (c.templates) { EXPECT_EQ(templates, MyGames::playable_templates().size()); }
        // In the browser the note stays empty although a game is saved. The other builds count it.
        EXPECT_EQ(games->note()->text(), c.build.web ? "" : "1 saved game");
        if (!c.build.web && !c.build.android) EXPECT_EQ(cards[0]->toolTip().toStdString(), "Click to edit the rules.");
        else EXPECT_EQ(cards[0]->toolTip().toStdString(), "");
        tree.root()->remove_child(games);
        delete games;
    }
}

TEST_F(MyGamesTest, TheShelfFitsItsColumnsToTheRoom) {
    struct Case {
        double room;
        int columns;
        double width;
    };
    // The expected widths follow from holding 16 px back for the scroll bar and 16 between
    // columns. A room of 1000 leaves 984, and (984 - 32) / 3 gives 317. At 1300 the same sum gives
    // 417, so the width stops at 360. At 916 three columns would get 289 each, which is too
    // narrow, so two take (900 - 16) / 2 = 442. One column takes all that is left, even a narrow
    // 284.
    for (const Case& c : {Case{1000, 3, 317}, Case{1300, 3, 360}, Case{916, 2, 442}, Case{600, 1, 584},
                          Case{300, 1, 284}}) {
        auto [columns, width] = MyGames::columns_for(c.room - MyGames::SCROLL_BAR_ROOM, 16);
        EXPECT_EQ(columns, c.columns) << c.room;
        EXPECT_EQ(width, c.width) << c.room;
    }
    // On screen: every card, the new-game card too, takes the width.
    for (int i = 0; i < 4; ++i) GameLibrary::save(*one_rule_game("Game " + std::to_string(i)));
    show();
    // The scroll area is resized directly, with the window left alone, so the same rooms as in the
    // table above can be tried on a live shelf.
    games->scroll()->set_size(QSizeF(1000, 500));
    frames(2);
    EXPECT_EQ(games->shelf()->columns(), 3);
    for (Control* card : games->shelf()->children()) EXPECT_EQ(card->size().width(), 317);
    games->scroll()->set_size(QSizeF(916, 500));
    frames(2);
    EXPECT_EQ(games->shelf()->columns(), 2);
    for (Control* card : games->shelf()->children()) EXPECT_EQ(card->size().width(), 442);
}

TEST_F(MyGamesTest, DeleteActsOnTheSecondPressOfOneShowing) {
    std::string path = GameLibrary::save(*one_rule_game("Doomed"));
    show();
    StyledButton* del = MyGames::button_on(games->cards()[0], "Delete");
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->toolTip().toStdString(), "Click twice to delete this game.");
    // The first press changes the caption, the colour and the font size, and the file has to be
    // there still.
    press_on(del);
    EXPECT_EQ(del->Button::text(), "Sure? Click again");
    EXPECT_EQ(del->meta(TableSkin::DRESSED_IN).value<QColor>(), MyGames::SURE_COLOR);
    EXPECT_EQ(del->font_size(), 15);
    EXPECT_TRUE(fs::exists(path));
    // Shown again, the button is new and asks again.
    games->refresh();
    frames(2);
    del = MyGames::button_on(games->cards()[0], "Delete");
    ASSERT_NE(del, nullptr);
    // This press has to count as a first one. If the armed state outlived the refresh, the file
    // would be gone here.
    press_on(del);
    EXPECT_TRUE(fs::exists(path));
    // Found by its new caption, which also proves that the button is armed before the press that
    // deletes.
    press_on(MyGames::button_on(games->cards()[0], "Sure? Click again"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(games->cards().empty());
    EXPECT_EQ(games->note()->text(), "No saved games");
}

// "Sure? Click again" is wider than "Delete": the card keeps its width on
// the shelf (it grew past its column and the scroll area cut "Copy link"
// off), every button stays whole inside it and still presses, at both sizes
// (three columns and two) in both looks.
TEST_F(MyGamesTest, AnArmedDeleteKeepsItsCardsWidthAndEveryButtonInside) {
    // Four games and the new-game card fill more than one row at either column count, so cards at
    // the end of a row and below the first row are covered too.
    for (int i = 0; i < 4; ++i) GameLibrary::save(*one_rule_game("Game " + std::to_string(i)));
    for (const char* key : {"neon_cafe", "classic"})
        for (QSize size : {QSize(1280, 720), QSize(960, 560)}) {
            SCOPED_TRACE(std::string(key) + " at " + std::to_string(size.width()));
            window.resize(size);
            window.set_fit(size, std::nullopt);
            QApplication::processEvents();
            show(TableSkin::load_look(key));
            EXPECT_EQ(games->shelf()->columns(), size.width() == 1280 ? 3 : 2);
            auto cards = games->cards();
            ASSERT_EQ(cards.size(), 4u);
            for (Control* card : cards) {
                // Measured before the press, to be compared once the longer caption is in place.
                double width = card->size().width();
                StyledButton* del = MyGames::button_on(card, "Delete");
                ASSERT_NE(del, nullptr);
                // The wheel brings a card below the shelf's bottom into sight.
                QRectF seen = games->scroll()->mapRectToScene(games->scroll()->rect());
                // Turns the wheel until the whole Delete button lies inside the visible part of
                // the shelf. The limit of 20 turns keeps a shelf that won't scroll from hanging
                // the test; the check on the caption then fails instead.
                for (int turn = 0; turn < 20 && !seen.contains(del->mapRectToScene(del->rect())); ++turn) {
                    send_wheel(window, window.mapFromScene(seen.center()));
                    frames(1);
                }
                press_on(del);
                frames(2);
                ASSERT_EQ(del->Button::text(), "Sure? Click again");
                EXPECT_EQ(card->size().width(), width);
                // Taken after the press, since scrolling has moved the card and the caption may
                // have changed the layout.
                QRectF inside = card->mapRectToScene(card->rect());
                for (const char* words : {"▶ Play", "Sure? Click again", "Copy link"}) {
                    StyledButton* b = MyGames::button_on(card, words);
                    ASSERT_NE(b, nullptr) << words;
                    EXPECT_TRUE(inside.contains(b->mapRectToScene(b->rect()))) << words << " leaves its card";
                }
            }
            EXPECT_TRUE(testing::layout_clean(window));
            // The armed button still deletes on its second press.
            std::string path = cards.back()->meta(MyGames::PATH).toString().toStdString();
            // The path was read from the card beforehand, because a delete rebuilds the shelf and
            // the old card may no longer be there to ask.
            press_on(MyGames::button_on(cards.back(), "Sure? Click again"));
            EXPECT_FALSE(fs::exists(path));
            // Brings the library back to four games, which the next round counts on.
            GameLibrary::save(*one_rule_game("Game again"));
            tree.root()->remove_child(games);
            delete games;
            games = nullptr;
            frames(1);
        }
}

TEST_F(MyGamesTest, CopyLinkPaysOnceADayAndConfirmsForTwoSeconds) {
    auto hearts = template_game("Hearts");
    std::string path = GameLibrary::save(*hearts);
    show();
    // Looks the button up anew at each call and gives null while it shows another caption, so it
    // also tells when the caption is back.
    auto copy = [&] { return MyGames::button_on(games->card_of(path), "Copy link"); };
    // Counts the money pops now on screen: each is a child of the layer they are drawn in.
    auto pops = [&] { return tree.layer(MoneyPop::DEPTH)->children().size(); };
    press_on(copy());
    EXPECT_EQ(LinkBox::clipboard(), link_of(*hearts));
    EXPECT_EQ(pops(), 1u);
    EXPECT_EQ(Collection::points(), 10);
    StyledButton* copied = MyGames::button_on(games->card_of(path), "✓ Copied");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->meta(TableSkin::DRESSED_IN).value<QColor>(), neon()->ready_color);
    // The caption comes back after two real seconds, also while paused.
    tree.set_paused(true);
    // A tenth of a second beyond the limit, so the caption has surely turned back. The tree is
    // paused meanwhile, which would hold up a timer that runs on game time.
    run(MyGames::COPIED_SECONDS + 0.1);
    tree.set_paused(false);
    // It is the same button with its old words, not a new card, so the colour and the font size
    // have to be put back as well.
    ASSERT_EQ(copy(), copied);
    EXPECT_EQ(copied->meta(TableSkin::DRESSED_IN).value<QColor>(), neon()->table_color);
    EXPECT_EQ(copied->font_size(), 15);
    // Gives the first money pop time to finish and leave its layer. Without this, the count of
    // zero below could not tell an old pop from a new one.
    run(2);
    // A second copy the same day: the caption, no money.
    press_on(copy());
    EXPECT_EQ(pops(), 0u);
    EXPECT_EQ(Collection::points(), 10);
    EXPECT_NE(MyGames::button_on(games->card_of(path), "✓ Copied"), nullptr);
}

// Each case spoils one thing, presses Copy link and expects a message with its reason, no
// confirmation on the button and no points.
TEST_F(MyGamesTest, CopyLinkThatCantBeDoneSaysWhyAndPaysNothing) {
    auto hearts = template_game("Hearts");
    std::string path = GameLibrary::save(*hearts);
    show();
    struct Case {
        std::function<void()> spoil;
        std::string heading;
        std::string words;
    };
    // The damaged file has to come last: the two switches are put back after each round, but the
    // file stays broken, and the checks after the loop rely on that.
    const Case cases[] = {
        {[] { no_clipboard_for_checks = true; }, "Couldn't copy the link", "Nothing was copied. Try Copy link again."},
        {[] { LinkBox::copy_refused = true; }, "Couldn't copy the link", "Nothing was copied. Try Copy link again."},
        {[&] { std::ofstream(path, std::ios::trunc) << "[resource]\nsetup = ["; }, "Can't open this game",
         GameLibrary::open_game("/no/such/game.vlres").error},
    };
    for (const Case& c : cases) {
        c.spoil();
        press_on(MyGames::button_on(games->card_of(path), "Copy link"));
        EXPECT_TRUE(box()->isVisible());
        EXPECT_EQ(box()->title()->text(), c.heading);
        // Compares just the beginning, as long as the expected words are, so the box may add more
        // after them.
        EXPECT_EQ(box()->about()->text().substr(0, c.words.size()), c.words);
        EXPECT_EQ(MyGames::button_on(games->card_of(path), "✓ Copied"), nullptr);
        EXPECT_EQ(Collection::points(), 0);
        press_on(box_button("OK"));
        no_clipboard_for_checks = false;
        LinkBox::copy_refused = false;
    }
    // Play and open say the same of a game that no longer opens.
    Heard<const std::string&> play(games, &MyGames::play_requested);
    Heard<const std::string&> open(games, &MyGames::open_requested);
    // The card is still on the shelf, because nothing has refreshed it since its file was damaged.
    // The press has to read the file again and find out.
    press_on(MyGames::button_on(games->card_of(path), "▶ Play"));
    EXPECT_EQ(box()->title()->text(), "Can't open this game");
    press_on(box_button("OK"));
    press_on(games->card_of(path)->find_child("Name", true));
    EXPECT_TRUE(box()->isVisible());
    // The sum is zero only if neither signal was sent, so a broken game never gets as far as the
    // table or the editor.
    EXPECT_EQ(play.count() + open.count(), 0);
}

TEST_F(MyGamesTest, AGameTooLongForALinkSaysSo) {
    auto big = template_game("Hearts");
    // Letters that don't compress: the link would pass its 1,900 characters.
    Rng dice(7);
    big->description.clear();
    // A random letter out of 26 carries about 4.7 bits, so 4,000 of them need some 2,350 bytes
    // however well they are packed, which is already past 1,900. The generator starts from a fixed
    // seed, so each run makes the same text.
    for (int i = 0; i < 4000; ++i) big->description += char('a' + dice.index(26));
    std::string path = GameLibrary::save(*big);
    // Makes sure that the game really is too long before the screen is asked. If the limit grew,
    // the test would stop here and not fail on a heading further down.
    ASSERT_EQ(ShareLink::encode(*big).link, "");
    show();
    press_on(MyGames::button_on(games->card_of(path), "Copy link"));
    EXPECT_EQ(box()->title()->text(), "No link for this one");
    EXPECT_EQ(box()->about()->text(), ShareLink::encode(*big).error);
}

// The cases cover one and several newer games, with and without readable ones beside them, because
// the sentence changes with each: "1 more was" follows a count, while "2 saved games were" stands
// alone.
TEST_F(MyGamesTest, GamesOfANewerVelloranAreCountedInTheNote) {
    struct Case {
        int saved;
        int newer;
        PlayOnly::Build build;
        std::string note;
        bool update;
    };
    const Case cases[] = {
        {2, 1, {false, false, "Linux"}, "2 saved games. 1 more was made with a newer Velloran. Update Velloran to open it.",
         true},
        {0, 2, {false, false, "Linux"}, "2 saved games were made with a newer Velloran. Update Velloran to open them.",
         true},
        {0, 1, {false, true, "Android"}, "1 saved game was made with a newer Velloran. Update the app to open it.", false},
        // The browser shows no count, so the sentence says what it speaks of.
        {2, 1, {true, false, "Web"},
         "1 saved game was made with a newer Velloran. Refresh this page to update, then try again.", false},
        {1, 3, {true, false, "Web"},
         "3 saved games were made with a newer Velloran. Refresh this page to update, then try again.", false},
    };
    for (const Case& c : cases) {
        // The rounds share one library folder, so it is emptied first. Games left over from the
        // round before would be counted again.
        fs::remove_all(GameLibrary::folder());
        for (int i = 0; i < c.saved; ++i) GameLibrary::save(*one_rule_game("Mine " + std::to_string(i)));
        for (int i = 0; i < c.newer; ++i) save_too_new("later_" + std::to_string(i));
        PlayOnly::ForChecks build(c.build);
        show();
        EXPECT_EQ(games->note()->text(), c.note);
        // The button in the header goes with the builds whose sentence says to update Velloran
        // itself. In the browser and on Android the words name another way, and there is no
        // button.
        EXPECT_EQ(games->header()->find_child("Update") != nullptr, c.update) << c.note;
        tree.root()->remove_child(games);
        delete games;
    }
}

TEST_F(MyGamesTest, ThreeHundredGamesAndThreeUnreadableOnesAllStandOnTheShelf) {
    // Each save is checked, so a failed write shows up here and not as a wrong number of cards
    // later.
    for (int i = 0; i < 300; ++i) ASSERT_NE(GameLibrary::save(*one_rule_game("Game " + std::to_string(i))), "");
    for (int i = 0; i < 3; ++i)
        std::ofstream(GameLibrary::folder() + "/broken_" + std::to_string(i) + ".vlres") << "[resource]\nsetup = [";
    show();
    EXPECT_EQ(games->note()->text(), "300 saved games");
    auto cards = games->cards();
    // Broken files get a card too, so 300 and 3 make 303, while the note above counts just the
    // ones that open.
    ASSERT_EQ(cards.size(), 303u);
    int unreadable = 0;
    for (StyledPanel* card : cards) {
        if (!card->meta("unreadable", false).toBool()) continue;
        ++unreadable;
        auto* why = dynamic_cast<TextLabel*>(card->find_child("Description", true));
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(why->text().rfind(GameLibrary::COULDNT_OPEN, 0), 0u) << why->text();
        // A game that can't be read offers nothing but its removal: there is nothing to play and
        // nothing to make a link from.
        EXPECT_EQ(words_of(card), std::vector<std::string>{"Delete"});
    }
    EXPECT_EQ(unreadable, 3);
    // The shelf scrolls to its last card.
    games->scroll()->set_scroll_value(1e9);
    EXPECT_GT(games->scroll()->scroll_value(), 0);
}

TEST_F(MyGamesTest, AnImportPopsItsMoneyAboveTheImportedCard) {
    // A game is there already, so the pop has to find the imported card among others.
    GameLibrary::save(*one_rule_game("Mine"));
    show();
    auto whist = template_game("Whist");
    box()->open_paste(link_of(*whist));
    frames(2);
    press_on(box_button("Add"));
    std::string path = GameLibrary::named("Whist").path;
    // Looked up after Add, because the card doesn't exist until the import has saved the game and
    // the shelf has been filled again.
    StyledPanel* card = games->card_of(path);
    ASSERT_NE(card, nullptr);
    Control* layer = tree.layer(MoneyPop::DEPTH);
    ASSERT_EQ(layer->children().size(), 1u);
    auto lines = layer->children()[0]->children();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(static_cast<TextLabel*>(lines[0])->text(), "Added a game from a link or file +15");
    // The pop's line is centred on the card, give or take a pixel for rounding.
    EXPECT_NEAR(lines[0]->rect_in_parent().center().x(), MoneyPop::screen_rect(card).center().x(), 1);
}

TEST_F(MyGamesTest, TheDetailsPageOfTheTouchBuilds) {
    PlayOnly::ForChecks phone(PlayOnly::Build{false, true, "Android"});
    std::string path = GameLibrary::save(*template_game("Hearts"));
    show();
    // Both listeners are set up before the page opens, because its opening and closing are told
    // through the same signal with true and then false.
    Heard<bool> covered(games, &MyGames::covered);
    Heard<> menu(games, &MyGames::menu_requested);
    press_on(MyGames::button_on(games->cards()[0], "Details"));
    ASSERT_NE(games->details(), nullptr);
    EXPECT_EQ(games->details()->name(), "GameDetails");
    ASSERT_EQ(covered.count(), 1);
    EXPECT_TRUE(std::get<0>(covered.calls[0]));
    EXPECT_TRUE(logged("my games", "Opened Hearts's page"));
    Control* page = games->details()->find_child("Page");
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page->size().width(), MyGames::DETAILS_WIDTH);
    Control* words = page->find_child("Words", true);
    ASSERT_NE(words, nullptr);
    // A long description must not push the buttons off the page, so the words have a greatest
    // height.
    EXPECT_LE(words->size().height(), MyGames::DETAILS_MOST_WORDS);
    // Play is twice as wide as each other button, all 72 px tall.
    StyledButton* play = MyGames::button_on(page, "▶ Play");
    StyledButton* back = MyGames::button_on(page, "‹ Back");
    StyledButton* copy = MyGames::button_on(page, "Copy link");
    ASSERT_TRUE(play && back && copy);
    // Two pixels of play, since dividing the row's width into shares can round either way.
    EXPECT_NEAR(play->size().width(), 2 * back->size().width(), 2);
    EXPECT_EQ(play->size().height(), 72);

    press_on(copy);
    EXPECT_EQ(copy->Button::text(), "✓ Copied");
    // Buttons on this page use a larger font than those on the cards, 18 against 15. The size is
    // checked both after the copy and after the caption returns, so a reset to the card's size
    // would show.
    EXPECT_EQ(copy->font_size(), 18);
    EXPECT_NE(games->details(), nullptr);
    run(MyGames::COPIED_SECONDS + 0.1);
    EXPECT_EQ(copy->Button::text(), "Copy link");
    EXPECT_EQ(copy->font_size(), 18);

    // Escape closes the page only; the next one asks for the menu.
    press(Qt::Key_Escape);
    frames(1);
    EXPECT_EQ(games->details(), nullptr);
    // The page takes the first Escape for itself. If it let the key through, the menu would be
    // asked for at the same time.
    EXPECT_EQ(menu.count(), 0);
    ASSERT_EQ(covered.count(), 2);
    EXPECT_FALSE(std::get<0>(covered.calls[1]));
    press(Qt::Key_Escape);
    EXPECT_EQ(menu.count(), 1);

    // A release on the dim outside the page closes it; Play plays.
    press_on(MyGames::button_on(games->cards()[0], "Details"));
    // This point is near the lower left corner of the 1280 x 720 window, well away from the page
    // in the middle.
    testing::click(window, QPointF(20, 700));
    frames(1);
    EXPECT_EQ(games->details(), nullptr);
    press_on(MyGames::button_on(games->cards()[0], "Details"));
    Heard<const std::string&> played(games, &MyGames::play_requested);
    press_on(MyGames::button_on(games->details(), "▶ Play"));
    // Playing closes the page first and passes on the same path as Play on the card, so nothing
    // stays open over the screen.
    EXPECT_EQ(games->details(), nullptr);
    ASSERT_EQ(played.count(), 1);
    EXPECT_EQ(std::get<0>(played.calls[0]), path);
}

// The wheel over a card, or a button on it, scrolls the shelf.
TEST_F(MyGamesTest, TheWheelOverACardOrItsButtonsScrollsTheShelf) {
    // Enough cards to run past the shelf's bottom, which the check after show() confirms: with
    // nothing to scroll, the wheel could prove nothing.
    for (int i = 0; i < 12; ++i) ASSERT_NE(GameLibrary::save(*one_rule_game("Game " + std::to_string(i))), "");
    show();
    ASSERT_GT(games->scroll()->most_scroll(), 0);
    StyledPanel* card = games->cards().front();
    send_wheel(window, middle_of(card));
    // Kept as the starting point for the second turn, which has to move the shelf further and not
    // just find it already moved.
    double after_card = games->scroll()->scroll_value();
    EXPECT_GT(after_card, 0) << "over a card";
    Button* button = nullptr;
    // Walks the card's tree with a stack until it meets a visible button. Any button will do, so
    // the order doesn't matter, but a hidden one has no place on screen to point at.
    std::vector<Control*> todo{card};
    while (!todo.empty() && !button) {
        Control* k = todo.back();
        todo.pop_back();
        if (auto* b = qobject_cast<Button*>(k); b && b->isVisible()) button = b;
        for (Control* kid : k->children()) todo.push_back(kid);
    }
    ASSERT_TRUE(button) << "a card shows buttons";
    send_wheel(window, middle_of(button));
    EXPECT_GT(games->scroll()->scroll_value(), after_card) << "over a card's button";
}

}  // namespace
}  // namespace velloran
