/*
 * Makes a desk item from its kind name, and gives DeskItems that maker through install, which has
 * to run before items can be made this way. It also reports missing part pictures and reads the
 * time for the live items.
 */
#include "screens/desk/items/item_kinds.h"

#include <chrono>
#include <map>
#include <set>

#include "base/report.h"
#include "screens/desk/desk_items.h"
#include "screens/desk/desk_things.h"
#include "screens/desk/items/candle.h"
#include "screens/desk/items/goldfish.h"
#include "screens/desk/items/little_lamp.h"
#include "screens/desk/items/notebook.h"
#include "screens/desk/items/pack_of_cards.h"
#include "screens/desk/items/record_player.h"
#include "screens/desk/items/rubber_duck.h"
#include "screens/desk/items/snow_globe.h"

namespace velloran {

// Names must match exactly. Each call makes a new object for the caller to place, and an unknown
// kind gives null, which the caller must expect.
DeskItem* DeskItemKinds::make(const std::string& kind) {
    if (kind == "candle") return new Candle();
    if (kind == "little-lamp") return new LittleLamp();
    if (kind == "rubber-duck") return new RubberDuck();
    if (kind == "notebook") return new Notebook();
    if (kind == "pack-of-cards") return new PackOfCards();
    if (kind == "snow-globe") return new SnowGlobe();
    if (kind == "record-player") return new RecordPlayer();
    if (kind == "goldfish") return new Goldfish();
    return nullptr;
}

void DeskItemKinds::install() { DeskItems::maker = &DeskItemKinds::make; }

QImage DeskItemKinds::part(const std::string& name) {
    QImage image = DeskThings::part(name);
    static std::set<std::string> told;
    // insert tells whether the name is new, so a missing picture is reported once however many
    // items ask for it.
    if (image.isNull() && told.insert(name).second)
        report_warning("The packaged picture " + std::string(DeskThings::PARTS) + "/" + name + ".png is missing.");
    return image;
}

double LiveClock::seconds() {
    // A function set in now replaces the real clock. Otherwise the steady clock is used: it never
    // runs backwards, but its start is arbitrary, so only differences between readings mean
    // anything.
    if (now) return now();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace velloran
