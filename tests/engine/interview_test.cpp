/*
 * Checks the interview that turns a designer's answers into starter rules. Answers are kept in a
 * map from setting name to value: Interview::questions gives the full list, Interview::asked the
 * ones that apply to the answers so far, and Interview::build makes a ruleset from them. The first
 * tests pin down wording, ranges and which questions appear, and the next ones the blocks that are
 * built. The last two walk through the whole tree of answers with each_path, checking the rules
 * made at its ends and playing them.
 */
#include "engine/interview.h"

#include <gtest/gtest.h>

#include "block_games.h"
#include "test_kinds.h"

using namespace velloran;
using namespace velloran::testing;

namespace {

// Keeps the order of the questions, so comparing the result checks the order as well as the choice
// of questions.
std::vector<std::string> settings_of(const std::vector<InterviewQuestion>& qs) {
    std::vector<std::string> out;
    for (const auto& q : qs) out.push_back(q.setting);
    return out;
}

InterviewQuestion question(const std::vector<InterviewQuestion>& qs, const std::string& setting) {
    for (const auto& q : qs)
        if (q.setting == setting) return q;
    // A missing setting is noted as a failure without stopping the test, and the caller goes on
    // with an empty question.
    ADD_FAILURE() << "no question " << setting;
    return {};
}

std::vector<std::string> class_names(const std::vector<BlockPtr>& list) {
    std::vector<std::string> out;
    for (const auto& b : list) out.push_back(b->class_name());
    return out;
}

// Every way through the interview: each answer of each question that applies.
void each_path(InterviewAnswers so_far, const std::function<void(const InterviewAnswers&)>& visit) {
    // Branches on the first question not answered yet, then asks afresh which questions apply, as
    // an answer can add or remove later ones. Choosing a fixed trump suit, for instance, brings in
    // four more branches for the suit. When nothing is left to answer, the answers are complete
    // and visited.
    for (const auto& q : Interview::asked(so_far)) {
        if (so_far.count(q.setting)) continue;
        std::vector<SettingValue> values;
        for (const auto& o : q.options) values.push_back(o.value);
        // A number question has a range instead of options, and both of its ends are tried.
        if (q.number)
            for (int v = q.number->min; v <= q.number->max; ++v) values.push_back(v);
        for (const auto& v : values) {
            // A copy for each branch, so one answer's choices never leak into the next one's.
            InterviewAnswers next = so_far;
            next[q.setting] = v;
            each_path(next, visit);
        }
        // The calls above have already dealt with the later questions. Going on with the loop
        // would branch on them with this one unanswered, and visit answers that are incomplete.
        return;
    }
    visit(so_far);
}

}  // namespace

TEST(Interview, QuestionsAndTheirAnswers) {
    auto qs = Interview::questions();
    ASSERT_EQ(qs.size(), 9u);
    const std::vector<std::pair<const char*, const char*>> texts{
        {"players", "How many players?"},
        {"lowest_rank", "Which cards are in the deck?"},
        {"hand_size", "How many cards does each player get?"},
        {"passing", "Do players pass cards before each hand?"},
        {"must_follow_suit", "Do players have to follow suit?"},
        {"trump_mode", "Is there a trump suit?"},
        {"fixed_trump_suit", "Which suit is always trump?"},
        {"low_cards_win", "Within a suit, which card wins?"},
        {"goal", "What wins the hand?"}};
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(qs[i].setting, texts[i].first);
        EXPECT_EQ(qs[i].text, texts[i].second);
    }

    struct Opt {
        const char* setting;
        std::vector<std::pair<SettingValue, const char*>> options;
    };
    const Opt opts[] = {
        {"players",
         {{2, "2: you and the computer"},
          {3, "3: you and two computers"},
          {4, "4: you and three computers"},
          {5, "5: you and four computers"},
          {6, "6: you and five computers"}}},
        {"lowest_rank", {{2, "All 52 cards (2 up to Ace)"}, {7, "32 cards (7 up to Ace)"}, {9, "24 cards (9 up to Ace)"}}},
        {"passing", {{0, "No: play the hand you're dealt"}, {3, "Yes: 3 cards, to the left, right, across or not at all, in turn"}}},
        {"must_follow_suit", {{true, "Yes: play the suit that was led, if you can"}, {false, "No: any card, any time"}}},
        {"trump_mode",
         {{Ruleset::NONE, "No trump"},
          {Ruleset::TURN_UP_CARD, "Yes: turn up a card after the deal"},
          {Ruleset::FIXED_SUIT, "Yes: the same suit every hand"}}},
        {"fixed_trump_suit",
         {{Card::CLUBS, "♣ Clubs"}, {Card::DIAMONDS, "♦ Diamonds"}, {Card::HEARTS, "♥ Hearts"}, {Card::SPADES, "♠ Spades"}}},
        {"low_cards_win", {{false, "The highest"}, {true, "The lowest"}}},
        {"goal", {{Ruleset::MOST_TRICKS, "Taking the most tricks"}, {Ruleset::FEWEST_TRICKS, "Taking the fewest tricks"}}},
    };
    for (const auto& o : opts) {
        auto q = question(qs, o.setting);
        ASSERT_EQ(q.options.size(), o.options.size()) << o.setting;
        // A question has either options to pick from or a number range; of the nine, hand_size is
        // the one with a range.
        EXPECT_FALSE(q.number);
        for (size_t i = 0; i < o.options.size(); ++i) {
            // Values are compared with their type, so a yes or no answer must be held as a bool
            // and not as 1 or 0.
            EXPECT_EQ(q.options[i].value, o.options[i].first) << o.setting;
            EXPECT_EQ(q.options[i].text, o.options[i].second) << o.setting;
        }
    }
    EXPECT_TRUE(question(qs, "hand_size").options.empty());
}

