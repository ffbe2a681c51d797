#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ruleset.h"

namespace velloran {

// The new-game interview's answers: a question's `setting` to the value chosen.
using InterviewAnswers = Ruleset::Settings;

// One question of the new-game interview.
struct InterviewQuestion {
    struct Option {
        SettingValue value;
        std::string text;
    };
    struct Number {
        int min = 1;
        int max = 1;
        int default_value = 1;
    };

    std::string setting;  // the answer's key, also the key `Ruleset::standard` reads
    std::string text;
    std::vector<Option> options;   // empty for a number question
    std::optional<Number> number;  // for a number question
    // Present on questions that apply only to some answers.
    std::function<bool(const InterviewAnswers&)> when;

    bool applies(const InterviewAnswers& answers) const { return !when || when(answers); }
};

// The questions a designer answers instead of placing blocks, and the
// ruleset built from the answers.
class Interview {
public:
    // The nine questions, with the number range and the passing text worked
    // out from the answers so far.
    static std::vector<InterviewQuestion> questions(const InterviewAnswers& answers = {});
    // The questions that apply to the answers so far, in order.
    static std::vector<InterviewQuestion> asked(const InterviewAnswers& answers = {});
    // The starter ruleset for the answers, named `game_name`; the answers
    // themselves are left as they were.
    static std::shared_ptr<Ruleset> build(const InterviewAnswers& answers, const std::string& game_name);
};

}  // namespace velloran
