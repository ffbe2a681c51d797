/*
 * Turns a Question into its text id and back through one table indexed by the enum's value.
 */
#include "engine/question.h"

#include <cstring>

namespace velloran {

namespace {
// Entries must follow the enum's order: IDS[1] is "deck" because ASK_DECK is 1.
const char* const IDS[QUESTION_COUNT + 1] = {
    "lowest_rank", "deck",       "hand_size",     "trump",      "players",    "pass",       "set_aside",
    "leftover",    "predict",    "can_play",      "first_lead", "stuck",      "beats",      "strength",
    "goal",        "points",     "game_end",      "sweep",      "ties",       "trick_points", "bonus",
    "stuck_penalty", "each_leads", "place",       "move",       "track_end",  "suit",       "partners",
    "dealer",      "makers",     "alone",         "target",     "together",   "",
};
}  // namespace

const char* question_id(Question q) { return q <= QUESTION_COUNT ? IDS[q] : ""; }

Question question_from_id(const char* id) {
    // The search stops before the last entry, so "" comes back as ASK_EMPTY by falling through.
    for (int i = 0; i < QUESTION_COUNT; ++i)
        if (std::strcmp(IDS[i], id) == 0) return Question(i);
    return ASK_EMPTY;
}

}  // namespace velloran
