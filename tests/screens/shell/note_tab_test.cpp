// The note tab stands over every screen in the top left corner: at the
// playtest table it lies on no seat's box, for two to six seats, with the
// rulebook shut and open (on the short screen the left seat rises into the
// top row), at both screen sizes and in both looks.
#include <sstream>

#include "engine/blocks/setup_blocks.h"
#include "engine/text_util.h"
#include "kit/notes/note_sender.h"
#include "kit/notes/playtest_notes.h"
#include "screens/editor/rules_editor.h"
#include "screens/shell/main_scene_fixture.h"

namespace velloran::testing {
namespace {

QRectF scene_rect(const Control* c) { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }

bool shown(const Control* c) { return c && c->is_visible_in_tree() && c->size().width() > 0; }

std::shared_ptr<Ruleset> game_for(int seats) {
    if (seats == 2) return two_card_rules();
    auto rules = template_named("Hearts");
    for (auto& b : rules->setup) {
        if (auto* p = dynamic_cast<PlayersBlock*>(b.get())) p->set("players", seats);
        if (auto* d = dynamic_cast<DealBlock*>(b.get())) d->set("hand_size", 52 / seats > 13 ? 13 : 52 / seats);
    }
    return rules;
}

class NoteTabAtTheTable : public MainSceneTest, public ::testing::WithParamInterface<Seen> {
protected:
    // Every seat box the tab lies on, with how much of it.
    std::vector<std::string> seats_under(const Control* tab) {
        std::vector<std::pair<std::string, const Control*>> boxes;
        for (const auto& [seat, view] : table->seat_views()) boxes.push_back({"seat " + std::to_string(seat), view.box});
        boxes.push_back({"the computer's box", table->find_child("AIPanel")});
        boxes.push_back({"your box", table->find_child("PlayerPanel")});
        std::vector<std::string> out;
        QRectF t = scene_rect(tab);
        for (const auto& [what, box] : boxes) {
            if (!shown(box)) continue;
            QRectF both = t.intersected(scene_rect(box));
            if (both.isEmpty()) continue;
            std::ostringstream s;
            s << "the tab lies on " << what << ": " << both.width() << "x" << both.height() << " px at " << both.x()
              << "," << both.y();
            out.push_back(s.str());
        }
        return out;
    }
};

TEST_P(NoteTabAtTheTable, TheTabLiesOnNoSeatWithTheBookShutOrOpen) {
    for (int seats = 2; seats <= 6; ++seats) {
        SCOPED_TRACE(std::to_string(seats) + " seats");
        start(GetParam().look, GetParam().size);
        ASSERT_NE(main->notes(), nullptr);
        main->open_game(GameLibrary::save(*game_for(seats)));
        ASSERT_TRUE(main->editor()->isVisible());
        ASSERT_TRUE(press(main->editor()->playtest_button));
        table = main->table();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(run_until([&] { return table->awaits_you() && table->is_settled(); }));
        Control* tab = main->notes()->tab();
        ASSERT_TRUE(shown(tab));
        LayoutOptions clear;
        clear.clear_of = {tab};
        for (bool open : {false, true}) {
            SCOPED_TRACE(open ? "rulebook open" : "rulebook shut");
            if (open) {
                ASSERT_TRUE(press(table->find_child("RulebookButton", true)));
            }
            step(1.0);
            std::vector<std::string> found = seats_under(tab);
            for (const auto& p : layout_problems(window, clear)) found.push_back(p);
            EXPECT_TRUE(found.empty()) << text::join(found, "\n  ");
        }
        close_main();
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, NoteTabAtTheTable,
                         ::testing::ValuesIn(EVERY_LOOK_AND_SIZE),
                         [](const auto& info) { return seen_name(info.param); });

}  // namespace
}  // namespace velloran::testing
