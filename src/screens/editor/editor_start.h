#pragma once
// How a game begins in the rules editor. While the game has no rule at all,
// a start panel lies over the section column and offers "Blank Game", the
// packaged templates, or an interview of a few questions from which the game
// builds itself. Vad greets on it and comments on the answers. A template or
// the answers fill the editor's ruleset at once and every new rule glows.
// Blank Game, or a press outside the panel, puts the page away until the
// next game is opened.
#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "engine/interview.h"
#include "screens/editor/editor_hooks.h"
#include "screens/editor/start_page.h"
#include "screens/mascot/vad_lines.h"

class QColor;

namespace velloran {

class Ruleset;
class StyledButton;
class TextLabel;

class EditorStart : public QObject, public EditorHooks {
    Q_OBJECT
public:
    static constexpr const char* CHOICES = "choices";
    static constexpr const char* COUNTER = "Question %d of %d";
    static constexpr const char* BACK = "◀ Back";
    static constexpr const char* BACK_TO_START = "◀ Back to the start";
    static constexpr const char* UP_TO = "Up to %d with this deck.";
    static constexpr const char* LOG_BLANK = "Blank game: no template";
    static constexpr double LABEL_LEAST_WIDTH = 520;
    static constexpr double VALUE_LEAST_WIDTH = 56;
    static constexpr double FILL_GLOW = 1.5;  // times GLOW_SECONDS

    ~EditorStart() override;

    // Offered instead of the packaged templates when not empty (for checks).
    std::vector<std::shared_ptr<const Ruleset>> template_list;
    std::unique_ptr<StartPage> start_page;
    bool _start_dismissed = false;
    int _question = -1;
    InterviewAnswers _answers;
    VadLine _reaction;
    // The number question's value on show.
    int number_value = 0;
    TextLabel* number_label = nullptr;

    bool panel_shows(const RulesEditor& editor) const;
    bool interview_runs() const { return _question >= 0; }
    std::vector<std::shared_ptr<const Ruleset>> templates() const;

    void _update_start_panel(RulesEditor& editor);
    void start_blank(RulesEditor& editor);
    void start_from_template(RulesEditor& editor, const Ruleset& source);
    void start_interview(RulesEditor& editor);
    void _show_question(RulesEditor& editor);
    void answer_question(RulesEditor& editor, const SettingValue& value);
    void _add_interview_number(RulesEditor& editor, const InterviewQuestion& question);
    void _finish_interview(RulesEditor& editor);
    void _fill_from(RulesEditor& editor, const Ruleset& source);
    void _vad_greets(RulesEditor& editor);
    void _clear_start(RulesEditor& editor);
    TextLabel* _start_label(RulesEditor& editor, const std::string& text, int font_size, const QColor& color);
    void _place_start_panel(RulesEditor& editor);
    // Where the start panel stands: over the column and the footer, whose
    // problems mean nothing before the game has rules.
    static QRectF start_area(const RulesEditor& editor);
    static bool _fits_one_line(const StyledButton* button, double width);

    // ---- EditorHooks ----
    void ready(RulesEditor&) override;
    void edited(RulesEditor&, bool in_tree) override;
    void decide_start(RulesEditor&) override;
    bool pointer_first(RulesEditor&, QGraphicsSceneMouseEvent*) override;
    bool wheel_first(RulesEditor&, QGraphicsSceneWheelEvent*) override;
    bool key(RulesEditor&, QKeyEvent*) override;

private:
    bool _press_outside(RulesEditor& editor, QPointF at);
    void _back(RulesEditor& editor);
    bool _updating = false;
};

}  // namespace velloran
