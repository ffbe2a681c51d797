#pragma once
// The table's running commentary: short lines that rise one by one above the
// player's seat panel, fade with age and go after a quiet spell; bold yellow
// money lines with the coin, shown even while the commentary is off; and the
// history panel "THE GAME SO FAR" with everything said at this table. Its
// clocks and animations stand still while the game is paused.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QRectF>

#include "kit/cafe/feed_line.h"
#include "platform/control.h"

namespace velloran {

class RichText;
class StyledButton;
class StyledPanel;
class TableSkin;
class TextLabel;

class Feed : public Control {
    Q_OBJECT
public:
    static constexpr const char* SETTING = "feed_on";
    static constexpr int MOST_LINES = 5;
    static constexpr double LINE_FADES[5] = {1.0, 1.0, 1.0, 0.45, 0.16};
    static constexpr double PLAIN_ALPHA = FeedLine::PLAIN_ALPHA;
    static constexpr int FONT_SIZE = FeedLine::FONT_SIZE;
    static constexpr int MONEY_FONT_SIZE = FeedLine::MONEY_FONT_SIZE;
    static constexpr int PANEL_COIN_SIZE = 18;
    static constexpr double STEP = 0.5;
    static constexpr double ARRIVE = 0.18;
    static constexpr double QUIET = 7.0;
    static constexpr double FADE = 0.6;
    static constexpr size_t MOST_HISTORY = 1000;
    static constexpr double BUTTONS_ABOVE_CARD = 5;
    static constexpr double LINES_FROM_LEFT = 38;
    static constexpr QSizeF BUTTON_SIZE{22, 20};
    static constexpr QSizeF PHONE_BUTTON_SIZE{40, 34};
    static constexpr int PHONE_FONT_SIZE = 20;
    static constexpr double TAP_ROOM = 60;
    static constexpr double PHONE_LINES_AFTER = 20;
    // Between the lines and a box they keep clear of.
    static constexpr double CLEARANCE = 6;
    // The backing the lines stand on, so the desk's things below them don't
    // show through their letters: its margin around them and its fill's share
    // of the look's panel fill.
    static constexpr double BACKING_MARGIN_X = 6;
    static constexpr double BACKING_MARGIN_Y = 2;
    static constexpr double BACKING_SHARE = 0.85;
    static constexpr bool MONEY_WHEN_SILENT = true;
    static constexpr const char* RED = "c05a5a";
    static constexpr const char* GREEN = "5aa86a";
    static constexpr const char* GREY = "6c6c72";
    static constexpr const char* HEADING = "THE GAME SO FAR";
    static constexpr const char* MONEY_MARK = "money";

    Feed();
    ~Feed() override;

    // Both set before the feed enters the tree.
    void set_skin(std::shared_ptr<const TableSkin> skin);
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_anchor(Control* anchor);
    // The boxes (in the feed's own coordinates) the lines keep clear of, asked
    // each frame: where they would lie on one they find room above it or beside it.
    void set_clear_of(std::function<std::vector<QRectF>()> boxes) { _clear_of = std::move(boxes); }

    void say(const std::string& text);
    void money(const std::string& text);
    void note(const std::string& text);
    void heading(const std::string& text);
    void open_panel();
    void close_panel();
    bool panel_is_open() const;

    std::vector<std::string> live_lines() const;
    size_t waiting_count() const { return _waiting.size(); }
    std::vector<std::string> history_lines() const;
    bool is_on() const { return _on; }
    // The lines' opacities now, oldest first.
    std::vector<double> live_opacities() const;

    StyledButton* off_button() const { return _off; }
    // Where the two buttons go ("-" first, then "+") for the top left corner
    // of the panel they stand over.
    static std::vector<QRectF> button_room(QPointF corner, bool bigger);
    StyledButton* more_button() const { return _more; }
    Control* outside() const { return _outside; }
    StyledPanel* panel() const { return _panel; }
    // Under the live lines while any shows.
    StyledPanel* backing() const { return _backing; }
    RichText* panel_text() const { return _panel_text; }

signals:
    void opened();

protected:
    void _enter_tree() override;
    void _process(double dt) override;

private:
    struct Waiting {
        std::string text;
        bool money;
    };
    struct Entry {
        std::string text;
        bool money = false;
        bool heading = false;
    };

    void _build();
    void _append(Entry e);
    void _show(const Waiting& w);
    void _lay_out(bool with_motion);
    void _fade();
    void _remove_lines();
    void _stop_fade();
    void _place();
    void _queue_place();
    void _paint_buttons();
    void _dress_panel();
    void _fit_backing(const std::vector<QRectF>& shown);
    void _fill_panel();
    void _switch_off();
    void _more_pressed();
    bool _bigger() const;
    QString _plain_family() const;

    std::shared_ptr<const TableSkin> _skin;
    QPointer<Control> _anchor;
    std::function<std::vector<QRectF>()> _clear_of;
    std::vector<QRectF> _kept_clear;
    bool _on = true;
    bool _built = false;
    std::deque<Waiting> _waiting;
    std::vector<TextLabel*> _lines;
    StyledPanel* _backing = nullptr;
    std::deque<Entry> _history;
    double _since_last = STEP;
    double _quiet = 0;
    bool _fading = false;
    bool _place_queued = false;
    StyledButton* _off = nullptr;
    StyledButton* _more = nullptr;
    Control* _outside = nullptr;
    StyledPanel* _panel = nullptr;
    TextLabel* _panel_heading = nullptr;
    RichText* _panel_text = nullptr;
};

}  // namespace velloran
