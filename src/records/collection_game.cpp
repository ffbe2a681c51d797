// The hand-end payouts that read the running game.
#include "engine/trick_game.h"
#include "records/collection.h"

namespace velloran {

std::vector<PaidRow> Collection::earn_moments(TrickGame& game, int seat) {
    return earn_moments(game.moments_for(seat), static_cast<int>(game.state.tricks.size()));
}

// The cards this seat gave away become plain point values here, in the order given_away lists
// them, so the ledger form never touches the game; no cards means an empty list.
std::vector<PaidRow> Collection::earn_given_away(TrickGame& game, int seat) {
    std::vector<int> points;
    for (const auto& card : game.given_away(seat)) points.push_back(game.points_of(*card));
    return earn_given_away(points, static_cast<int>(game.state.tricks.size()));
}

}  // namespace velloran
