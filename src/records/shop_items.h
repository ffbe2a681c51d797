#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velloran {

// One payout rule of the ledger.
struct PayoutRow {
    int64_t amount = 0;
    std::string line;       // "{n}" stands for a count
    int per_day = 0;        // 0: no daily limit
    int shortest = 0;       // fewest tricks the game or hand must have had
    int shortest_busy = 0;  // fewest tricks while busy; 0: no busy rule
    bool once = false;      // pays once ever
};

// One item of the shop's catalogue.
struct ItemRow {
    std::string name;
    int64_t points = 0;  // the price
    std::string look;    // "Neon Café" or "Classic"
    std::string where;   // "Table", "Wall" or "Shop"
    bool built = false;
    bool starts = false;
    std::string line;
    int max = 0;
    std::string needs;  // empty when the item waits on nothing
};

// The constant tables behind the ledger: payouts and items.
struct ShopItems {
    using Payouts = std::vector<std::pair<std::string, PayoutRow>>;
    using Items = std::vector<std::pair<std::string, ItemRow>>;

    static const Payouts& PAYOUTS();
    static const Items& ITEMS();

    // The row of an id, or null when the table has none.
    static const PayoutRow* payout(const std::string& id);
    static const ItemRow* item(const std::string& id);

    static constexpr int BUSY_TIMES = 3;
    static constexpr int BUSY_MINUTES = 20;
    static constexpr int MOST_FOR_A_CARD = 5;
};

}  // namespace velloran
