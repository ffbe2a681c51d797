#pragma once
// Sample rulesets for the records tests, made from every block kind the
// catalogue lists and this program builds (defaults, unfinished, and with
// every setting changed), plus the starter ruleset.
#include <memory>
#include <string>
#include <vector>

#include "engine/ruleset.h"

namespace velloran::testing {

struct RecordSample {
    std::string why;
    std::shared_ptr<Ruleset> rules;
};

std::vector<RecordSample> record_samples();

}  // namespace velloran::testing