TEST(Interview, TheHandSizeFitsTheDeckAndThePlayers) {
    struct Row {
        int players, lowest;
        int most, first;
    };
    // In these rows at least one card stays undealt, so the most is the deck less one card,
    // divided by the players and rounded down. Two players with 52 cards get 51 / 2 = 25, not 26,
    // and six with 24 cards get 23 / 6 = 3. The suggested size is 10, or the most where that is
    // lower.
    const Row rows[] = {{2, 2, 25, 10}, {6, 9, 3, 3}, {5, 7, 6, 6}, {4, 2, 12, 10}, {3, 9, 7, 7}, {6, 2, 8, 8}};
    for (const auto& r : rows) {
        InterviewAnswers a{{"players", r.players}, {"lowest_rank", r.lowest}};
        auto q = question(Interview::questions(a), "hand_size");
        ASSERT_TRUE(q.number);
        EXPECT_EQ(q.number->min, 1);
        EXPECT_EQ(q.number->max, r.most) << r.players << " players from " << r.lowest;
        EXPECT_EQ(q.number->default_value, r.first) << r.players << " players from " << r.lowest;
    }
    // Unanswered: 2 players, 52 cards.
    auto q = question(Interview::questions(), "hand_size");
    EXPECT_EQ(q.number->max, 25);
    EXPECT_EQ(q.number->default_value, 10);
}

TEST(Interview, WhichQuestionsAreAsked) {
    using S = std::vector<std::string>;
    // Eight of the nine: the question about the fixed trump suit waits until that kind of trump is
    // chosen.
    const S eight{"players", "lowest_rank", "hand_size", "passing", "must_follow_suit", "trump_mode", "low_cards_win", "goal"};
    EXPECT_EQ(settings_of(Interview::asked()), eight);

    S no_pass = eight;
    no_pass.erase(no_pass.begin() + 3);
    // Passing takes 3 cards, so a hand of 2 drops the question and a hand of 3 has it again.
    EXPECT_EQ(settings_of(Interview::asked({{"hand_size", 2}})), no_pass);
    EXPECT_EQ(settings_of(Interview::asked({{"hand_size", 3}})), eight);

    S fixed = eight;
    // Position 6 is right after trump_mode, so the suit is asked for as soon as a fixed trump is
    // chosen.
    fixed.insert(fixed.begin() + 6, "fixed_trump_suit");
    EXPECT_EQ(settings_of(Interview::asked({{"trump_mode", Ruleset::FIXED_SUIT}})), fixed);
    // A suit answered earlier doesn't bring its question back once the trump mode is another one.
    EXPECT_EQ(settings_of(Interview::asked({{"trump_mode", Ruleset::TURN_UP_CARD}, {"fixed_trump_suit", 1}})), eight);

    for (int players = 2; players <= 6; ++players) {
        auto q = question(Interview::questions({{"players", players}}), "passing");
        // With an odd number of players nobody sits directly across, so that direction is left out
        // of the text.
        EXPECT_EQ(q.options[1].text, players % 2 ? "Yes: 3 cards, to the left, right, or not at all, in turn"
                                                 : "Yes: 3 cards, to the left, right, across or not at all, in turn")
            << players;
    }
}

