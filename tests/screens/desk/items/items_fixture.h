#pragma once
// A table café picture in a window with every live desk item out on it, as
// the look's room dressing lays them; clicks go through the desk's own
// dispatch at the item's place on screen; quick clicks use a clock of ours.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "kit/look/room_dressing.h"
#include "platform/controls.h"
#include "screens/desk/desk.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_services.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/item_kinds.h"
#include "screens/shell/shell_fixture.h"

namespace velloran::testing {

class ItemsTest : public ShellTest {
protected:
    CafePicture* cafe = nullptr;
    std::shared_ptr<const TableSkin> look;
    double now = 100;  // the system clock the items read

    void SetUp() override {
        ShellTest::SetUp();
        DeskRoomServices::install();
        DeskItems::forget_props_for_checks();
        Desk::forget_arrangements();
        LiveClock::now = [this] { return now; };
        DeskThings::dice().set_seed(20);
    }
    void TearDown() override {
        unlay();
        DeskItems::test_items.clear();
        LiveClock::now = nullptr;
        RoomDressing::use_desk(nullptr);
        DeskItems::forget_props_for_checks();
        Desk::forget_arrangements();
        ShellTest::TearDown();
    }
    // The table of a look with these items out, dressed as the café does.
    void lay(const std::vector<std::string>& kinds, std::shared_ptr<const TableSkin> with = nullptr) {
        unlay();
        look = with ? with : neon();
        DeskItems::test_items = kinds;
        cafe = new CafePicture();
        tree.root()->add_child(cafe);
        cafe->set_size({1280, 720});
        RoomDressing::dress_room(*look, cafe, "table");
        frames(1);
    }
    void unlay() {
        if (!cafe) return;
        tree.root()->remove_child(cafe);
        delete cafe;
        cafe = nullptr;
        frames(1);
    }
    // Dresses the table again, as a new look or arrangement does.
    void redress() {
        RoomDressing::dress_room(*look, cafe, "table");
        frames(1);
    }
    // Makes the live items again over the props as they lie.
    void relive() {
        DeskItems::dress(cafe, *look);
        frames(1);
    }
    template <typename T = DeskItem>
    T* item(const std::string& kind, int copy = 0) const {
        Control* layer = cafe ? cafe->find_child(DeskItems::LAYER) : nullptr;
        if (!layer) return nullptr;
        for (Control* c : layer->children())
            if (auto* i = qobject_cast<DeskItem*>(c); i && !i->is_queued_for_deletion()) {
                auto prop = RoomDressing::prop_on(i->shown());
                if (prop && prop->prop_id == kind && prop->copy == copy) return qobject_cast<T*>(i);
            }
        return nullptr;
    }
    // A click at a point of the item (its own coordinates; default its middle),
    // through the desk's dispatch as the bare table hands it on.
    bool click_item(DeskItem* i, QPointF at = {-1, -1}) {
        if (at.x() < 0) at = i->rect().center();
        return DeskThings::click(i->shown(), look.get(), i->mapToScene(at));
    }
    // Quick clicks: the system clock moves on by a gap before each.
    void clicks(DeskItem* i, int n, double gap = 0.1) {
        for (int k = 0; k < n; ++k) {
            now += gap;
            click_item(i);
        }
    }
    static int count(const std::vector<std::string>& fired, const std::string& sound) {
        return int(std::count(fired.begin(), fired.end(), sound));
    }
};

}  // namespace velloran::testing
