#include <gtest/gtest.h>

#include <QProcess>

#include <nlohmann/json.hpp>

#include <string>

#include "base/play_only.h"
#include "kit/dress/dress_button.h"
#include "kit/notes/page_checks.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/page_bridge.h"
#include "platform/scene_tree.h"
#include "platform/test_input.h"
#include "platform/text_edit.h"

namespace velloran {
namespace {

PlayOnly::Flags browser_flags() {
    PlayOnly::Build web;
    web.web = true;
    return PlayOnly::derive(web);
}

class PageChecksTest : public velloran::testing::WindowTest {
protected:
    DesktopPageBridge page;
    // Read when the question comes, not when the answer is set, so a test may change it between
    // two offers.
    std::string query = "?vlchecks=1";
    void SetUp() override {
        WindowTest::SetUp();
        // What was offered outlasts a test, and a second offer does nothing, so without this a
        // test could inherit an earlier offer and see no scripts.
        PageChecks::forget_for_checks();
        PageBridge::set_current(&page);
        page.set_answer([this](const std::string& script) -> std::string {
            if (script.find("location.search") == std::string::npos) return "";
            return query.find(PageChecks::ASKED) != std::string::npos ? "yes" : "no";
        });
    }
    void TearDown() override {
        // The bridge is a member of the fixture, so the global pointer must be dropped before the
        // fixture is destroyed.
        PageBridge::set_current(nullptr);
        PageChecks::forget_for_checks();
    }
    // The rectangle is in the parent's coordinates. The control comes back with its own type, so a
    // test can go on to call what only that type has.
    template <class T>
    T* add(T* c, Control* parent, QRectF r, const std::string& name) {
        c->set_name(name);
        c->set_position(r.topLeft());
        c->set_size(r.size());
        parent->add_child(c);
        return c;
    }
    // The JSON the game hands the page when it calls back.
    std::string answer_now() {
        // A good call adds exactly one script. An unknown function, no script or several all give
        // an empty string, which callers can assert on.
        size_t before = page.evaluated().size();
        if (!page.call("vlShowingNow")) return "";
        if (page.evaluated().size() != before + 1) return "";
        return page.evaluated().back();
    }
    // Gives the first entry of that name, or null. The pointer leads into the list, so it is good
    // only until the list is changed or assigned anew.
    const PageChecks::Entry* find(const std::vector<PageChecks::Entry>& list, const std::string& name) {
        for (const auto& e : list)
            if (e.name == name) return &e;
        return nullptr;
    }
};

TEST_F(PageChecksTest, PageFunctionsComeOnlyInTheBrowserWhenTheAddressAsks) {
    PageChecks::offer(&tree);
    EXPECT_TRUE(page.evaluated().empty()) << "the desktop build has no page";
    EXPECT_FALSE(page.call("vlShowingNow"));

    PlayOnly::ForChecks web(browser_flags());
    query = "?level=2";
    PageChecks::offer(&tree);
    // Asking costs one script; had the functions been offered, the page script would be a second.
    EXPECT_EQ(page.evaluated().size(), 1u) << "only the question";
    EXPECT_FALSE(page.call("vlShowingNow"));
    EXPECT_FALSE(PageChecks::offered());

    // The word alone is enough, with no value and after another parameter.
    query = "?level=2&vlchecks";
    PageChecks::offer(&tree);
    ASSERT_TRUE(PageChecks::offered());
    EXPECT_EQ(page.evaluated().back(), PageChecks::page_script());
    size_t asked = page.evaluated().size();
    PageChecks::offer(&tree);
    EXPECT_EQ(page.evaluated().size(), asked) << "a second offer does nothing";
    // The answer assigns a JavaScript string holding a JSON array, hence the quote before the
    // bracket. Finding the text at position 0 makes this a test of how the answer starts.
    EXPECT_EQ(answer_now().rfind("window.vlAnswer = \"[", 0), 0u);
}

TEST_F(PageChecksTest, ListsWhatIsShownWithItsVisiblePartAndOpacity) {
    auto* menu = add(new Control(), tree.root(), {100, 100, 400, 300}, "Menu");
    auto* faded = add(new Button("Ghost"), menu, {0, 0, 100, 30}, "Faded");
    // Opacity 0 is not the same as hidden: this control stays in the list with a = 0, while hide()
    // below takes out the control and its child.
    faded->set_opacity(0);
    auto* hidden = add(new Control(), menu, {0, 40, 100, 100}, "Hidden");
    add(new Button("Inside hidden"), hidden, {0, 0, 50, 20}, "InsideHidden");
    hidden->hide();
    // A clipping list scrolled so its second row is half out of sight.
    auto* list = add(new Control(), menu, {200, 0, 150, 60}, "List");
    list->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    list->set_modulate(QColor(255, 255, 255, 128));
    add(new TextLabel("Row one"), list, {0, 0, 150, 40}, "RowOne");
    add(new TextLabel("Row two"), list, {0, 40, 150, 40}, "RowTwo");
    auto* field = add(new TextEdit(), menu, {0, 200, 200, 40}, "Name");
    field->set_placeholder("Name your game");
    add(new Button("Off screen"), tree.root(), {1300, 10, 50, 20}, "Away");

    auto shown = PageChecks::showing_now(&tree);
    EXPECT_FALSE(find(shown, "InsideHidden"));
    EXPECT_FALSE(find(shown, "Hidden"));
    EXPECT_FALSE(find(shown, "Away"));
    const auto* ghost = find(shown, "Faded");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->a, 0) << "transparent but visible is listed";
    EXPECT_EQ(ghost->text, "Ghost");
    const auto* two = find(shown, "RowTwo");
    ASSERT_TRUE(two);
    // The row starts at x 100 + 200 = 300 and y 100 + 40 = 140. It is 40 high, but the list ends
    // 60 down, so 20 remain.
    EXPECT_EQ(QRectF(two->x, two->y, two->w, two->h), QRectF(300, 140, 150, 20));
    // The row has no tint of its own; the alpha of 128 comes down from the list.
    EXPECT_NEAR(two->a, 128 / 255.0, 1e-6);
    // The field is empty, so its placeholder stands in for its text.
    EXPECT_EQ(find(shown, "Name")->text, "Name your game");
    // Tree order: a control before its children.
    std::vector<std::string> order;
    for (const auto& e : shown) order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Menu", "Faded", "List", "RowOne", "RowTwo", "Name"}));

