/*
 * Checks the helpers that reach the operating system (clipboard, opening addresses, facts about
 * the machine) and the bridge that plays a web page's part on the desktop. The bridge records the
 * scripts and downloads it is given, so a test can read back what a page would have received.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/page_bridge.h"
#include "platform/system.h"

namespace velloran {
namespace {

TEST(System, TheClipboardKeepsText) {
    EXPECT_TRUE(set_clipboard_text("vl1.abc\u2665"));
    EXPECT_EQ(clipboard_text(), "vl1.abc\u2665");
}

TEST(System, WithoutAClipboardNothingIsCopiedAndSaysSo) {
    ASSERT_TRUE(set_clipboard_text("before"));
    // This switch is global, so it must be put back before the test ends; EXPECT instead of ASSERT
    // in between lets the test reach that line after a failed check.
    no_clipboard_for_checks = true;
    EXPECT_FALSE(has_clipboard());
    EXPECT_FALSE(set_clipboard_text("vl1.lost"));
    EXPECT_EQ(clipboard_text(), "");
    no_clipboard_for_checks = false;
    EXPECT_EQ(clipboard_text(), "before");
}

TEST(System, OnlyWebAndMailAddressesAreOpened) {
    // Refused before the system is asked: these could start programs or read files.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "smb://host/share", ""})
        EXPECT_FALSE(open_address(address)) << address;
    EXPECT_FALSE(open_folder("/no/such/folder/anywhere"));
}

TEST(System, MachineFacts) {
    EXPECT_FALSE(os_name().empty());
    EXPECT_EQ(platform_version().rfind("Qt ", 0), 0u);
    EXPECT_FALSE(executable_path().empty());
    EXPECT_FALSE(is_exported_build());
}

TEST(PageBridgeStandIn, HasNoPageButPlaysThePagesPart) {
    DesktopPageBridge bridge;
    EXPECT_FALSE(bridge.has_page());
    EXPECT_EQ(bridge.evaluate("1 + 1"), "");
    bridge.set_answer([](const std::string& script) { return script == "location.search" ? "?vlchecks" : ""; });
    EXPECT_EQ(bridge.evaluate("location.search"), "?vlchecks");
    // The first script is recorded too, though it ran before an answer was set.
    EXPECT_EQ(bridge.evaluated(), (std::vector<std::string>{"1 + 1", "location.search"}));

    std::vector<std::string> pasted;
    bridge.expose("on_paste", [&](const std::vector<std::string>& args) { pasted = args; });
    EXPECT_TRUE(bridge.call("on_paste", {"vl1.xyz"}));
    EXPECT_EQ(pasted, (std::vector<std::string>{"vl1.xyz"}));
    EXPECT_FALSE(bridge.call("no_such_callback"));

    EXPECT_TRUE(bridge.download({1, 2, 3}, "My Game.vlgame", "application/json"));
    ASSERT_EQ(bridge.downloads().size(), 1u);
    EXPECT_EQ(bridge.downloads()[0].file_name, "My Game.vlgame");

    PageBridge::set_current(&bridge);
    EXPECT_EQ(&PageBridge::current(), &bridge);
    // The bridge is a local, so it must not stay current after the test. Given null, current()
    // refers to some other bridge.
    PageBridge::set_current(nullptr);
    EXPECT_NE(&PageBridge::current(), &bridge);
}

}  // namespace
}  // namespace velloran
