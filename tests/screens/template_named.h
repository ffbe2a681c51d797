#pragma once
// The packaged templates by name, for screen checks that open one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/game_library.h"

namespace velloran::testing {

// The packaged template of that name, as a fresh copy.
inline std::shared_ptr<Ruleset> template_named(const std::string& name) {
    for (const auto& t : GameLibrary::templates())
        if (t->game_name == name) return t->copy();
    ADD_FAILURE() << "no template " << name;
    return nullptr;
}

}  // namespace velloran::testing
