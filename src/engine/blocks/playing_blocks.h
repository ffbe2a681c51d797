#pragma once
#include "engine/rule_enums.h"
#include "engine/rule_kind.h"

namespace velloran {

// "Players must follow suit if they can."
class FollowSuitBlock : public RuleKind<FollowSuitBlock> {
public:
    static const KindInfo& info();
    // Whether the seat can follow the led suit (a number card counts when one
    // of its colour forms of that suit may be played under the other rules).
    bool can_follow(TrickGame& game, int seat, int led_suit, const SkipList* skipping) const;
    bool follows_led(TrickGame& game, int seat, int led, int times) const override;
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
    PlayStep play_step() const override { return PlayStep::FOLLOW; }

protected:
    bool answers_can_play_at_once() const override { return true; }
    void answer_can_play(PlayableCards& cards) const override;
};

// "If a player has no card they may play, {result}."
class StuckBlock : public RuleKind<StuckBlock> {
public:
    enum Result : int { ANY_CARD = STUCK_ANY_CARD, HAND_ENDS = STUCK_HAND_ENDS };
    int result = ANY_CARD;

    static const KindInfo& info();
    Reply answer(Question q, const AskRecord& ask) const override;
    std::string status(TrickGame& game) const override;
};

}  // namespace velloran
