/*
 * Builds the start panel's choices (a blank game, the templates, the interview), fits them to the
 * height there is and moves keyboard focus between them. show_choices lays the panel out afresh
 * and hands the starting buttons to StartChoice, which decides what a press does and which
 * description shows. A frame later _fit_at_rest sizes the description box and the list through
 * StartFit and records the height reached. On touch, a later choice comes back through the chose
 * signal and is fitted against that height. keys follows the links table, which must be rebuilt
 * whenever the buttons are.
 */
#include "screens/editor/start_page.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "base/play_only.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/editor/editor_boxes.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/rules_editor.h"
#include "screens/editor/start_fit.h"

namespace velloran {

namespace {

void discard(Control* c) {
    c->setVisible(false);
    c->queue_free();
}

// Keyboard focus shows the hover box.
void focusable(StyledButton* b) {
    // The hover box is read here, so the button must already be dressed. choose later swaps only
    // NORMAL and HOVER, leaving FOCUS as set here.
    b->setFocusPolicy(Qt::StrongFocus);
    b->set_style(StyledButton::State::FOCUS, b->style(StyledButton::State::HOVER));
}

}  // namespace

// ---- StartChoice ----

StartChoice::StartChoice(RulesEditor* editor, const QColor& text_color, QObject* parent)
    : QObject(parent), _editor(editor), _color(text_color) {}

// Where touch comes first there is no hover to describe a choice, so a tap only selects it and the
// Go button starts it. Elsewhere a press starts at once, and the description follows the pointer
// and the keyboard focus.
void StartChoice::offer(StyledButton* button, std::function<void()> start, const std::string& text,
                        const std::string& words) {
    if (PlayOnly::touch_first()) {
        QPointer<StyledButton> b = button;
        Touch::tap_or_drag(button, [this, b, start, text, words] {
            if (b) choose(b, start, text, words);
        });
        return;
    }
    Touch::tap_or_drag(button, start);
    _editor->_describe_on(button, [this, text] { describe(text); }, [this] { describe(""); });
    QObject::connect(button, &Button::focus_entered, this, [this, text] { describe(text); });
    QObject::connect(button, &Button::focus_exited, this, [this] { describe(""); });
}

// Whichever way this goes, `frame` ends as the control whose height StartPage fits: the label
// itself, or the scroll box wrapped around it on touch.
void StartChoice::hold(TextLabel* box, StyledButton* go_button) {
    about = box;
    if (!PlayOnly::touch_first()) {
        frame = box;
        if (go_button) discard(go_button);
        go = nullptr;
        return;
    }
    go = go_button;
    go->set_name("Go");
    go->set_text(PLAY);
    go->set_disabled(true);
    go->set_custom_minimum_size(QSizeF(GO_WIDTH, 0));
    QObject::connect(go, &Button::pressed, this, [this] {
        if (_chosen_start) _chosen_start();
    });
    auto* stack = qobject_cast<BoxContainer*>(box->parent_control());
    auto* row = editor_boxes::row(GAP, stack);
    row->set_name("AboutRow");
    // The new row takes the label's old place in the stack, so it must move before the label is
    // taken into the scroll box.
    if (stack) row->move_to(box->index_in_parent());
    about_scroll = new ScrollBox(row);
    about_scroll->set_name("AboutScroll");
    about_scroll->set_fits_content(true);
    editor_boxes::grows(about_scroll);
    Touch::scrolls_by_finger(about_scroll->content());
    editor_boxes::settle();
    double least_width = stack ? stack->least_size().width() : EditorStart::LABEL_LEAST_WIDTH;
    QSizeF go_least = go->least_size();
    // The scroll box gets the width that Go and the gap leave over, and inherits the label's least
    // height. The label's own is then zeroed, or it would hold the content at that height whatever
    // the text.
    about_scroll->set_least_size(
        QSizeF(std::max(0.0, least_width - go_least.width() - GAP), std::max(box->least_size().height(), 0.0)));
    box->set_least_height(0);
    about_scroll->content()->add_child(box);
    row->add_child(go);
    editor_boxes::across(go, Place::CENTER);
    frame = about_scroll;
}

void StartChoice::choose(StyledButton* button, std::function<void()> start, const std::string& text,
                         const std::string& words) {
    // The old choice gets its own boxes back before the new button's are read. When the same
    // button is tapped twice, this keeps the chosen look from being saved as its normal one.
    if (chosen) {
        chosen->set_style(StyledButton::State::NORMAL, _chosen_normal);
        chosen->set_style(StyledButton::State::HOVER, _chosen_hover);
    }
    _chosen_normal = button->style(StyledButton::State::NORMAL);
    _chosen_hover = button->style(StyledButton::State::HOVER);
    QColor dressed_in = button->meta(TableSkin::DRESSED_IN).value<QColor>();
    const TableSkin* look = TableSkin::look_marked(button, TableSkin::DRESSED_BY);
    // The look that dressed the button wins; the editor's skin serves only when the button carries
    // no such mark.
    if (!look) look = _editor->skin().get();
    StyleBox box = look->chosen_button_box(dressed_in);
    button->set_style(StyledButton::State::NORMAL, box);
    button->set_style(StyledButton::State::HOVER, box);
    chosen = button;
    _chosen_text = text;
    _chosen_start = std::move(start);
    if (go) {
        go->set_text(words);
        go->set_disabled(false);
    }
    describe(text);
    if (about_scroll) about_scroll->set_scroll_value(0);
    // Emitted last, because _fit_after_choice reads `chosen` and the scroll box as they stand
    // after the change.
    emit chose(text);
}

void StartChoice::describe(const std::string& text) {
    if (!about) return;
    // Empty text means nothing is pointed at: the chosen text returns, or an empty, dimmed label
    // if nothing was chosen.
    std::string shown = text.empty() ? _chosen_text : text;
    about->set_text(shown);
    about->set_color(shown.empty() ? at_alpha(_color, 0.6) : _color);
}

// ---- StartPage ----

StartPage::StartPage(RulesEditor* editor, EditorStart* start) : editor(editor), start(start) {}

double StartPage::scrolling_height(double row_height, double gap) {
    return StartFit::list_height(StartFit::ROWS, row_height, gap, true);
}

// Drops the pointers only; show_choices has _clear_start deal with the controls first. Clearing
// _scrolling matters, since a rebuilt list starts out still and must go through the full switch in
// _make_scrolling again.
void StartPage::_forget_parts() {
    blank_button = interview_button = nullptr;
    template_buttons.clear();
    templates = nullptr;
    grid = nullptr;
    about = nullptr;
    links.clear();
    _descriptions.clear();
    _scrolling = false;
}

void StartPage::show_choices() {
    RulesEditor& e = *editor;
    const TableSkin& look = *e.skin();
    start->_clear_start(e);
    _forget_parts();
    e.start_stack->set_meta(EditorStart::CHOICES, true);
    choice = std::make_unique<StartChoice>(editor, look.panel_text_color);
    QObject::connect(choice.get(), &StartChoice::chose, choice.get(),
                     [this](const std::string& text) { _fit_after_choice(text); });
    // Zero keeps _fit_after_choice from acting until _fit_at_rest has measured the new page.
    at_rest_height = 0;

    start->_start_label(e, TITLE, 26, look.panel_text_color)->set_name("Title");

    RulesEditor* ed = editor;
    EditorStart* st = start;
    blank_button = e._list_button(BLANK, look.second_button_color);
    blank_button->set_name("BlankGame");
    e.start_stack->add_child(blank_button);
    focusable(blank_button);
    choice->offer(blank_button, [ed, st] { st->start_blank(*ed); }, BLANK_ABOUT, StartChoice::START);
    _descriptions.push_back(BLANK_ABOUT);

    std::vector<std::shared_ptr<const Ruleset>> list = start->templates();
    templates = new ScrollBox(e.start_stack);
    templates->set_name("Templates");
    templates->set_fits_content(true);
    // The list starts still and unclipped; _make_scrolling turns both on once the rows don't fit.
    templates->set_scrolling(false);
    templates->setFlag(QGraphicsItem::ItemClipsChildrenToShape, false);
    grid = new GridContainer(2, templates->content());
    grid->set_name("Grid");
    grid->set_separation(GRID_ACROSS, GRID_DOWN);
    std::vector<StyledButton*> made;
    for (const auto& t : list) {
        int count = int(t->all_blocks().size());
        StyledButton* b = e._list_button(text::format(LONG_NAME, t->game_name.c_str(), count), look.playing_color);
        b->set_name("Template");
        b->set_custom_minimum_size(QSizeF(TEMPLATE_COLUMN_WIDTH, 0));
        // The long caption is tried first, and gives way to the short one if it would wrap at the
        // column's width.
        if (!EditorStart::_fits_one_line(b, TEMPLATE_COLUMN_WIDTH))
            b->set_text(text::format(SHORT_NAME, t->game_name.c_str(), count));
        focusable(b);
        // The callback shares ownership, so the template lives as long as the button can start it.
        std::shared_ptr<const Ruleset> keep = t;
        choice->offer(b, [ed, st, keep] { st->start_from_template(*ed, *keep); }, t->description,
                      StartChoice::PLAY);
        _descriptions.push_back(t->description);
        made.push_back(b);
    }
    // template_buttons keeps the templates' own order, which _link splits into columns; only the
    // grid gets the interleaved one. Five templates A to E enter the grid as A, D, B, E, C, so
    // that A, B, C read down the left.
    template_buttons = made;
    for (StyledButton* b : StartFit::down_then_across(made)) {
        grid->add_child(b);
        Container::set_expand(b, true, false);
    }
    editor_boxes::settle();
    templates->set_least_size(grid->least_size());
    int rows = int((made.size() + 1) / 2);
    if (rows > StartFit::ROWS) {
        QMarginsF m = made.front()->style(StyledButton::State::NORMAL).content_margins();
        // Row height is worked out from the font and the box's margins, not from the button's
        // laid-out size. More than ROWS rows guarantees that `made` has a front.
        double row = QFontMetricsF(made.front()->font()).height() + m.top() + m.bottom();
        _make_scrolling(scrolling_height(row, GRID_DOWN));
    }

    start->_start_label(e, OR_BUILD, 16, at_alpha(look.panel_text_color, 0.7))->set_name("OrBuild");

    interview_button = e._list_button(INTERVIEW, look.main_button_color);
    interview_button->set_name("Interview");
    e.start_stack->add_child(interview_button);
    focusable(interview_button);
    choice->offer(interview_button, [ed, st] { st->start_interview(*ed); }, INTERVIEW_ABOUT, StartChoice::START);
    _descriptions.push_back(INTERVIEW_ABOUT);

    _link();

    about = start->_start_label(e, "", 14, at_alpha(look.panel_text_color, 0.6));
    about->set_name("About");
    about->set_least_height(ABOUT_LEAST);
    StyledButton* go = e._list_button(StartChoice::PLAY, look.main_button_color, false);
    e.start_stack->add_child(go);
    choice->hold(about, go);

    start->_place_start_panel(e);
    QPointer<TextLabel> was = about;
    // The label's width is needed to measure wrapped text, so fitting waits a frame. If the page
    // was rebuilt meanwhile, `was` is gone or no longer the current label and the call does
    // nothing.
    e.after_frames(1, [this, was] {
        if (was && was == about) _fit_at_rest();
    });
    start->_vad_greets(e);
}

// The first call converts the still list, and later calls only change its height. The conversion
// happens once per page, and nothing here turns it back.
void StartPage::_make_scrolling(double height) {
    if (!templates) return;
    if (!_scrolling) {
        _scrolling = true;
        templates->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
        templates->set_scrolling(true);
        auto* margins = new MarginContainer(templates->content());
        margins->set_name("Margins");
        margins->set_margins(QMarginsF(6, 0, 10, 0));
        templates->content()->remove_child(grid);
        margins->add_child(grid);
        Touch::scrolls_by_finger(templates->content());
        editor_boxes::settle();
    }
    // The 16 is the left and right margins, 6 + 10; without it the columns would be squeezed.
    templates->set_least_size(QSizeF(grid->least_size().width() + 16, height));
}

// Takes the tallest description at the present width, so moving between choices needn't resize the
// box. A tallest text of 50.4 gives 51 plus the padding of 4, so 55, unless ABOUT_LEAST is more.
// Returns 0 before the label has a width.
double StartPage::wanted_at_rest() const {
    if (!about || about->size().width() <= 0) return 0;
    QFont font = about->label_font();
    double width = about->size().width();
    double most = 0;
    for (const auto& d : _descriptions) most = std::max(most, text_extent(font, QString::fromStdString(d), width).height());
    return std::max(ABOUT_LEAST, std::ceil(most) + StartFit::ABOUT_PADDING);
}

void StartPage::_fit_at_rest() {
    if (!about || about->size().width() <= 0) return;
    _fit(wanted_at_rest(), false);
    // Records the height granted, which on a short screen can be less than the height wanted.
    at_rest_height = choice && choice->frame ? choice->frame->least_size().height() : 0;
}

void StartPage::_fit_after_choice(const std::string& text) {
    if (at_rest_height <= 0 || !about || about->size().width() <= 0) return;
    QFont font = about->label_font();
    double need = text_extent(font, QString::fromStdString(text), about->size().width()).height();
    double wanted = std::max(std::ceil(need), at_rest_height);
    double fitted = _fit_value(wanted);
    // The bar shows only when the text got less than it wanted: wanted 90 and fitted 64 shows it,
    // while the half pixel absorbs rounding.
    if (choice->about_scroll) choice->about_scroll->set_bar_shown(wanted > fitted + 0.5);
    QPointer<StyledButton> chosen = choice->chosen;
    // Scrolling to the chosen template waits a frame for the refitted list to take its new size.
    // Blank and interview lie outside the list and are skipped.
    editor->after_frames(1, [this, chosen] {
        if (!chosen || !templates || !_scrolling) return;
        if (std::find(template_buttons.begin(), template_buttons.end(), chosen.data()) == template_buttons.end())
            return;
        _show_in_list(chosen);
    });
}

double StartPage::_fit_value(double wanted) {
    _fit(wanted, true);
    return choice && choice->frame ? choice->frame->least_size().height() : wanted;
}

void StartPage::_fit(double wanted, bool list_first) {
    if (!choice || !choice->frame) return;
    RulesEditor& e = *editor;
    editor_boxes::settle();
    QFontMetricsF fm(about->label_font());
    double line = fm.lineSpacing();
    int n = int(template_buttons.size());
    int rows = (n + 1) / 2;
    double row = n > 0 ? template_buttons.front()->size().height() : 0;
    if (n > 0 && row <= 0) row = template_buttons.front()->least_size().height();
    // What remains of the panel besides the box and the list: a panel of 600 with a box of 60 and
    // a list of 240 leaves 300, so a start area of 560 gives them a room of 260 to share.
    double others = e.start_panel->least_size().height() - choice->frame->least_size().height() -
                    (templates ? templates->least_size().height() : 0);
    double room = EditorStart::start_area(e).height() - others;
    StartFit r = StartFit::fit(room, wanted, line, rows, row, GRID_DOWN, list_first);
    if (choice->frame == about) {
        // fit's -1 for no limit is passed on as 0.
        about->set_most_lines(std::max(0, r.about_lines));
        about->set_least_height(r.about);
    } else {
        choice->frame->set_least_size(QSizeF(choice->frame->least_size().width(), r.about));
    }
    // A list that already scrolls takes the new height even when the fit would allow a still one.
    if (r.scrolls || _scrolling) _make_scrolling(r.list);
    start->_place_start_panel(e);
}

void StartPage::_show_in_list(StyledButton* b) {
    if (!templates || !b) return;
    // In the list's own coordinates, only the overshoot is scrolled: in a list 240 high, a button
    // ending at 262 moves it by 22, and one starting at -10 moves it back by 10.
    QRectF in = b->mapRectToItem(templates, b->rect());
    double value = templates->scroll_value();
    if (in.top() < 0)
        value += in.top();
    else if (in.bottom() > templates->size().height())
        value += in.bottom() - templates->size().height();
    templates->set_scroll_value(value);
}

// ---- Keyboard ----

void StartPage::_link() {
    links.clear();
    std::vector<StyledButton*> order{blank_button};
    order.insert(order.end(), template_buttons.begin(), template_buttons.end());
    order.push_back(interview_button);
    // Links start out pointing at the button itself, so an arrow with no neighbour leaves the
    // focus where it is.
    for (StyledButton* b : order) links[b] = Links{b, b, b, b, b, b};
    for (size_t i = 0; i < order.size(); ++i) {
        // Tab order is a ring: the modulo leads from the interview back to the blank game, and the
        // other way round.
        links[order[i]].next = order[(i + 1) % order.size()];
        links[order[i]].previous = order[(i + order.size() - 1) % order.size()];
    }
    // Must split as StartFit::down_then_across does, or the arrows would disagree with the grid on
    // screen.
    size_t r = (template_buttons.size() + 1) / 2;
    std::vector<StyledButton*> left(template_buttons.begin(), template_buttons.begin() + long(r));
    std::vector<StyledButton*> right(template_buttons.begin() + long(r), template_buttons.end());
    links[blank_button].down = left.empty() ? interview_button : left.front();
    links[interview_button].up = left.empty() ? blank_button : left.back();
    for (const auto* column : {&left, &right})
        for (size_t i = 0; i < column->size(); ++i) {
            Links& l = links[(*column)[i]];
            l.up = i == 0 ? blank_button : (*column)[i - 1];
            l.down = i + 1 == column->size() ? interview_button : (*column)[i + 1];
        }
    // The left column may be one longer than the right. With five templates the third on the left
    // has no partner, so Right goes to the last on the right; the way back always finds a left[i].
    for (size_t i = 0; i < left.size() && !right.empty(); ++i) links[left[i]].right = i < right.size() ? right[i] : right.back();
    for (size_t i = 0; i < right.size(); ++i) links[right[i]].left = left[i];
}

void StartPage::_focus(StyledButton* b) {
    if (!b) return;
    b->setFocus(Qt::OtherFocusReason);
    if (_scrolling && std::find(template_buttons.begin(), template_buttons.end(), b) != template_buttons.end())
        _show_in_list(b);
}

bool StartPage::keys(QKeyEvent* event) {
    if (!editor->start_panel->isVisible() || start->interview_runs() || !blank_button) return false;
    int k = event->key();
    // Shift+Tab may come as Backtab or as Tab with Shift held; both go backwards.
    bool back = k == Qt::Key_Backtab || (k == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    bool tab = k == Qt::Key_Tab && !back;
    if (!(k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right || tab || back))
        return false;
    QGraphicsScene* scene = editor->scene();
    QGraphicsItem* focus = scene ? scene->focusItem() : nullptr;
    bool inside = focus && editor->start_panel->isAncestorOf(focus);
    // With the focus outside the panel, the first arrow or Tab only enters it at the blank game,
    // whatever its direction.
    if (!inside) {
        _focus(blank_button);
        return true;
    }
    auto it = links.find(qobject_cast<StyledButton*>(focus->toGraphicsObject()));
    // A focused item that isn't in the table, such as the Go button, leaves the key unhandled.
    if (it == links.end()) return false;
    const Links& l = it->second;
    StyledButton* to = k == Qt::Key_Up     ? l.up
                       : k == Qt::Key_Down ? l.down
                       : k == Qt::Key_Left ? l.left
                       : k == Qt::Key_Right ? l.right
                       : tab                ? l.next
                                            : l.previous;
    _focus(to);
    return true;
}

}  // namespace velloran
