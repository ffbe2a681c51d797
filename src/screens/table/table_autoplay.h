#pragma once
// Answers the player's seat as the computer would, by pressing the table's
// own controls (the hand's cards, the choice buttons), so a game can run by
// itself for pictures and benchmarks. Does nothing unless the table awaits
// the player.
namespace velloran {

class TableScreen;

// True when it pressed something.
bool press_for_you(TableScreen& table);

}  // namespace velloran
