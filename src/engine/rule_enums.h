#pragma once
#include <array>
#include <string>

// Enumerations of particular rule kinds that the engine itself reads. Their
// numbers are stored in game files; the kinds refer to these.
namespace velloran {

// Name of ZoneBlock.
enum ZoneName : int { ZONE_BET = 0, ZONE_RESERVE = 1, ZONE_REINFORCE = 2, ZONE_SACRIFICE = 3, ZONE_VAULT = 4 };
inline constexpr std::array<const char*, 5> ZONE_NAMES{"Bet", "Reserve", "Reinforce", "Sacrifice", "Vault"};
// The shown name of a zone number; "" outside the enumeration.
std::string zone_display_name(int zone);
// The game-state key of a seat's pile of a zone: "bet/2".
std::string zone_key(int zone, int seat);

// Direction of PassBlock.
enum PassDirection : int { PASS_ROTATING = 0, PASS_LEFT = 1, PASS_RIGHT = 2, PASS_ACROSS = 3 };
// Who of PartnersBlock (the pairing).
enum PartnersWho : int { PARTNERS_ACROSS = 0, PARTNERS_LEFT = 1, PARTNERS_RIGHT = 2, PARTNERS_TWO_APART = 3 };
// Result of StuckBlock.
enum StuckResult : int { STUCK_ANY_CARD = 0, STUCK_HAND_ENDS = 1 };
// Result of StuckPenaltyBlock.
enum StuckPenaltyResult : int { PENALTY_AGAINST = 0, PENALTY_NOTHING = 1 };
// Result of TiesBlock.
enum TiesResult : int { TIES_NOBODY = 0, TIES_ALL = 1, TIES_PLAY_ON = 2 };
inline constexpr int MOST_REPLAYS = 10;
inline constexpr int DEFAULT_REPLAYS = 4;
// How of MoveBlock.
enum MoveHow : int { MOVE_PER_TRICK = 0, MOVE_PER_POINT = 1 };
// Payout of SweepBlock.
enum SweepPayout : int { PAYOUT_OTHERS_GET = 0, PAYOUT_THEY_LOSE = 1, PAYOUT_THEY_CHOOSE = 2 };

// The pass direction of one hand: "left", "right", "across" or "none"
// (direction_for of PassBlock).
std::string pass_direction_for(int chosen, int hand_index, int seats);
// "to the left", "to the right", "across", "no pass" (direction_words of PassBlock).
std::string pass_direction_words(const std::string& direction);
// A seat's team under a pairing (team_for of PartnersBlock).
// Inline: every seat's team is read off it at each hand's end.
inline int partners_team_for(int pairing, int seat, int seat_count) {
    if (seat_count <= 0) return seat;
    switch (pairing) {
        case PARTNERS_LEFT: return seat / 2;
        case PARTNERS_RIGHT: return ((seat + 1) % seat_count) / 2;
        case PARTNERS_TWO_APART: return seat % 2;
        default: {
            int half = seat_count / 2;
            return half > 0 ? seat % half : seat;
        }
    }
}

}  // namespace velloran
