#pragma once
// The start page's choices: "Blank Game", the templates in two columns and
// "Answer a few questions", with a box that describes the choice under the
// pointer or the keyboard focus. StartChoice is the choose-then-go of
// touch-first builds (a tap highlights, the Go button starts); elsewhere a
// tap starts at once. StartPage builds into the editor's start stack and
// fits the box and the template list into short screens (StartFit).
#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/dress/dress_style.h"

class QKeyEvent;

namespace velloran {

class Control;
class EditorStart;
class RulesEditor;
class ScrollBox;
class StyledButton;
class TextLabel;
class GridContainer;

class StartChoice : public QObject {
    Q_OBJECT
public:
    static constexpr const char* PLAY = "Play now";
    static constexpr const char* START = "Start";
    static constexpr double GO_WIDTH = 110;
    static constexpr double GAP = 10;

    StartChoice(RulesEditor* editor, const QColor& text_color, QObject* parent = nullptr);

    TextLabel* about = nullptr;
    StyledButton* go = nullptr;
    Control* frame = nullptr;
    ScrollBox* about_scroll = nullptr;  // touch-first only
    QPointer<StyledButton> chosen;
    const std::string& chosen_text() const { return _chosen_text; }

    void offer(StyledButton* button, std::function<void()> start, const std::string& text, const std::string& words);
    void hold(TextLabel* box, StyledButton* go_button);
    void choose(StyledButton* button, std::function<void()> start, const std::string& text, const std::string& words);
    void describe(const std::string& text);

signals:
    void chose(const std::string& text);

private:
    RulesEditor* _editor;
    QColor _color;
    StyleBox _chosen_normal, _chosen_hover;
    std::string _chosen_text;
    std::function<void()> _chosen_start;
};

class StartPage : public QObject {
    Q_OBJECT
public:
    static constexpr double TEMPLATE_COLUMN_WIDTH = 282;
    static constexpr double GRID_ACROSS = 10;
    static constexpr double GRID_DOWN = 8;
    static constexpr double ABOUT_LEAST = 64;
    static constexpr const char* TITLE = "Select Template";
    static constexpr const char* BLANK = "Blank Game";
    static constexpr const char* BLANK_ABOUT = "Start with no rules.";
    static constexpr const char* LONG_NAME = "%s   ·   %d rules";
    static constexpr const char* SHORT_NAME = "%s · %d rules";
    static constexpr const char* OR_BUILD = "Or let the game build itself:";
    static constexpr const char* INTERVIEW = "Answer a few questions";
    static constexpr const char* INTERVIEW_ABOUT =
        "Vad asks you a few questions about the game you have in mind, and builds the rules from your answers.";

    StartPage(RulesEditor* editor, EditorStart* start);

    RulesEditor* editor;
    EditorStart* start;
    std::unique_ptr<StartChoice> choice;
    double at_rest_height = 0;

    // The choices page's parts (null while another page shows).
    StyledButton* blank_button = nullptr;
    StyledButton* interview_button = nullptr;
    std::vector<StyledButton*> template_buttons;  // in list order
    ScrollBox* templates = nullptr;
    GridContainer* grid = nullptr;
    TextLabel* about = nullptr;

    // The keyboard's neighbours of each focusable choice.
    struct Links {
        StyledButton* up = nullptr;
        StyledButton* down = nullptr;
        StyledButton* left = nullptr;
        StyledButton* right = nullptr;
        StyledButton* next = nullptr;
        StyledButton* previous = nullptr;
    };
    std::map<StyledButton*, Links> links;

    void show_choices();
    bool keys(QKeyEvent* event);
    static double scrolling_height(double row_height, double gap);
    // Whether the list scrolls now.
    bool list_scrolls() const { return _scrolling; }
    // The wanted height of the about box at rest (for checks).
    double wanted_at_rest() const;

private:
    void _link();
    void _make_scrolling(double height);
    void _fit_at_rest();
    void _fit_after_choice(const std::string& text);
    void _fit(double wanted, bool list_first);
    double _fit_value(double wanted);
    void _show_in_list(StyledButton* b);
    void _focus(StyledButton* b);
    void _forget_parts();
    std::vector<std::string> _descriptions;
    bool _scrolling = false;
};

}  // namespace velloran
