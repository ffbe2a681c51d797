/*
 * Lists the shown controls with their words, window rectangles and opacity, and hands that list to
 * the web page in a browser build. After offer has installed the functions, the page's vlShowing
 * calls vlShowingNow; its C++ callback runs showing_now, to_json and answer_script, and the
 * resulting script sets window.vlAnswer, which vlShowing then parses. This needs the script to
 * have run before vlShowingNow returns. Both forms of showing_now share the recursive Walk and
 * differ in where they start.
 */
#include "kit/notes/page_checks.h"

#include <QGraphicsItem>
#include <QPointer>
#include <QTransform>

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "base/play_only.h"
#include "kit/text/control_words.h"
#include "platform/control.h"
#include "platform/game_window.h"
#include "platform/page_bridge.h"
#include "platform/scene_tree.h"

namespace velloran {

namespace {

// What keeps the game's side of the page functions alive; not empty once offered.
std::vector<std::shared_ptr<QPointer<SceneTree>>>& kept() {
    static std::vector<std::shared_ptr<QPointer<SceneTree>>> list;
    return list;
}

// Carries what stays the same during one walk. The list belongs to the caller and has to outlive
// it; opacity and clip are passed down as arguments because they change from branch to branch.
struct Walk {
    QTransform to_window;
    std::vector<PageChecks::Entry>* out;

    void visit(const Control* c, double opacity, const QRectF& clip) const {
        // Ends the whole branch: children of a hidden control aren't looked at.
        if (!c->isVisible()) return;
        // Opacity and the colour multiply act on the children too.
        opacity *= c->own_opacity() * c->modulate().alphaF();
        QRectF rect = to_window.mapRect(c->mapRectToScene(QRectF(QPointF(0, 0), c->size())));
        if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
            !std::isfinite(rect.height()))
            return;
        QRectF seen = rect.intersected(clip);
        // A control outside the clip is left out, yet its children are still visited, since they
        // may lie outside its rectangle. One that is fully transparent is listed, with opacity 0.
        if (seen.width() > 0 && seen.height() > 0)
            out->push_back({PageChecks::words_of(c), c->name(), seen.x(), seen.y(), seen.width(), seen.height(), opacity});
        QRectF inner = clip;
        // From here down only the visible part counts: if a clipping parent shows 100 pixels and a
        // child starts at 80 and is 50 wide, the child is listed 20 wide. An empty part hides
        // everything below.
        if (c->flags() & QGraphicsItem::ItemClipsChildrenToShape) inner = seen;
        for (const Control* kid : c->children()) visit(kid, opacity, inner);
    }
};

// With a window, places are in viewport pixels; without one, scene places are kept and the tree's
// visible area is the clip. A null tree leaves the caller's empty clip as it is, so nothing gets
// listed.
Walk walk_for(SceneTree* tree, std::vector<PageChecks::Entry>* out, QRectF* clip) {
    Walk w{QTransform(), out};
    if (GameWindow* window = tree ? tree->window() : nullptr) {
        w.to_window = window->viewportTransform();
        *clip = QRectF(QPointF(0, 0), QSizeF(window->viewport()->size()));
    } else if (tree) {
        *clip = QRectF(QPointF(0, 0), tree->visible_area());
    }
    return w;
}

}  // namespace

std::string PageChecks::words_of(const Control* control) {
    std::string text = ControlWords::text_of(control);
    // The placeholder stands in only for an empty text field; any other control without text gives
    // "".
    if (text.empty() && ControlWords::is_text_field(control)) text = ControlWords::placeholder_of(control);
    return text;
}

std::vector<PageChecks::Entry> PageChecks::showing_now(Control* node) {
    std::vector<Entry> out;
    if (!node) return out;
    QRectF clip;
    Walk w = walk_for(node->tree(), &out, &clip);
    // The node's parents pass their opacity down to it.
    double opacity = 1;
    // The walk starts at the node, so what its parents do to it is worked out first: one hidden
    // parent empties the list, and two parents at 0.5 start it at 0.25.
    for (const Control* p = node->parent_control(); p; p = p->parent_control()) {
        if (!p->isVisible()) return out;
        opacity *= p->own_opacity() * p->modulate().alphaF();
    }
    w.visit(node, opacity, clip);
    return out;
}

