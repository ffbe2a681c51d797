/*
 * Works out the new-game questions from a designer's answers and turns those answers into a
 * ruleset. The question list is built afresh on each call, because the hand-size range and the
 * passing text depend on earlier answers. Filtering that list by each question's condition gives
 * the ones to ask, and the build step uses the same filter to choose which answers reach the
 * ruleset. Nothing is kept between calls, so the caller holds the answers.
 */
#include "engine/interview.h"

#include <algorithm>

#include "engine/card.h"
#include "engine/text_util.h"

namespace velloran {

namespace {

// A missing answer and one held as another type both give the fallback, so the yes/no answers,
// stored as bool, can't be read through here.
int answer_int(const InterviewAnswers& answers, const char* key, int fallback) {
    auto it = answers.find(key);
    if (it == answers.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

InterviewQuestion ask(const char* setting, const char* text, std::vector<InterviewQuestion::Option> options) {
    InterviewQuestion q;
    q.setting = setting;
    q.text = text;
    q.options = std::move(options);
    return q;
}

}  // namespace

std::vector<InterviewQuestion> Interview::questions(const InterviewAnswers& answers) {
    int lowest = answer_int(answers, "lowest_rank", 2);
    // Ranks run from `lowest_rank` up to 14 in four suits: 7 gives (15 - 7) * 4 = 32 cards.
    int deck_size = (15 - lowest) * 4;
    int players = answer_int(answers, "players", 2);
    // At least one card stays undealt, enough for a turned-up trump.
    int most = std::max(1, (deck_size - 1) / std::max(players, 1));

    std::vector<InterviewQuestion> qs;
    qs.push_back(ask("players", "How many players?",
                     {{2, "2: you and the computer"},
                      {3, "3: you and two computers"},
                      {4, "4: you and three computers"},
                      {5, "5: you and four computers"},
                      {6, "6: you and five computers"}}));
    qs.push_back(ask("lowest_rank", "Which cards are in the deck?",
                     {{2, "All 52 cards (2 up to Ace)"}, {7, "32 cards (7 up to Ace)"}, {9, "24 cards (9 up to Ace)"}}));

    InterviewQuestion hand = ask("hand_size", "How many cards does each player get?", {});
    // With 24 cards and 6 players, `most` is (24 - 1) / 6 = 3, so the range is 1 to 3 and the
    // default drops from 10 to 3.
    hand.number = InterviewQuestion::Number{1, most, std::min(10, most)};
    qs.push_back(std::move(hand));

    InterviewQuestion passing =
        ask("passing", "Do players pass cards before each hand?",
            {{0, "No: play the hand you're dealt"},
             {3, text::format("Yes: 3 cards, to the left, right, %sor not at all, in turn",
                              players % 2 == 0 ? "across " : "")}});
    // The fallback of 3 keeps this question in the list until a hand size is chosen; a hand of 1
    // or 2 cards drops it.
    passing.when = [](const InterviewAnswers& a) { return answer_int(a, "hand_size", 3) >= 3; };
    qs.push_back(std::move(passing));

    qs.push_back(ask("must_follow_suit", "Do players have to follow suit?",
                     {{true, "Yes: play the suit that was led, if you can"}, {false, "No: any card, any time"}}));
    qs.push_back(ask("trump_mode", "Is there a trump suit?",
                     {{int(Ruleset::NONE), "No trump"},
                      {int(Ruleset::TURN_UP_CARD), "Yes: turn up a card after the deal"},
                      {int(Ruleset::FIXED_SUIT), "Yes: the same suit every hand"}}));

    InterviewQuestion suit = ask("fixed_trump_suit", "Which suit is always trump?",
                                 {{int(Card::CLUBS), "♣ Clubs"},
                                  {int(Card::DIAMONDS), "♦ Diamonds"},
                                  {int(Card::HEARTS), "♥ Hearts"},
                                  {int(Card::SPADES), "♠ Spades"}});
    // Until a trump mode is chosen the fallback is NONE, so the suit is asked only once FIXED_SUIT
    // is the answer.
    suit.when = [](const InterviewAnswers& a) {
        return answer_int(a, "trump_mode", Ruleset::NONE) == Ruleset::FIXED_SUIT;
    };
    qs.push_back(std::move(suit));

    qs.push_back(ask("low_cards_win", "Within a suit, which card wins?", {{false, "The highest"}, {true, "The lowest"}}));
    qs.push_back(ask("goal", "What wins the hand?",
                     {{int(Ruleset::MOST_TRICKS), "Taking the most tricks"},
                      {int(Ruleset::FEWEST_TRICKS), "Taking the fewest tricks"}}));
    return qs;
}

std::vector<InterviewQuestion> Interview::asked(const InterviewAnswers& answers) {
    std::vector<InterviewQuestion> out;
    for (auto& q : questions(answers))
        if (q.applies(answers)) out.push_back(std::move(q));
    return out;
}

std::shared_ptr<Ruleset> Interview::build(const InterviewAnswers& answers, const std::string& game_name) {
    // Only the answers of questions that still apply: an answer left over
    // from before the designer stepped back (a pass chosen for a hand that
    // is now too small) must not reach the rules.
    InterviewAnswers settings;
    for (const auto& q : asked(answers))
        if (auto it = answers.find(q.setting); it != answers.end()) settings.insert(*it);
    // Set after the filter, which passes only the settings of questions, so the name comes from
    // the argument even if the answers hold a `game_name` of their own.
    settings["game_name"] = game_name;
    return Ruleset::standard(settings);
}

}  // namespace velloran
