#pragma once
// Page checks: in the browser build the game draws everything into one
// canvas, so checks that drive it from the page can't see its controls. When
// the page's address asks for it (its query holds "vlchecks"), offer gives
// the page two functions: vlShowing() lists the controls shown now, with
// their words, names, places in page pixels and opacity, and vlFind(words)
// finds them by their words ("Play*" for words that start so).
//
// The game hands its list over as data (a JSON text assigned to vlAnswer),
// never as script made from the controls' words.
#include <QPointF>
#include <QRectF>

#include <string>
#include <vector>

namespace velloran {

class Control;
class SceneTree;

class PageChecks {
public:
    static constexpr const char* ASKED = "vlchecks";

    // One shown control, in window pixels.
    struct Entry {
        std::string text;
        std::string name;
        double x = 0, y = 0, w = 0, h = 0;
        double a = 1;
    };

    // Installs the page functions once, in the browser build, when asked.
    static void offer(SceneTree* tree);
    static bool offered();
    // Forgets an earlier offer (checks only).
    static void forget_for_checks();

    // The shown controls under a node, in tree order (a control before its
    // children); the node itself counts.
    static std::vector<Entry> showing_now(Control* node);
    // Every shown control of a tree: the canvas's, then each layer's.
    static std::vector<Entry> showing_now(SceneTree* tree);
    static std::string to_json(const std::vector<Entry>& entries);
    // A control's words as the page sees them.
    static std::string words_of(const Control* control);

    // The script that defines vlShowing and vlFind in the page.
    static const char* page_script();
    // The script that hands a JSON text to the page as vlAnswer.
    static std::string answer_script(const std::string& json);
};

}  // namespace velloran
