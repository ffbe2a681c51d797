// The feed's lines at the café table stand on a backing of their own, so the
// desk's starting things beside the player's seat never show through their
// letters: through a whole hand up to its money line, in both looks and at
// both screen sizes, every live line lies inside the backing, and at every
// point of a line the backing is drawn between it and anything of the desk.
#include <QDir>

#include <sstream>

#include "engine/text_util.h"
#include "kit/look/room_dressing.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/main_scene_fixture.h"

namespace velloran::testing {
namespace {

QRectF scene_rect(const Control* c) { return c->mapRectToScene(QRectF(QPointF(0, 0), c->size())); }

class FeedBacking : public MainSceneTest, public ::testing::WithParamInterface<Seen> {
protected:
    std::vector<TextLabel*> live_lines() {
        std::vector<TextLabel*> out;
        for (Control* k : table->feed()->children())
            if (auto* line = qobject_cast<TextLabel*>(k); line && line->name() == "Line" &&
                                                          !line->is_queued_for_deletion() && line->isVisible() &&
                                                          line->own_opacity() > 0.05)
                out.push_back(line);
        return out;
    }
    // Whatever of the lines' is wrong now: a line outside the backing, or a
    // point of a line where a desk thing is drawn above the backing (or with
    // no backing there at all).
    std::vector<std::string> faults(Control* props) {
        std::vector<std::string> out;
        StyledPanel* backing = table->feed()->backing();
        for (TextLabel* line : live_lines()) {
            std::string what = "line \"" + line->text() + "\"";
            if (!backing || !backing->is_visible_in_tree()) {
                out.push_back(what + " shows with no backing");
                continue;
            }
            QRectF r = scene_rect(line);
            if (!scene_rect(backing).adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) {
                std::ostringstream s;
                s << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                  << " leaves its backing at " << scene_rect(backing).x() << "," << scene_rect(backing).y() << " "
                  << scene_rect(backing).width() << "x" << scene_rect(backing).height();
                out.push_back(s.str());
            }
            if (backing->own_opacity() + 1e-6 < line->own_opacity()) out.push_back(what + " shows over a fainter backing");
            for (double fx : {0.02, 0.25, 0.5, 0.75, 0.98}) {
                QPoint at = window.mapFromScene(r.left() + r.width() * fx, r.center().y());
                for (QGraphicsItem* item : window.items(at)) {
                    if (item == backing) break;
                    if (props && props->isAncestorOf(item)) {
                        out.push_back(what + " has a desk thing between it and its backing at x " +
                                      std::to_string(at.x()));
                        break;
                    }
                }
            }
        }
        return out;
    }
};

TEST_P(FeedBacking, EveryLineOfAHandStandsOnItsBackingAboveTheDesk) {
    start(GetParam().look, GetParam().size);
    main->play_game(GameLibrary::save(*two_card_rules()));
    table = main->table();
    ASSERT_NE(table, nullptr);
    Control* props = RoomDressing::props_layer(main->cafe()->picture());
    ASSERT_NE(props, nullptr);
    size_t most = 0;
    bool money = false;
    std::vector<std::string> found;
    const char* shots = std::getenv("VELLORAN_FEED_SHOTS");
    ASSERT_TRUE(run_until(
        [&] {
            std::vector<TextLabel*> lines = live_lines();
            if (lines.size() > most) {
                most = lines.size();
                if (shots)
                    window.capture().save(QDir(shots).filePath(QString("%1_%2_%3.png")
                                                                   .arg(GetParam().look)
                                                                   .arg(GetParam().size.window.width())
                                                                   .arg(most)));
            }
            for (TextLabel* l : lines) money = money || l->meta(Feed::MONEY_MARK).toBool();
            for (const std::string& f : faults(props))
                if (found.size() < 20) found.push_back(f);
            if (table->result_showing() && table->is_settled() && money) return true;
            play_your_turn();
            return false;
        },
        120));
    EXPECT_TRUE(found.empty()) << text::join(found, "\n  ");
    // The hand's end is seen with its money line and the most lines the feed shows.
    EXPECT_EQ(most, size_t(Feed::MOST_LINES));
    EXPECT_TRUE(layout_clean(window));
    // The backing goes with the lines.
    ASSERT_TRUE(run_until([&] { return live_lines().empty(); }, Feed::QUIET + 2));
    frame();
    EXPECT_FALSE(table->feed()->backing()->is_visible_in_tree());
}

INSTANTIATE_TEST_SUITE_P(Shell, FeedBacking,
                         ::testing::ValuesIn(EVERY_LOOK_AND_SIZE),
                         [](const auto& info) { return seen_name(info.param); });

}  // namespace
}  // namespace velloran::testing
