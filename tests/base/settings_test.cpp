/*
 * Runs the settings store against a real file in a fresh folder: values and defaults, damaged and
 * unreadable files, failed writes, competing processes and a blocked lock. VelloranSettings::path
 * is shared by the whole process, so the fixture points it at the test's own file and clears it
 * afterwards. Values go in through set_setting and come back through get_setting, while raw bytes
 * or a separate ConfigFile show what really reached the disk. CaughtReports gathers what the
 * player would be told, and work that might hang or needs a process limit runs in a child whose
 * exit code names the failed check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <functional>

#include <sys/stat.h>

#include "base/file_write.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "common/caught_reports.h"
#include "common/child_process.h"
#include "common/test_env.h"

namespace fs = std::filesystem;
using velloran::ConfigFile;
using velloran::ConfigList;
using velloran::ConfigRecord;
using velloran::ConfigValue;
using velloran::Vector2;
using velloran::VelloranSettings;

namespace {

using velloran::testing::CaughtReports;
using velloran::testing::outcome;
using velloran::testing::spawn;
using velloran::testing::read_bytes;
using velloran::testing::write_bytes;

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = velloran::testing::fresh_dir("settings");
        file = dir + "/settings.cfg";
        VelloranSettings::path = file;
    }
    // An empty path means the file in the user data folder, so the next user of the settings
    // doesn't inherit this test's file.
    void TearDown() override { VelloranSettings::path.clear(); }
    // Reads the file with a ConfigFile of its own, so the answer doesn't rest on get_setting. The
    // load is checked with EXPECT because ASSERT can't be used in a function that returns a value.
    std::vector<std::string> keys_on_disk() {
        ConfigFile cfg;
        EXPECT_EQ(cfg.load(file).status, ConfigFile::LoadStatus::OK);
        return cfg.keys(VelloranSettings::SECTION);
    }
    std::string dir, file;
};

}  // namespace

TEST_F(Settings, EveryKindOfValueReadsBackAsWritten) {
    struct Case {
        const char* name;
        ConfigValue value;
    };
    // control_bytes gives its length, 7, because a bare literal would be cut at its zero byte:
    // three control bytes, the zero, then the three letters of "end".
    const Case cases[] = {
        {"flag_true", true},
        {"flag_false", false},
        {"zero", 0},
        {"negative_whole", -42},
        {"smallest_whole", std::numeric_limits<int64_t>::min()},
        {"largest_whole", std::numeric_limits<int64_t>::max()},
        {"tenth", 0.1},
        {"two_point_zero", 2.0},
        {"tiny", 1e-7},
        {"negative_zero", -0.0},
        {"huge", 1.7976931348623157e308},
        {"denormal", 5e-324},
        {"third", 1.0 / 3.0},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"empty_text", ""},
        {"quotes_and_slashes", "say \"hi\" \\ back\\slash \\\" end"},
        {"lines", "one\ntwo\r\nthree\ttab\n"},
        {"unicode", "♣♦♥♠ café 🂡 Ünïcødé"},
        {"control_bytes", std::string("\x01\x1f\x7f\0end", 7)},
        {"looks_like_syntax", "[1, 2] {\"a\": b} Vector2(1, 2) ; # ="},
        {"none", ConfigValue()},
        {"point", Vector2(1.5, 2)},
        {"point_odd", Vector2(-0.1, 1e-7)},
        {"empty_list", ConfigList{}},
        {"nested_list", ConfigList{1, "a", ConfigList{2.0, ConfigList{true, ConfigValue()}}, ConfigList{}}},
        {"empty_record", ConfigRecord{}},
        {"record", ConfigRecord{{"hair", "short"}, {"skin", "tan"}, {3, 4.5}, {Vector2(1, 1), false}}},
        {"desk_spots_neon_cafe", ConfigRecord{{"mug", Vector2(120.5, 300)}, {"mug#2", Vector2(-4, 0.25)}}},
        {"cabinet_classic",
         ConfigRecord{{"out", ConfigList{"mug", "lamp#2"}}, {"order", ConfigList{}},
                      {"deep", ConfigRecord{{"list", ConfigList{ConfigRecord{{"x", ConfigList{1, 2, 3}}}}}}}}},
    };
    // The whole table is written before anything is read back, so a later change that spoils an
    // earlier value is caught too.
    for (const auto& c : cases) ASSERT_TRUE(VelloranSettings::set_setting(c.name, c.value)) << c.name;
    for (const auto& c : cases) {
        // The default is a text found in no row, so a lost key can't pass for a stored value. This
        // matters most for "none", which must come back as a stored none and not as the default.
        ConfigValue back = VelloranSettings::get_setting(c.name, "absent");
        // The kind is compared on its own, so 2.0 coming back as the whole number 2 fails here
        // whatever equality makes of the two.
        EXPECT_EQ(back.kind(), c.value.kind()) << c.name;
        EXPECT_EQ(back, c.value) << c.name << ": " << back.to_text() << " vs " << c.value.to_text();
    }
    // -0.0 == 0.0 holds for doubles, so the comparison above can't notice a lost sign.
    EXPECT_TRUE(std::signbit(VelloranSettings::get_setting("negative_zero", 1.0).as_real()));
    // Every key is in the file, in the order first set.
    auto keys = keys_on_disk();
    // Stops the test on a mismatch, because the loop below uses positions in keys to index cases.
    ASSERT_EQ(keys.size(), std::size(cases));
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], cases[i].name);

    // NaN equals nothing, itself included, so it can't be a row in the table. It is written only
    // after the keys are counted, or the file would hold one key more than the table.
    VelloranSettings::set_setting("nan", std::nan(""));
    ConfigValue nan = VelloranSettings::get_setting("nan", 0);
    EXPECT_TRUE(nan.is_real() && std::isnan(nan.as_real()));
}

TEST_F(Settings, MissingKeysGiveTheirDefaults) {
    struct Case {
        std::string key;
        ConfigValue expected;
    };
    const Case cases[] = {
        {"motion", true},
        {"motion_speed", "normal"},
        {"full_screen", false},
        {"look", "neon_cafe"},
        {"seen_version", ""},
        {"send_notes", true},
        {"player_face", ConfigRecord{}},
        {"hide_unavailable", false},
        {"screen_size", "auto"},
        {"card_back", "blue"},
        {"card_neon", "yellow"},
        {"mat_color", ""},
        {VelloranSettings::volume_key("sfx"), 0.8},
        {VelloranSettings::volume_key("ambience"), 0.3},
        {VelloranSettings::volume_key("music"), 0.6},
        {"muted", false},
        {"music_track", "chill_lofi"},
        {"feed_on", true},
        {"cabinet_neon_cafe", ConfigValue()},
        {"desk_spots_classic", ConfigRecord{}},
        {"desk_items_neon_cafe", ConfigRecord{}},
        {"desk_things_classic", ConfigRecord{}},
        {"no_such_key", ConfigValue()},
    };
    // Run once with no file and once with a file that lacks these keys, since the two must give
    // the same defaults.
    auto check_all = [&](const char* when) {
        for (const auto& c : cases) {
            ConfigValue got = VelloranSettings::get_setting(c.key);
            EXPECT_EQ(got.kind(), c.expected.kind()) << c.key << " " << when;
            EXPECT_EQ(got, c.expected) << c.key << " " << when;
        }
        // A default passed by the caller wins over the built-in one: motion is true in the table,
        // yet false comes back here.
        EXPECT_EQ(VelloranSettings::get_setting("motion", false), ConfigValue(false)) << when;
    };
    check_all("with no file");
    EXPECT_FALSE(fs::exists(file)) << "a read never writes";
    // The motion=false here belongs to another section; a reader that ignored sections would
    // return it in place of the default true.
    const std::string others = "[velloran]\nsomething_else=1\n\n[other]\nmotion=false\n";
    write_bytes(file, others);
    check_all("with other keys");
    EXPECT_EQ(read_bytes(file), others);
    // A key added to or dropped from KEYS fails here, which is the cue to bring the table above
    // into line: it has 22 rows besides no_such_key.
    EXPECT_EQ(VelloranSettings::KEYS().size(), 22u);
}

TEST_F(Settings, ChangesKeepEachOtherAndEveryReadSeesTheFile) {
    ASSERT_FALSE(VelloranSettings::get_setting("motion", true).is_none());
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(VelloranSettings::set_setting("motion", false));
    // Only the changed key is written. Defaults stay out of the file, so a setting the player
    // hasn't touched still follows the built-in value.
    EXPECT_EQ(keys_on_disk(), std::vector<std::string>{"motion"});

    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::volume_key("music"), 0.5));
    ASSERT_TRUE(VelloranSettings::set_setting("muted", true));
    // Read by its literal name, which pins what volume_key("music") builds; a different name would
    // cut players off from their saved volume.
    EXPECT_EQ(VelloranSettings::get_setting("volume_music"), ConfigValue(0.5));
    EXPECT_EQ(VelloranSettings::get_setting("muted"), ConfigValue(true));
    EXPECT_EQ(VelloranSettings::get_setting("motion"), ConfigValue(false));

    // A change of any kind replaces the old value.
    ASSERT_TRUE(VelloranSettings::set_setting("motion", "sideways"));
    EXPECT_EQ(VelloranSettings::get_setting("motion"), ConfigValue("sideways"));

    // One look's desk doesn't touch another's.
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::desk_spots_key("classic"),
                                              ConfigRecord{{"mug", Vector2(1, 2)}}));
    ASSERT_TRUE(VelloranSettings::set_setting(VelloranSettings::desk_spots_key("neon_cafe"),
                                              ConfigRecord{{"mug", Vector2(9, 9)}}));
    EXPECT_EQ(VelloranSettings::get_setting("desk_spots_classic"), ConfigValue(ConfigRecord{{"mug", Vector2(1, 2)}}));

    // A change made outside the program is seen by the next read.
    std::string text = read_bytes(file);
    // The added line has no section header, so it falls into the last section of the file, the one
    // set_setting wrote.
    write_bytes(file, text + "look=\"classic\"\n");
    EXPECT_EQ(VelloranSettings::get_setting("look"), ConfigValue("classic"));
    EXPECT_FALSE(fs::exists(file + ".new"));
}

TEST_F(Settings, DefaultPathIsInTheUserDataFolder) {
    // Undoes the fixture's redirection. Only the name is asked for, so the real user folder is not
    // written to.
    VelloranSettings::path.clear();
    EXPECT_EQ(VelloranSettings::file_path(), velloran::user_path("settings.cfg"));
}

TEST_F(Settings, DamagedFileIsToldOnceThenKeptAsideByTheNextChange) {
    const std::string damaged = "[velloran]\nlook=\"classic\"\nvolume_music=0.2\nthis is not a setting\n";
    write_bytes(file, damaged);
    CaughtReports reports;
    // Reads give defaults and leave the file as it is; it is told once.
    EXPECT_EQ(VelloranSettings::get_setting("look", "neon_cafe"), ConfigValue("neon_cafe"));
    EXPECT_EQ(VelloranSettings::get_setting("muted"), ConfigValue(false));
    EXPECT_EQ(read_bytes(file), damaged);
    std::string told = reports.warnings();
    std::size_t first = told.find("is damaged (line 4:");
    ASSERT_NE(first, std::string::npos) << told;
    // "is damaged" is 10 characters long, so the second search starts just past the first telling
    // and finds only a repeat.
    EXPECT_EQ(told.find("damaged", first + 10), std::string::npos) << "told more than once: " << told;

    // The next change keeps the damaged file aside whole and starts a fresh one,
    // so the player's later changes are saved again.
    reports.clear();
    EXPECT_TRUE(VelloranSettings::set_setting("motion", false));
    EXPECT_EQ(read_bytes(file + ".damaged"), damaged);
    EXPECT_NE(reports.warnings().find("kept as " + file + ".damaged"), std::string::npos) << reports.warnings();
    EXPECT_EQ(reports.errors(), "");
    EXPECT_TRUE(VelloranSettings::set_setting("muted", true));
    EXPECT_EQ(VelloranSettings::get_setting("motion"), ConfigValue(false));
    EXPECT_EQ(VelloranSettings::get_setting("muted"), ConfigValue(true));
    // The fresh file takes nothing over from the damaged one: its look="classic" lives on only in
    // the copy kept aside.
    EXPECT_EQ(VelloranSettings::get_setting("look"), ConfigValue("neon_cafe"));

    // Damaged again later, it is told again.
    write_bytes(file, "[velloran\n");
    reports.clear();
    EXPECT_EQ(VelloranSettings::get_setting("muted"), ConfigValue(false));
    // The telling is once per damage, not once per run: a good file in between makes the next
    // damage news again.
    EXPECT_NE(reports.warnings().find("damaged"), std::string::npos);
}

TEST_F(Settings, UnreadableFileIsLeftInPlace) {
    // A folder in the file's place can't be read by anyone, root included.
    fs::create_directory(file);
    // Something inside the folder shows that it was neither emptied nor replaced. Unlike a damaged
    // file, an unreadable one is not moved aside, and the change is refused.
    fs::path inside = fs::path(file) / "keep";
    write_bytes(inside.string(), "x");
    CaughtReports reports;
    EXPECT_EQ(VelloranSettings::get_setting("look"), ConfigValue("neon_cafe"));
    EXPECT_FALSE(VelloranSettings::set_setting("look", "classic"));
    EXPECT_NE(reports.warnings().find("Couldn't read your settings file"), std::string::npos) << reports.warnings();
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(read_bytes(inside.string()), "x");
    fs::remove_all(file);

    // A path through a regular file can't be read either, and the reason is
    // the system's own; the file in the way is not touched.
    const std::string kept = "[velloran]\nlook=\"classic\"\n";
    write_bytes(file, kept);
    VelloranSettings::path = file + "/settings.cfg";
    reports.clear();
    EXPECT_EQ(VelloranSettings::get_setting("look"), ConfigValue("neon_cafe"));
    EXPECT_FALSE(VelloranSettings::set_setting("motion", false));
    std::string told = reports.warnings();
    EXPECT_NE(told.find("Couldn't read your settings file " + file + "/settings.cfg"), std::string::npos) << told;
    EXPECT_NE(told.find("Not a directory"), std::string::npos) << told;
    EXPECT_EQ(read_bytes(file), kept);
}

TEST_F(Settings, FailedWriteIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(VelloranSettings::set_setting("look", "classic"));
    const std::string before = read_bytes(file);
    // A write that fails at any step: reported, and the old file stays.
    using velloran::WriteStep;
    for (WriteStep step : {WriteStep::OPEN, WriteStep::WRITE, WriteStep::FLUSH, WriteStep::RENAME}) {
        velloran::write_fault_for_checks = step;
        // A new collector for each step, so a message from the step before can't satisfy this
        // check.
        CaughtReports reports;
        EXPECT_FALSE(VelloranSettings::set_setting("look", "neon_cafe"));
        EXPECT_NE(reports.errors().find("Your settings weren't saved."), std::string::npos) << reports.errors();
        // The fault is a global that outlives the loop. Left set, it would also break the writes
        // that follow.
        velloran::write_fault_for_checks = WriteStep::NONE;
        EXPECT_EQ(read_bytes(file), before);
        EXPECT_EQ(VelloranSettings::get_setting("look"), ConfigValue("classic"));
    }

    // A write the system refuses (a file size limit): its own reason is told.
    pid_t child = spawn([&] {
        // Going over the limit raises SIGXFSZ, which by default ends the process. This has to come
        // first so that the failed write returns an error that can be told.
        velloran::keep_writes_reportable();
        // 8 bytes is less than the 10 of the "[velloran]" header alone, so no settings file can
        // fit.
        rlimit limit{8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        CaughtReports reports;
        if (VelloranSettings::set_setting("look", "neon_cafe")) return 5;
        if (reports.errors().find("Your settings weren't saved.") == std::string::npos) return 6;
        if (reports.errors().find("File too large") == std::string::npos) return 7;
        return 0;
    });
    EXPECT_EQ(outcome(child), "");
    EXPECT_EQ(read_bytes(file), before);
    std::vector<std::string> left;
    // The lock file may stay behind after a change; a half-written new file may not.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "settings.cfg.lock") left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"settings.cfg"});
}

// What a hostile user folder may hold in place of settings.cfg: each is
// refused unread with the unreadable file's sentence, reads give defaults,
// nothing overwrites it, and nothing hangs or fills the memory.
TEST_F(Settings, AFifoADeviceOrAHugeFileIsNeverReadNorReplaced) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> still_there;
    };
    // The still_there checks look at type, link target or size and don't open the file, since
    // reading a FIFO or /dev/zero here could block or go on without end.
    std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         [&] { return fs::is_fifo(file); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
         [&] { return fs::is_symlink(file) && fs::read_symlink(file) == "/dev/zero"; }},
        {"a sparse file of 100 GB",
         [&] {
             // Begins with valid settings, so a reader that took just the first part would answer
             // "classic" and be caught. Growing the file adds zeros, which take up no disk space
             // where the file system supports holes.
             write_bytes(file, "[velloran]\nlook=\"classic\"\n");
             fs::resize_file(file, 100ull << 30);
         },
         [&] { return fs::file_size(file) == 100ull << 30; }},
        {"a file just over the limit",
         [&] {
             // The padding sits in a comment line, so the text is well formed and only its size
             // can be the reason for refusing it.
             write_bytes(file, "[velloran]\nlook=\"classic\"\n; " +
                                   std::string(VelloranSettings::MAX_FILE_BYTES, 'x') + "\n");
         },
         [&] { return fs::file_size(file) > VelloranSettings::MAX_FILE_BYTES; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself and not what it points to, and does nothing in the first round,
        // when there is no file yet.
        fs::remove(file);
        c.make();
        // Opening a FIFO to read waits for a writer that doesn't exist here, so the attempt is
        // made in a child. Exit code 2 means a wrong value, 3 an accepted change and 4 a missing
        // warning.
        pid_t child = spawn(
            [&] {
                CaughtReports reports;
                if (!(VelloranSettings::get_setting("look") == ConfigValue("neon_cafe"))) return 2;
                if (VelloranSettings::set_setting("look", "classic")) return 3;
                if (reports.warnings().find("Couldn't read your settings file " + file) == std::string::npos) return 4;
                return 0;
            },
            {20, 2ul << 30});
        EXPECT_EQ(outcome(child), "");
        EXPECT_TRUE(c.still_there());
    }
}

// Two copies of the program changing settings at once: every change of
// each lands, and the file is never left damaged.
TEST_F(Settings, TwoProgramsChangingSettingsAtOnceLoseNothing) {
    constexpr int CHANGES = 150;
    auto changer = [&](const std::string& prefix) {
        return spawn([&, prefix] {
            int failed = 0;
            for (int i = 0; i < CHANGES; ++i) {
                // A change rewrites a file that also holds the other program's keys. Without a
                // lock around reading and writing, one program could save over a key the other had
                // just added; the separate names a0 to a149 and b0 to b149 make such a loss
                // visible.
                if (!VelloranSettings::set_setting(prefix + std::to_string(i), i)) ++failed;
                if (!VelloranSettings::set_setting("shared", prefix)) ++failed;
            }
            // The count is reduced to 0 or 1 because an exit status keeps only 8 bits: up to 300
            // calls can fail, and 256 failures would otherwise look like success.
            return failed ? 1 : 0;
        });
    };
    // Both are started before either is waited for, or they would run one after the other and not
    // compete.
    pid_t a = changer("a");
    pid_t b = changer("b");
    EXPECT_EQ(outcome(a), "");
    EXPECT_EQ(outcome(b), "");
    ConfigFile cfg;
    auto r = cfg.load(file);
    ASSERT_EQ(r.status, ConfigFile::LoadStatus::OK) << r.message;
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < CHANGES; ++i)
            EXPECT_EQ(cfg.get_value(VelloranSettings::SECTION, prefix + std::to_string(i)), ConfigValue(i))
                << prefix << i;
    // Which program wrote last is left to chance, so either value is right, but a mixture or a
    // missing key is not.
    ConfigValue shared = cfg.get_value(VelloranSettings::SECTION, "shared");
    EXPECT_TRUE(shared == ConfigValue("a") || shared == ConfigValue("b"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}

// The lock can't be had (a folder stands where the lock file goes): the
// change is refused and told, the file kept.
TEST_F(Settings, AChangeWithoutItsLockIsRefusedAndTold) {
    ASSERT_TRUE(VelloranSettings::set_setting("look", "classic"));
    const std::string before = read_bytes(file);
    // The change above may have left its lock file here, and a folder can't be created over it.
    fs::remove(file + ".lock");
    fs::create_directory(file + ".lock");
    CaughtReports reports;
    EXPECT_FALSE(VelloranSettings::set_setting("look", "neon_cafe"));
    EXPECT_NE(reports.errors().find("Your settings weren't saved: couldn't open the lock file " + file + ".lock"),
              std::string::npos)
        << reports.errors();
    EXPECT_EQ(read_bytes(file), before);
    // Reading works while the lock can't be had, so a blocked lock costs the player changes but
    // not the settings already saved.
    EXPECT_EQ(VelloranSettings::get_setting("look"), ConfigValue("classic"));
}
