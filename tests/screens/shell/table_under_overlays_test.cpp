// The table under the overlays that dim it: a computer's card stopped in its
// flight and the feed's newest line darken just as the table around them does,
// in the window's own small repaints as in a whole redraw, in both looks and at
// both screen sizes.
#include <QScreen>

#include <functional>
#include <string>
#include <vector>

#include "screens/desk/desk.h"
#include "screens/desk/desk_panel.h"
#include "screens/shell/game_menu.h"
#include "screens/shell/main.h"
#include "screens/shell/settings_panel.h"
#include "screens/table/card_picture.h"
#include "screens/shell/main_scene_fixture.h"

namespace velloran::testing {
namespace {

class TableUnderOverlays : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        // Cards fly here: the checks catch one in the air.
        VelloranSettings::set_setting(VelloranSettings::MOTION, true);
    }
    // Hearts from its template at a screen size, in a look, cards moving.
    void play_hearts(const char* look, const char* screen_size) {
        VelloranSettings::set_setting(VelloranSettings::SCREEN_SIZE, screen_size);
        main = new Main(TableSkin::load_look(look));
        main->close_app = [] {};
        tree.root()->add_child(main);
        Motion::enabled = true;
        painted_frame();
        main->play_game(GameLibrary::save(*template_named("Hearts")));
        table = main->table();
    }
    // A frame, then the window paints what changed, as it does between frames.
    void painted_frame() {
        frame();
        QApplication::processEvents();
    }
    void painted_run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) painted_frame();
    }
    // What the window shows: the pixels its repaints left, not a fresh drawing.
    QImage shown() {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage whole_redraw() { return window.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect on_window(const Control* c) {
        return window.mapFromScene(c->mapRectToScene(c->rect())).boundingRect() & window.viewport()->rect();
    }
    // A computer's card in flight that lies clear of the given places.
    CardPicture* flying_clear_of(const std::vector<QRect>& places) {
        if (!table || table->flights_in_air() == 0) return nullptr;
        const auto& plays = table->game()->state.plays;
        if (table->game()->state.phase != "tricks" || plays.empty() || plays.back().seat == TableScreen::YOU)
            return nullptr;
        // Wherever the flights are drawn.
        for (Control* c : tree.all_controls()) {
            auto* g = qobject_cast<CardPicture*>(c);
            if (!g || !g->isVisible() || g->is_queued_for_deletion() || g->parent_control()->name() != "Flights")
                continue;
            QRect r = on_window(g);
            if (r.width() > 20 && r.height() > 20 && !meets_any(places, r)) return g;
        }
        return nullptr;
    }
    static bool meets_any(const std::vector<QRect>& rects, QRect r) {
        for (const QRect& o : rects)
            if (o.intersects(r)) return true;
        return false;
    }
    Control* newest_feed_line() {
        Control* newest = nullptr;
        for (Control* k : table->feed()->children())
            if (k->name() == "Line" && k->isVisible() && !k->is_queued_for_deletion()) newest = k;
        return newest;
    }
    // Where an overlay draws things of its own: every shown control of its
    // layer smaller than the window (its shade fills the window).
    std::vector<QRect> own_things(int depth) {
        std::vector<QRect> out;
        std::function<void(Control*)> walk = [&](Control* c) {
            if (!c->isVisible()) return;
            QRect r = on_window(c);
            if (!r.isEmpty() && r != window.viewport()->rect()) out.push_back(r.adjusted(-10, -10, 10, 10));
            for (Control* k : c->children()) walk(k);
        };
        for (Control* k : tree.layer(depth)->children()) walk(k);
        if (DeskPanel* desk = main->desk(); desk && desk->is_open())
            for (const QRectF& cell : desk->lit_cells())
                out.push_back(window.mapFromScene(desk->mapRectToScene(Desk::space_on(cell, desk->size())))
                                  .boundingRect()
                                  .adjusted(-2, -2, 2, 2));
        return out;
    }
    static bool in_any(const std::vector<QRect>& rects, QPoint p) {
        for (const QRect& r : rects)
            if (r.contains(p)) return true;
        return false;
    }
    // A thing's pixels under an overlay against the same table bare: each is
    // darkened as the table in a band around it is (the band's mean ratio per
    // channel), within a few steps. Pixels under the overlay's own things
    // are left out; the thing must show enough to judge.
    void expect_dimmed_like_around(const QImage& bare, const QImage& after, QRect thing, const std::vector<QRect>& own,
                                   const std::string& what) {
        SCOPED_TRACE(what);
        QRect band = thing.adjusted(-14, -14, 14, 14) & after.rect();
        double sum_bare[3] = {0, 0, 0}, sum_after[3] = {0, 0, 0};
        int band_pixels = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                QPoint p(x, y);
                if (thing.adjusted(-2, -2, 2, 2).contains(p) || in_any(own, p)) continue;
                QRgb b = bare.pixel(p), a = after.pixel(p);
                if (std::max({qRed(b), qGreen(b), qBlue(b)}) < 24) continue;
                sum_bare[0] += qRed(b), sum_bare[1] += qGreen(b), sum_bare[2] += qBlue(b);
                sum_after[0] += qRed(a), sum_after[1] += qGreen(a), sum_after[2] += qBlue(a);
                ++band_pixels;
            }
        ASSERT_GT(band_pixels, 200) << "too little of the table shows around it";
        double ratio[3];
        for (int c = 0; c < 3; ++c) ratio[c] = sum_after[c] / sum_bare[c];
        EXPECT_LT(ratio[1], 0.8) << "the table around it is not dimmed";
        int judged = 0, off = 0;
        QString first_off;
        for (int y = thing.top(); y <= thing.bottom(); ++y)
            for (int x = thing.left(); x <= thing.right(); ++x) {
                QPoint p(x, y);
                if (in_any(own, p)) continue;
                QRgb b = bare.pixel(p), a = after.pixel(p);
                int want[3] = {qRed(b), qGreen(b), qBlue(b)}, got[3] = {qRed(a), qGreen(a), qBlue(a)};
                ++judged;
                bool wrong = false;
                for (int c = 0; c < 3; ++c) wrong = wrong || std::abs(got[c] - want[c] * ratio[c]) > 6;
                if (wrong && !off++)
                    first_off = QString("(%1,%2): %3 bare, %4 under the overlay").arg(x).arg(y).arg(b, 6, 16).arg(a, 6, 16);
            }
        EXPECT_GT(judged, thing.width() * thing.height() / 2) << "the overlay hides most of it";
        EXPECT_EQ(off, 0) << "pixels not dimmed like the table around them, first at " << first_off.toStdString()
                          << "; the band's ratio " << ratio[0] << " " << ratio[1] << " " << ratio[2];
    }
    // Around the overlay's own things (the table under its shade), the
    // window's repaints left what a whole redraw draws, give or take the
    // rounding of kept translucent drawings.
    void expect_as_a_whole_redraw(const QImage& shown_now, const QImage& redrawn, const std::vector<QRect>& own) {
        int off = 0;
        QPoint first;
        for (int y = 0; y < shown_now.height(); ++y)
            for (int x = 0; x < shown_now.width(); ++x) {
                QRgb a = shown_now.pixel(x, y), b = redrawn.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                    std::abs(qBlue(a) - qBlue(b)) > 2)
                    if (!in_any(own, QPoint(x, y)) && !off++) first = QPoint(x, y);
            }
        EXPECT_EQ(off, 0) << "pixels the repaints left unlike a whole redraw, first at " << first.x() << ","
                          << first.y();
    }
    StyledButton* menu_entry(const std::string& words) {
        for (StyledButton* b : main->menu()->buttons())
            if (b->Button::text() == words) return b;
        return nullptr;
    }
    void press_escape() {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &up);
    }
};