    // A window at half size shows everything at half size.
    window.resize(640, 360);
    // Lets the resize take effect before the controls are measured again.
    QApplication::processEvents();
    // Assigning the list anew leaves the earlier pointers ghost and two dangling.
    shown = PageChecks::showing_now(&tree);
    const auto* small = find(shown, "RowTwo");
    ASSERT_TRUE(small);
    EXPECT_EQ(QRectF(small->x, small->y, small->w, small->h), QRectF(150, 70, 75, 10));
}

// Runs the page script in node with a page whose canvas stands at (100, 50)
// drawn at half its size, the game answering with the script it handed over.
nlohmann::json run_in_page(const std::string& answer_script, const std::string& calls) {
    std::string js = R"JS(
globalThis.window = globalThis;
window.location = { search: "?vlchecks" };
const canvas = { width: 1280, getBoundingClientRect: () => ({ left: 100, top: 50, width: 640, height: 360 }) };
globalThis.document = { getElementById: (id) => (id === "canvas" ? canvas : null), querySelector: () => canvas };
window.vlShowingNow = function () { )JS" + answer_script + R"JS( };
)JS" + std::string(PageChecks::page_script()) +
                     "\nprocess.stdout.write(JSON.stringify(" + calls + "));\n";
    QProcess node;
    // The dash makes node read its program from standard input.
    node.start("node", {"-"});
    if (!node.waitForStarted(10000)) {
        ADD_FAILURE() << "node is needed to run the page script (deps/debian-packages.txt lists it)";
        return nullptr;
    }
    node.write(QByteArray::fromStdString(js));
    // Node runs the program only once its input ends; left open, it would wait until the time
    // limit below.
    node.closeWriteChannel();
    node.waitForFinished(20000);
    std::string out = node.readAllStandardOutput().toStdString();
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    // With exceptions off, bad output gives a discarded value, so the caller's is_object check
    // fails instead of the test throwing.
    return nlohmann::json::parse(out, nullptr, false);
}

TEST_F(PageChecksTest, ThePageSeesControlsInPagePixelsAndFindsThemByTheirWords) {
    PlayOnly::ForChecks web(browser_flags());
    PageChecks::offer(&tree);
    auto* again = add(new StyledButton("\u25b6 Play Again!"), tree.root(), {200, 100, 160, 40}, "AgainButton");
    add(new StyledButton("Play"), tree.root(), {200, 160, 160, 40}, "PlayButton");
    // Words the page must get as data, whatever they hold.
    add(new TextLabel("\"</script><b>\u2028\u00e9t\u00e9"), tree.root(), {200, 220, 160, 40}, "Tricky");
    (void)again;
    std::string answer = answer_now();
    ASSERT_FALSE(answer.empty());
    // The byte must be unsigned: as a signed char, anything past ASCII would be negative and pass
    // the comparison.
    for (unsigned char c : answer) EXPECT_LT(c, 0x80) << "past ASCII everything is escaped";

    // Case is ignored. A star matches the start of the words, even behind the leading triangle;
    // without it the words must match whole, so 'Pla' finds nothing. A control's name works as
    // well.
    nlohmann::json got = run_in_page(answer, "{ all: vlShowing(), starts: vlFind('play*'), exact: vlFind('PLAY'), "
                                              "named: vlFind('AgainButton'), none: vlFind('Pla') }");
    ASSERT_TRUE(got.is_object());
    const auto& all = got["all"];
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["text"], "\u25b6 Play Again!");
    // The canvas is 1280 wide but drawn 640 wide, so game pixels are halved and the canvas's own
    // offset is added: 100 + 100 = 200 here.
    EXPECT_EQ(all[0]["x"], 100 + 200 / 2);
    EXPECT_EQ(all[0]["y"], 50 + 100 / 2);
    EXPECT_EQ(all[0]["w"], 80);
    EXPECT_EQ(all[0]["h"], 20);
    // The quote, the tag, the line separator and the accents come back unchanged after the string
    // literal and the JSON have both been read.
    EXPECT_EQ(all[2]["text"], "\"</script><b>\u2028\u00e9t\u00e9");
    std::vector<std::string> starts, exact;
    for (const auto& e : got["starts"]) starts.push_back(e["name"]);
    for (const auto& e : got["exact"]) exact.push_back(e["name"]);
    EXPECT_EQ(starts, (std::vector<std::string>{"AgainButton", "PlayButton"}));
    EXPECT_EQ(exact, (std::vector<std::string>{"PlayButton"}));
    EXPECT_EQ(got["named"].size(), 1u);
    EXPECT_EQ(got["none"].size(), 0u);
}

}  // namespace
}  // namespace velloran
