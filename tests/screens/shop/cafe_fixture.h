#pragma once
// The café's walkable places as Main puts them together: the backdrop, the
// bare table, the shop and the wall, built hidden, with the walk arrows
// leading between them, in a 1280 x 720 window with a private ledger and
// settings. The ledger is written as a player's records would stand.
#include <gtest/gtest.h>

#include <QApplication>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "kit/services/touch.h"
#include "platform/containers.h"
#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "screens/desk/bare_table.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/shell/cafe_place.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/shell_fixture.h"
#include "screens/shell/walk.h"
#include "platform/rich_text.h"
#include "screens/shop/menu_scroll.h"
#include "screens/shop/shop.h"
#include "screens/wall/wall.h"

namespace velloran::testing {

class CafeTest : public ShellTest {
protected:
    CafeView* view = nullptr;
    BareTable* table = nullptr;
    Shop* shop = nullptr;
    Wall* wall = nullptr;
    Walk* walk = nullptr;
    std::shared_ptr<const TableSkin> look;

    void SetUp() override {
        ShellTest::SetUp();
        DeskRoomServices::install();
        DeskRoomServices::use_stamp_stickers();
        DeskItems::forget_props_for_checks();
        Desk::forget_arrangements();
        CafePlace::moment_alone = false;
        Touch::set_by_touch(false);
        Trophies::rung.clear();
        Wall::fired.clear();
        Collection::player_face = [] { return PlayerFace::mine().to_texts(); };
    }
    void TearDown() override {
        unmake();
        CafePlace::moment_alone = true;
        Touch::set_by_touch(false);
        Collection::player_face = nullptr;
        DeskItems::maker = nullptr;
        RoomDressing::use_desk(nullptr);
        ShellTest::TearDown();
    }

    // Builds every place hidden and shows the one of the walk line named.
    void make(std::shared_ptr<const TableSkin> skin, const std::string& at = "shop") {
        look = skin;
        view = new CafeView();
        view->set_skin(look);
        tree.root()->add_child(view);
        table = new BareTable();
        shop = new Shop();
        wall = new Wall();
        for (CafePlace* place : places()) {
            place->setVisible(false);
            place->set_skin(look);
            tree.root()->add_child(place);
        }
        walk = new Walk();
        walk->set_skin(look);
        tree.root()->add_child(walk);
        QObject::connect(walk, &Walk::place_chosen, walk, [this](const std::string& p) { go(p); });
        QObject::connect(wall, &Wall::covered, walk, [this](bool open) { walk->setVisible(!open); });
        frames(2);
        go(at);
    }
    void unmake() {
        for (Control* c : std::vector<Control*>{walk, wall, shop, table, view})
            if (c) {
                tree.root()->remove_child(c);
                delete c;
            }
        walk = nullptr, wall = nullptr, shop = nullptr, table = nullptr, view = nullptr;
        for (int depth : {Shop::ASK_DEPTH, Shop::DAMAGE_DEPTH})
            if (Control* layer = tree.layer(depth))
                for (Control* c : std::vector<Control*>(layer->children())) {
                    layer->remove_child(c);
                    delete c;
                }
    }
    // The program starts again: new places over the same ledger and settings.
    void restart(const std::string& at) {
        auto skin = look;
        unmake();
        make(skin, at);
    }
    std::vector<CafePlace*> places() const { return {table, shop, wall}; }
    CafePlace* place_of(const std::string& id) const {
        for (CafePlace* p : places())
            if (p->walk_place() == id) return p;
        return nullptr;
    }
    // What Main does when the walk arrows choose a place.
    void go(const std::string& id) {
        CafePlace* to = place_of(id);
        for (CafePlace* p : places()) p->setVisible(p == to);
        if (to) {
            view->show_screen(to);
            to->arrive();
        }
        walk->show_place(id);
        run(0.1);
    }
    // Walks there by pressing the arrows, one place at a time.
    void walk_to(const std::string& id) {
        const std::vector<std::string> line = Walk::line();
        for (int guard = 0; guard < 8 && walk->here() != id; ++guard) {
            auto here = std::find(line.begin(), line.end(), walk->here());
            auto there = std::find(line.begin(), line.end(), id);
            ASSERT_TRUE(here != line.end() && there != line.end());
            click_on(there > here ? walk->right() : walk->left());
            run(0.6);
        }
        ASSERT_EQ(walk->here(), id);
    }

    // The ledger: copies owned, money and trophies earned (oldest first).
    static void ledger(const std::map<std::string, int>& counts, int64_t points = 0,
                       const std::vector<TrophyRow>& trophies = {}) {
        ConfigFile file;
        ConfigRecord owned;
        for (const auto& [id, n] : counts) owned.set(id, int64_t(n));
        file.set_value(Collection::SECTION, "counts", owned);
        file.set_value(Collection::SECTION, "points", points);
        ConfigList rows;
        for (const TrophyRow& t : trophies) {
            ConfigRecord row;
            row.set("id", t.id);
            row.set("when", t.when);
            row.set("game", t.game);
            if (t.face) {
                ConfigRecord face;
                for (const auto& [k, v] : *t.face) face.set(k, v);
                row.set("face", face);
            }
            rows.push_back(row);
        }
        file.set_value(Collection::SECTION, "trophies", rows);
        ASSERT_TRUE(file.save(Collection::ledger_path()));
    }
    static std::vector<TrophyRow> rows_of(const std::vector<std::string>& ids) {
        std::vector<TrophyRow> rows;
        for (const std::string& id : ids) rows.push_back({id, "", "", std::nullopt});
        return rows;
    }

    // The window and its layout at another size, as a player's screen.
    void resize_to(QSize size) {
        window.resize(size);
        window.set_fit(size, std::nullopt);
        QApplication::processEvents();
        run(0.1);
    }
    // The shop's tile of that id, scrolled into view as the player would.
    ShopTile* shown_tile(const std::string& id) {
        ShopTile* t = shop->tile(id);
        EXPECT_NE(t, nullptr) << id;
        if (!t) return nullptr;
        double top = t->mapToItem(shop->menu()->list(), QPointF(0, 0)).y();
        shop->menu()->set_scroll_value(top - 10);
        return t;
    }
    // The shop's foot line.
    std::string foot() const { return shop->foot()->plain_text().toStdString(); }

    QPointF at(QPointF scene) const { return window.mapFromScene(scene); }
    void press_at(QPointF scene) { send_mouse(window, QEvent::MouseButtonPress, at(scene)); }
    void move_to(QPointF scene) { send_mouse(window, QEvent::MouseMove, at(scene)); }
    void release_at(QPointF scene) { send_mouse(window, QEvent::MouseButtonRelease, at(scene)); }
    void click_at(QPointF scene) { click(window, at(scene)); }
    static QPointF middle_in_scene(const Control* c) { return c->mapToScene(c->rect().center()); }
};

}  // namespace velloran::testing