struct Overlay {
    enum Kind { MENU, SETTINGS, DESK } kind;
    int depth;
};

TEST_F(TableUnderOverlays, AFlyingCardAndTheNewestFeedLineDimWithTheTable) {
    const Overlay menu{Overlay::MENU, GameMenu::DEPTH}, settings{Overlay::SETTINGS, SettingsPanel::DEPTH},
        desk{Overlay::DESK, DeskPanel::DEPTH};
    const char* names[] = {"the table menu", "settings from the table menu", "your desk"};
    struct Seen {
        Overlay overlay;
        bool feed;  // the feed's newest line shows beside it (not under its box or its lit cells)
    };
    struct Case {
        const char* look;
        const char* screen_size;
        std::vector<Seen> overlays;
    };
    const Case cases[] = {
        {"neon_cafe", "normal", {{menu, true}, {settings, true}, {desk, false}}},
        {"neon_cafe", "bigger", {{menu, true}, {settings, false}, {desk, false}}},
        {"classic", "normal", {{menu, true}, {settings, true}, {desk, false}}},
        {"classic", "bigger", {{menu, true}, {settings, false}, {desk, false}}},
    };
    // Opens an overlay as a player does: Escape, then the menu's entry; the
    // window paints every frame, or only at the end.
    auto open = [&](Overlay o, bool painting) {
        auto run = [&](double seconds) {
            if (painting) painted_run(seconds);
            else step(seconds);
        };
        press_escape();
        ASSERT_TRUE(main->menu()->is_open());
        if (o.kind != Overlay::MENU) {
            run(0.3);
            const char* entry = o.kind == Overlay::SETTINGS ? "⚙ Settings" : "Your desk";
            ASSERT_NE(menu_entry(entry), nullptr) << "the menu offers no " << entry;
            ASSERT_TRUE(press(menu_entry(entry)));
            ASSERT_TRUE(o.kind == Overlay::SETTINGS ? main->settings()->is_open() : main->desk()->is_open());
        }
        run(0.4);
        QApplication::processEvents();
        ASSERT_TRUE(tree.is_paused());
    };
    // Escape, one step a press, back to the game.
    auto close = [&] {
        for (int press = 0; press < 4 && tree.is_paused(); ++press) {
            press_escape();
            step(0.25);
        }
        ASSERT_FALSE(tree.is_paused());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.look) + ", screen size " + c.screen_size);
        play_hearts(c.look, c.screen_size);
        ASSERT_NE(table, nullptr);
        for (const Seen& seen : c.overlays) {
            const Overlay o = seen.overlay;
            SCOPED_TRACE(names[o.kind]);
            // Where the overlay draws its own things, so the card is caught clear of them.
            open(o, false);
            const std::vector<QRect> own = own_things(o.depth);
            close();
            CardPicture* flying = nullptr;
            ASSERT_TRUE(run_until([&] {
                if ((flying = flying_clear_of(own))) return true;
                if (table->awaits_you()) play_your_turn();
                return false;
            }, 120));
            // The window paints this frame, then the key comes before the next.
            QApplication::processEvents();
            const QRect card = on_window(flying);
            Control* line = newest_feed_line();
            ASSERT_NE(line, nullptr);
            const QRect line_rect = on_window(line);
            if (seen.feed) { ASSERT_FALSE(meets_any(own, line_rect)) << "the overlay covers the feed's newest line"; }
            QPointer<CardPicture> stopped = flying;
            open(o, true);
            // The game stands still under the overlay: the card hangs where it was.
            ASSERT_TRUE(stopped && stopped->isVisible()) << "the card landed while the overlay was open";
            EXPECT_EQ(on_window(stopped), card) << "the card flew on while the overlay was open";
            // What the overlay draws now (the desk lights the cells free at this moment).
            std::vector<QRect> own_now = own_things(o.depth);
            const QImage after = shown();
            expect_as_a_whole_redraw(after, whole_redraw(), own_now);
            // The same stopped table without the overlay.
            tree.layer(o.depth)->setVisible(false);
            const QImage bare = whole_redraw();
            tree.layer(o.depth)->setVisible(true);
            expect_dimmed_like_around(bare, after, card, own_now, "the flying card");
            if (seen.feed) expect_dimmed_like_around(bare, after, line_rect, own_now, "the feed's newest line");
            close();
        }
        close_main();
    }
}

}  // namespace
}  // namespace velloran::testing
