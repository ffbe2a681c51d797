/*
 * Checks how the play-only flags follow from the kind of build, from command-line switches and
 * from values a check puts in by hand. derive works out a set of flags from a Build, while the
 * plain getters answer from one current set shared by the whole process. ForChecks and
 * read_command_line change that current set, so changes here are made inside a ForChecks scope,
 * whose end puts the earlier flags back.
 */
#include <gtest/gtest.h>

#include "base/play_only.h"

using velloran::PlayOnly;
using Flags = PlayOnly::Flags;
using Build = PlayOnly::Build;

TEST(PlayOnly, DesktopBuildAsCompiledHere) {
    Build b = PlayOnly::compiled();
    if (b.web || b.android) GTEST_SKIP() << "not a desktop build";
    Flags desktop;
    desktop.has_quit_button = true;
    EXPECT_EQ(PlayOnly::flags(), desktop);
    EXPECT_EQ(PlayOnly::derive(b), desktop);
}

TEST(PlayOnly, FlagsFollowFromTheBuild) {
    struct Case {
        const char* name;
        Build build;
        Flags expected;
    };
    // The web and android marks add up: with both set, the browser and app flags are on together.
    // In these rows the system's name decides only the quit button, and a web or android mark
    // takes that away even on Linux.
    const Case cases[] = {
        {"linux", {false, false, "Linux"}, {false, false, false, false, false, false, true}},
        {"windows", {false, false, "Windows"}, {false, false, false, false, false, false, true}},
        {"macos", {false, false, "macOS"}, {false, false, false, false, false, false, false}},
        {"browser", {true, false, "Linux"}, {true, false, true, false, true, true, false}},
        {"phone", {false, true, "Linux"}, {false, true, false, true, true, true, false}},
        {"both", {true, true, "Linux"}, {true, true, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayOnly::derive(c.build), c.expected) << c.name;
        PlayOnly::ForChecks guard(c.build);
        EXPECT_EQ(PlayOnly::on(), c.expected.on) << c.name;
        EXPECT_EQ(PlayOnly::app(), c.expected.app) << c.name;
        EXPECT_EQ(PlayOnly::in_a_browser(), c.expected.in_a_browser) << c.name;
        EXPECT_EQ(PlayOnly::in_the_app(), c.expected.in_the_app) << c.name;
        EXPECT_EQ(PlayOnly::touch_first(), c.expected.touch_first) << c.name;
        EXPECT_EQ(PlayOnly::needs_symbol_font(), c.expected.needs_symbol_font) << c.name;
        EXPECT_EQ(PlayOnly::has_quit_button(), c.expected.has_quit_button) << c.name;
    }
}

TEST(PlayOnly, CommandLineSwitchesTurnBuildsOn) {
    if (PlayOnly::compiled().web || PlayOnly::compiled().android) GTEST_SKIP() << "not a desktop build";
    const Flags before = PlayOnly::flags();
    {
        PlayOnly::ForChecks guard(before);  // restores whatever read_command_line sets
        const char* web[] = {"velloran", "--script", "--web", nullptr};
        PlayOnly::read_command_line(3, web);
        EXPECT_TRUE(PlayOnly::on());
        EXPECT_TRUE(PlayOnly::in_a_browser());
        EXPECT_FALSE(PlayOnly::app());
        EXPECT_FALSE(PlayOnly::has_quit_button());

        const char* mobile[] = {"velloran", "--mobile"};
        // A reading starts again from the compiled build instead of adding to the last one: on was
        // true after --web and is false after --mobile.
        PlayOnly::read_command_line(2, mobile);
        EXPECT_TRUE(PlayOnly::app());
        EXPECT_TRUE(PlayOnly::touch_first());
        EXPECT_FALSE(PlayOnly::on());

        // The program's own name is no switch, and unknown ones change nothing.
        const char* plain[] = {"--web", "--webby", "-web"};
        PlayOnly::read_command_line(3, plain);
        EXPECT_EQ(PlayOnly::flags(), PlayOnly::derive(PlayOnly::compiled()));
    }
    EXPECT_EQ(PlayOnly::flags(), before);
}

TEST(PlayOnly, ChecksCanSetOneFlagAlone) {
    Flags f = PlayOnly::flags();
    f.on = true;  // play-only mode on a desktop, as a check might want
    {
        PlayOnly::ForChecks guard(f);
        EXPECT_TRUE(PlayOnly::on());
        EXPECT_FALSE(PlayOnly::in_a_browser());
    }
    // The guard's scope has ended, so the flag set by hand is gone again.
    EXPECT_FALSE(PlayOnly::on());
}
