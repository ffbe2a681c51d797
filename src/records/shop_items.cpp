/*
 * Holds the payout rules and the shop's catalogue as constant tables, and finds a single row by
 * its id. Each table is built the first time it is asked for and stays unchanged until the program
 * ends, so the pointers that payout and item give out stay good that long. The rows only state
 * amounts, limits and needs; applying them is up to the caller.
 */
#include "records/shop_items.h"

namespace velloran {

// The values fill PayoutRow by position: amount, line, per_day, shortest, shortest_busy, once. A
// field added in the middle of the struct would shift them all. So "win" pays 10, has no daily
// limit, asks for at least 5 tricks, and for 10 while busy; "imported" pays 15, up to 3 times a
// day. The lines of "trick" and "shed" come back with "{n}" still in them, for the caller to fill.
const ShopItems::Payouts& ShopItems::PAYOUTS() {
    // A static inside the function is built on first use, so code that runs before main can ask
    // for the table too, and two threads can't build it twice.
    static const Payouts rows = {
        {"trick", {1, "Played {n} tricks", 0, 0, 0, false}},
        {"win", {10, "Won a game", 0, 5, 10, false}},
        {"first-win", {25, "Won your first game", 0, 5, 0, false}},
        {"trophy", {5, "Earned a trophy", 0, 0, 0, false}},
        {"link-win", {10, "Won a game from a link", 0, 5, 0, false}},
        {"built-first", {50, "Made your first game", 0, 0, 0, false}},
        {"built", {50, "Finished a game you made", 0, 5, 10, false}},
        {"saved", {10, "Saved a game", 1, 0, 0, false}},
        {"shared", {10, "Shared a game", 1, 0, 0, false}},
        {"imported", {15, "Added a game from a link or file", 3, 0, 0, false}},
        {"moon", {15, "Shot the moon", 0, 5, 0, false}},
        {"exact", {10, "Called it exactly", 0, 5, 0, false}},
        {"shed", {1, "Gave away {n} point cards", 0, 5, 0, false}},
        {"stuck-dealer", {15, "First time getting stuck", 0, 0, 0, true}},
    };
    return rows;
}

// Also filled by position: name, points, look, where, built, starts, line, max, needs. The max
// goes with the place: 99 on the table, 5 on the wall, 1 in the shop. Rows that have starts set
// have built set as well. The needs field holds the id of another row, which must exist in this
// table: "cat" costs 1000 and waits on "cat-tree" at 250, so the two come to 1250.
const ShopItems::Items& ShopItems::ITEMS() {
    // One spelling of each look for all rows. Each row copies it, so a slip in a single row can't
    // put an item under a look of its own.
    static const std::string NEON = "Neon Café";
    static const std::string CLASSIC = "Classic";
    // The order matters: owned_ids and the shop's lists follow it.
    static const Items rows = {
        {"mug", {"Mug", 25, NEON, "Table", true, true, "A sip, and a puff of steam.", 99, ""}},
        {"dice", {"Dice", 10, NEON, "Table", true, true, "They tumble, and land on a new roll.", 99, ""}},
        {"game-stack", {"Game stack", 50, NEON, "Table", true, true, "The boxes shuffle into a new order.", 99, ""}},
        {"plant", {"Plant", 25, NEON, "Table", true, true, "It shivers, and droplets shake off.", 99, ""}},
        {"candle", {"Candle", 50, NEON, "Table", true, false, "It blows out, then lights again.", 99, ""}},
        {"little-lamp", {"Little lamp", 50, NEON, "Table", true, false, "It clicks on and off.", 99, ""}},
        {"rubber-duck", {"Rubber duck", 50, NEON, "Table", true, false, "It squeaks and bobs.", 99, ""}},
        {"notebook", {"Notebook", 50, NEON, "Table", true, false, "Its pages flip.", 99, ""}},
        {"pack-of-cards", {"Pack of cards", 150, NEON, "Table", true, false, "It shuffles itself, and turns up a card.", 99, ""}},
        {"record-player", {"Record player", 150, NEON, "Table", true, false, "It plays the next track.", 99, ""}},
        {"vad-bobblehead", {"Vad bobblehead", 150, NEON, "Table", false, false, "", 99, ""}},
        {"hourglass", {"Hourglass", 150, NEON, "Table", false, false, "", 99, ""}},
        {"tip-jar", {"Tip jar", 150, NEON, "Shop", false, false, "", 1, ""}},
        {"music-box", {"Music box", 150, NEON, "Table", false, false, "", 99, ""}},
        {"snow-globe", {"Snow globe", 400, NEON, "Table", true, false, "It shakes, and the snow settles.", 99, ""}},
        {"newton-s-cradle", {"Newton's cradle", 400, NEON, "Table", false, false, "", 99, ""}},
        {"goldfish", {"Goldfish", 400, NEON, "Table", true, false, "It swims over to where you tapped.", 99, ""}},
        {"small-neon-sign", {"Small neon sign", 400, NEON, "Table", false, false, "", 99, ""}},
        {"cat", {"Cat", 1000, NEON, "Wall", true, false, "It sleeps on its tree, and looks up when you click.", 5, "cat-tree"}},
        {"cat-tree", {"Cat tree", 250, NEON, "Wall", true, false, "The cat's home, on the wall.", 5, ""}},
        {"dog", {"Dog", 800, CLASSIC, "Wall", true, false, "It sleeps on its bed, and dreams out loud.", 5, "dog-bed"}},
        {"dog-bed", {"Dog bed", 100, CLASSIC, "Wall", true, false, "The dog's bed, on the floor in Classic.", 5, ""}},
        {"star-stamp", {"Star stamp", 25, CLASSIC, "Table", true, false, "Little stars twinkle round it.", 99, ""}},
        {"bolt-stamp", {"Bolt stamp", 25, CLASSIC, "Table", true, true, "A bolt comes down in jagged steps.", 99, ""}},
        {"crown-stamp", {"Crown stamp", 25, CLASSIC, "Table", true, true, "A crown lands, and confetti falls.", 99, ""}},
        {"shield-stamp", {"Shield stamp", 25, CLASSIC, "Table", true, true, "Sparks fly back from the blow.", 99, ""}},
        {"heart-stamp", {"Heart stamp", 25, CLASSIC, "Table", true, false, "A big heart pops, and little ones burst out.", 99, ""}},
        {"flame-stamp", {"Flame stamp", 25, CLASSIC, "Table", true, false, "It burns, and embers drift up.", 99, ""}},
        {"skull-stamp", {"Skull stamp", 25, CLASSIC, "Table", true, false, "It chatters, and smoke drifts away.", 99, ""}},
        {"gem-stamp", {"Gem stamp", 25, CLASSIC, "Table", true, false, "It spins, and shards glitter off it.", 99, ""}},
        {"moon-stamp", {"Moon stamp", 25, CLASSIC, "Table", true, false, "A moon rises, and stars come out.", 99, ""}},
        {"eye-stamp", {"Eye stamp", 25, CLASSIC, "Table", true, false, "It opens, looks left and right, and blinks.", 99, ""}},
        {"snowflake-stamp", {"Snowflake stamp", 25, CLASSIC, "Table", true, false, "Snowflakes drift down.", 99, ""}},
        {"paw-stamp", {"Paw stamp", 25, CLASSIC, "Table", true, false, "A big paw stamps down, with a puff of dust.", 99, ""}},
    };
    return rows;
}

// Walks the table from the top and stops at the first match, so a second row with the same id
// would never be found. An unknown id gives null, which the caller must test.
const PayoutRow* ShopItems::payout(const std::string& id) {
    // The reference is needed: the pointer returned must lead into the table, not to a copy that
    // ends with the loop.
    for (const auto& [key, row] : PAYOUTS())
        if (key == id) return &row;
    return nullptr;
}

// The same walk over the catalogue. It matches the id exactly, not the shown name: "mug" is found
// and "Mug" is not.
const ItemRow* ShopItems::item(const std::string& id) {
    for (const auto& [key, row] : ITEMS())
        if (key == id) return &row;
    return nullptr;
}

}  // namespace velloran