std::vector<PageChecks::Entry> PageChecks::showing_now(SceneTree* tree) {
    std::vector<Entry> out;
    if (!tree) return out;
    QRectF clip;
    Walk w = walk_for(tree, &out, &clip);
    // The canvas and the layers are the tree's frame, not controls of a screen.
    std::vector<Control*> tops{tree->root()};
    // Controls without a parent, other than the root, are the tops of the layers. The root goes
    // first, which puts the canvas's controls ahead of theirs.
    for (Control* c : tree->all_controls())
        if (!c->parent_control() && c != tree->root()) tops.push_back(c);
    for (Control* top : tops) {
        if (!top->isVisible()) continue;
        // The tops get no entry of their own, so their opacity has to be passed to their children
        // here.
        double opacity = top->own_opacity() * top->modulate().alphaF();
        for (const Control* kid : top->children()) w.visit(kid, opacity, clip);
    }
    return out;
}

std::string PageChecks::to_json(const std::vector<Entry>& entries) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& e : entries)
        list.push_back({{"text", e.text}, {"name", e.name}, {"x", e.x}, {"y", e.y}, {"w", e.w}, {"h", e.h}, {"a", e.a}});
    // Bytes that aren't valid UTF-8 become the replacement character; with the default handler,
    // dump would throw.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string PageChecks::answer_script(const std::string& json) {
    // The text as a JSON string literal, every character past ASCII escaped:
    // whatever the controls say stays data.
    return "window.vlAnswer = " + nlohmann::json(json).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
           ";";
}

// vlShowing empties vlAnswer before asking, so a missing reply reads as no controls and not as the
// last list. Places are scaled from canvas pixels to page pixels: a canvas 2560 wide shown 1280
// wide has ratio 0.5, so x 200 lands 100 to the right of the canvas's left edge.
const char* PageChecks::page_script() {
    // vlFind compares words in lower case and without signs or blanks at either end, so "Play"
    // finds "> PLAY". A name has to match exactly. Empty words find the controls that have none,
    // and "*" alone finds every listed control.
    return R"JS((function () {
  window.vlAnswer = "[]";
  window.vlShowing = function () {
    window.vlAnswer = "[]";
    window.vlShowingNow();
    var canvas = document.getElementById("canvas") || document.querySelector("canvas");
    var box = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 0 };
    var ratio = canvas && canvas.width ? box.width / canvas.width : 1;
    return JSON.parse(window.vlAnswer).map(function (e) {
      var out = Object.assign({}, e);
      out.x = box.left + e.x * ratio;
      out.y = box.top + e.y * ratio;
      out.w = e.w * ratio;
      out.h = e.h * ratio;
      return out;
    });
  };
  window.vlFind = function (words) {
    words = String(words);
    var plain = function (s) {
      return String(s).replace(/^[^\p{L}\p{N}]+|[^\p{L}\p{N}]+$/gu, "").toLowerCase();
    };
    var starts = words.endsWith("*");
    var wanted = plain(starts ? words.slice(0, -1) : words);
    return window.vlShowing().filter(function (e) {
      if (e.name === words) return true;
      var text = plain(e.text);
      return starts ? text.startsWith(wanted) : text === wanted;
    });
  };
})();
)JS";
}

bool PageChecks::offered() { return !kept().empty(); }

// Clears only the mark that offered() reads. The page keeps its functions, and the next offer
// installs them again.
void PageChecks::forget_for_checks() { kept().clear(); }

void PageChecks::offer(SceneTree* tree) {
    if (!PlayOnly::in_a_browser() || offered()) return;
    PageBridge& page = PageBridge::current();
    std::string asked = page.evaluate(std::string("String(window.location.search).indexOf(\"") + ASKED +
                                      "\") >= 0 ? \"yes\" : \"no\"");
    // A reply other than "yes" counts as no. Nothing is kept then, so a later call asks again.
    if (asked != "yes") return;
    // The QPointer turns null when the tree is destroyed; a late call from the page then gets an
    // empty list.
    auto held = std::make_shared<QPointer<SceneTree>>(tree);
    kept().push_back(held);
    page.expose("vlShowingNow", [held](const std::vector<std::string>&) {
        PageBridge& bridge = PageBridge::current();
        bridge.evaluate(answer_script(to_json(showing_now(held->data()))));
    });
    page.evaluate(page_script());
}

}  // namespace velloran