TEST(Interview, BuildMakesTheStarterRules) {
    InterviewAnswers a{{"players", 4},          {"lowest_rank", 9},           {"hand_size", 5},
                       {"passing", 3},          {"must_follow_suit", false},  {"trump_mode", Ruleset::FIXED_SUIT},
                       {"fixed_trump_suit", 2}, {"low_cards_win", true},      {"goal", Ruleset::FEWEST_TRICKS}};
    // Kept to show that build leaves the caller's answers as they were.
    const InterviewAnswers before = a;
    auto rules = Interview::build(a, "Hearts of Nine");
    EXPECT_EQ(a, before);
    EXPECT_EQ(rules->game_name, "Hearts of Nine");
    EXPECT_EQ(class_names(rules->setup),
              (std::vector<std::string>{"DeckBlock", "PlayersBlock", "DealBlock", "PassBlock", "TrumpBlock"}));
    // With must_follow_suit answered false no rule is made for playing, rather than a rule that is
    // switched off.
    EXPECT_TRUE(rules->playing.empty());
    EXPECT_EQ(class_names(rules->winning), (std::vector<std::string>{"TrumpBeatsBlock", "HighLowBlock"}));
    EXPECT_EQ(class_names(rules->scoring), std::vector<std::string>{"GoalBlock"});
    // From 9 up to Ace there are 6 ranks in 4 suits, which makes 24 cards.
    EXPECT_EQ(rules->deck_size(), 24);
    EXPECT_EQ(rules->players(), 4);
    EXPECT_EQ(rules->hand_size(), 5);
    EXPECT_EQ(rules->trump().mode, Ruleset::FIXED_SUIT);
    EXPECT_EQ(rules->trump().suit, Card::HEARTS);
    EXPECT_EQ(rules->goal(), Ruleset::FEWEST_TRICKS);
    EXPECT_EQ(rules->find_block("PassBlock")->sentence(),
              "Before each hand, pass 3 cards to the left, right, across or not at all, in turn.");
    EXPECT_EQ(rules->find_block("HighLowBlock")->sentence(), "Within a suit, the lowest card wins.");
    EXPECT_TRUE(rules->problems().empty());

    // Whatever the answers hold, the name is the one given.
    auto named = Interview::build({{"game_name", std::string("Old")}}, "New Game");
    EXPECT_EQ(named->game_name, "New Game");
    // Unanswered questions still give a deck, a deal and the follow suit rule, but no block for
    // players, passing or trump.
    EXPECT_EQ(class_names(named->setup), (std::vector<std::string>{"DeckBlock", "DealBlock"}));
    EXPECT_EQ(class_names(named->playing), std::vector<std::string>{"FollowSuitBlock"});
}

TEST(Interview, AnswersOfQuestionsThatNoLongerApplyAreLeftOut) {
    // Passing was chosen for 5 cards; then the designer stepped back and dealt 2.
    InterviewAnswers a{{"hand_size", 2}, {"passing", 3}, {"trump_mode", Ruleset::TURN_UP_CARD}, {"fixed_trump_suit", 0}};
    auto rules = Interview::build(a, "Stepped back");
    EXPECT_FALSE(rules->find_block("PassBlock"));
    EXPECT_TRUE(rules->problems().empty());
    // The trump card is turned up in this mode, so the leftover suit answer is not used.
    EXPECT_EQ(rules->find_block("TrumpBlock")->get_int("fixed_suit"), Card::SPADES);
    // The passing answer is left out of the rules but stays in the answers, so it still holds if
    // the hand is made larger again.
    EXPECT_EQ(a.at("passing"), SettingValue(3));
}

TEST(Interview, EveryPathBuildsRulesWithoutProblems) {
    int paths = 0;
    std::map<std::string, int> faults;
    each_path({}, [&](const InterviewAnswers& a) {
        ++paths;
        auto rules = Interview::build(a, "Interviewed");
        // Faults are counted by their text, so one problem shared by thousands of paths shows up
        // as a single entry.
        for (const auto& p : rules->problems()) ++faults[p];
    });
    // Guards the check below, which would pass with nothing tested if the walk stopped short. The
    // questions after passing alone branch 48 ways: 2 for following suit, 6 for trump (none,
    // turned up or one of four suits), 2 for the winning card and 2 goals.
    EXPECT_GT(paths, 10000);
    // The message is worked out only when the check fails, and then the map has a first entry to
    // read.
    EXPECT_TRUE(faults.empty()) << faults.begin()->first;
}

TEST(Interview, EveryPathPlaysToTheEnd) {
    int paths = 0, hands = 0;
    each_path({}, [&](const InterviewAnswers& a) {
        auto rules = Interview::build(a, "Interviewed");
        // Inside the lambda a failed ASSERT leaves this one visit, and the walk goes on with the
        // next path.
        ASSERT_FALSE(rules->plays_a_game());  // each hand is a game of its own
        hands += play_games(rules, 1, {}, {}, 1).hands;
        ++paths;
    });
    EXPECT_GT(paths, 10000);
    // One game is played for each path and each is a single hand, so the totals match only if no
    // path played more or fewer.
    EXPECT_EQ(hands, paths);
}
