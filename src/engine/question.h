#pragma once
#include <cstdint>
#include <initializer_list>

namespace velloran {

// The questions rule blocks answer, in declaration order. ASK_EMPTY stands for
// the empty question id (`is_live` of a condition outside any question).
enum Question : uint8_t {
    ASK_LOWEST_RANK,
    ASK_DECK,
    ASK_HAND_SIZE,
    ASK_TRUMP,
    ASK_PLAYERS,
    ASK_PASS,
    ASK_SET_ASIDE,
    ASK_LEFTOVER,
    ASK_PREDICT,
    ASK_CAN_PLAY,
    ASK_FIRST_LEAD,
    ASK_STUCK,
    ASK_BEATS,
    ASK_STRENGTH,
    ASK_GOAL,
    ASK_POINTS,
    ASK_GAME_END,
    ASK_SWEEP,
    ASK_TIES,
    ASK_TRICK_POINTS,
    ASK_BONUS,
    ASK_STUCK_PENALTY,
    ASK_EACH_LEADS,
    ASK_PLACE,
    ASK_MOVE,
    ASK_TRACK_END,
    ASK_SUIT,
    ASK_PARTNERS,
    ASK_DEALER,
    ASK_MAKERS,
    ASK_ALONE,
    ASK_TARGET,
    ASK_TOGETHER,
    QUESTION_COUNT,
    ASK_EMPTY = QUESTION_COUNT,
};

// The question's text id ("deck", "can_play"); "" for ASK_EMPTY.
const char* question_id(Question q);
// The question for a text id; ASK_EMPTY when unknown.
Question question_from_id(const char* id);

// A set of questions (the questions a kind answers, or is live for).
class QuestionSet {
public:
    constexpr QuestionSet() = default;
    constexpr QuestionSet(std::initializer_list<Question> qs) {
        for (Question q : qs) _bits |= bit(q);
    }
    static constexpr QuestionSet all() {
        QuestionSet s;
        s._bits = ~uint64_t(0);
        return s;
    }
    constexpr bool has(Question q) const { return (_bits & bit(q)) != 0; }
    constexpr bool empty() const { return _bits == 0; }
    // One bit a question, question q at bit q.
    constexpr uint64_t bits() const { return _bits; }
    constexpr void add(Question q) { _bits |= bit(q); }
    constexpr bool operator==(const QuestionSet&) const = default;

private:
    static constexpr uint64_t bit(Question q) { return uint64_t(1) << unsigned(q); }
    uint64_t _bits = 0;
};

}  // namespace velloran
