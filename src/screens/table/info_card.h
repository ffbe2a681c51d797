#pragma once
// The info card in the table's top right corner: a band with the game's
// name, the facts of this hand and of the whole game, each with a small
// pixel icon, and a footer saying where in the game the table stands. It
// sizes itself to its rows (240 to 290 px wide, never narrower while the
// table lives), growing leftwards and downwards from its top right corner.
// In one-line mode a cut name scrolls by now and then.
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/dress/dress_controls.h"
#include "kit/pixel/pixel_kit.h"

namespace velloran {

class PictureBox;
class TableSkin;
class TextLabel;

class InfoCard : public StyledPanel {
    Q_OBJECT
public:
    // One fact of the card.
    struct Row {
        std::string icon;
        std::string words;
        std::string note;
        int suit = -1;
        Row() = default;
        Row(std::string icon, std::string words, std::string note = "")
            : icon(std::move(icon)), words(std::move(words)), note(std::move(note)) {}
        static Row trump(int of_suit, std::string words, std::string note = "");
        std::string text() const;
        bool operator==(const Row& o) const { return text() == o.text(); }
    };

    static constexpr int TITLE_PIXEL_SIZE = 32;
    static constexpr int TITLE_SIZE = 22;
    static constexpr int ROW_SIZE = 18;
    static constexpr int SMALL_SIZE = 15;
    static constexpr double MIN_WIDTH = 240.0;
    static constexpr double MAX_WIDTH = 290.0;
    static constexpr QSize ICON_BOX{24, 24};
    static constexpr int ICON_PIXEL = 2;
    static constexpr int ICON_GAP = 8;
    static constexpr int SIDE = 12;
    // A wrapped name stops here, its last line ending in an ellipsis, so a
    // long name leaves the seat and the buttons below the card in sight.
    static constexpr int MOST_NAME_LINES = 4;
    static constexpr double SCROLL_FIRST = 4.0;
    static constexpr double SCROLL_EVERY = 60.0;
    static constexpr double SCROLL_PAUSE = 1.5;
    static inline double scroll_speed = 30.0;

    // The icon masks by id.
    static const std::map<std::string, RowArt>& ICONS();

    InfoCard();

    void set_skin(std::shared_ptr<const TableSkin> skin);
    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    bool one_line_name() const { return _one_line; }
    void set_one_line_name(bool on);
    // The top right corner the card grows from, in its parent's coordinates.
    void set_corner(QPointF top_right);

    void show_info(const std::string& game_name, const std::vector<Row>& hand = {},
                   const std::vector<Row>& whole = {}, const std::string& footer = "");
    const std::string& text() const { return _text; }
    int trump_suit() const { return _trump_suit; }
    // In scene coordinates: the trump icon's centre, or the card's centre.
    QPointF trump_point() const;
    bool is_fitting() const { return _fits_done < _fits; }
    bool scroll_name();
    bool is_scrolling() const { return _scroll_time >= 0; }
    // How many times the card was built (checks).
    int builds() const { return _builds; }

    static QImage art(const RowArt& rows, const QColor& ink);
    static QImage suit_art(int suit, const TableSkin& look);

signals:
    void fitted();

protected:
    void _process(double dt) override;
    void _enter_tree() override;

private:
    void _rebuild();
    // Sets the rows' words and the footer anew where only they changed;
    // false when the card must be built again.
    bool _refill();
    double _width_wanted() const;
    double _inset() const;
    void _compose_text();
    void _fit();
    Control* _make_row(const Row& row, const QColor& ink, double words_width);
    QPixmap _icon_of(const Row& row, const QColor& ink) const;
    std::string _fitted_words(const std::string& words, double words_width) const;
    QFont _text_font(int size) const;
    QFont _heading_font(int size) const;
    void _show_scroll();
    void _end_scroll();
    double _scroll_distance() const;

    std::shared_ptr<const TableSkin> _skin;
    bool _one_line = false;
    QPointF _corner{0, 0};
    bool _has_corner = false;
    std::string _name;
    std::vector<Row> _hand, _whole;
    std::string _footer;
    std::string _shown;
    bool _shown_once = false;
    std::string _text;
    int _trump_suit = -1;
    QPointer<Control> _trump_icon;
    QPointer<Control> _window;
    QPointer<TextLabel> _title;
    QPointer<TextLabel> _full_name;
    // As built: each row's words and note, and the footer.
    std::vector<QPointer<TextLabel>> _row_words, _row_notes;
    std::vector<QPointer<PictureBox>> _row_icons;
    QPointer<TextLabel> _footer_label;
    std::vector<Row> _built_hand, _built_whole;
    std::string _built_name, _built_footer;
    double _widest = 0;
    int _fits = 0;
    int _fits_done = 0;
    double _scroll_wait = SCROLL_FIRST;
    double _scroll_time = -1;
    int _builds = 0;
};

}  // namespace velloran
