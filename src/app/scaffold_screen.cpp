/*
 * Builds a screen from a dressed room, a wordmark picture and a panel with one line of text. The
 * constructor creates the children first and then calls set_skin, which needs them all to exist.
 * Dressing can change the panel's margins and the text's size, so set_skin ends with _lay_out,
 * which places the wordmark and panel from those sizes; a resize runs that step alone.
 */
#if defined(VELLORAN_HAS_UI)
#include "app/scaffold_screen.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "kit/dress_controls.h"
#include "kit/room_dressing.h"
#include "kit/table_skin.h"
#include "kit/wordmark.h"
#include "platform/controls.h"

namespace velloran {

ScaffoldScreen::ScaffoldScreen() {
    set_name("Scaffold");
    set_pointer_filter(PointerFilter::IGNORE);

    _room = new CafePicture();
    _room->set_name("Room");
    add_child(_room);
    _room->set_full_rect(true);

    _wordmark = new PictureBox(QPixmap::fromImage(Wordmark::image()));
    _wordmark->set_name("Wordmark");
    _wordmark->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_wordmark);

    _panel = new StyledPanel();
    _panel->set_name("LinePanel");
    _panel->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_panel);
    _line = new TextLabel(LINE);
    _line->set_name("Line");
    _line->set_alignment(Qt::AlignCenter);
    _panel->add_child(_line);

    connect(this, &Control::resized, this, [this] { _lay_out(); });
    set_skin(TableSkin::made_in_code());
}

void ScaffoldScreen::set_skin(std::shared_ptr<const TableSkin> skin) {
    // A null skin becomes the one made in code, so the lines below can use _skin without a check.
    _skin = skin ? std::move(skin) : TableSkin::made_in_code();
    _skin->dress_room(_room, AREA);
    _skin->dress_panel(_panel, _skin->info_color);
    QFont f = _line->label_font();
    f.setPixelSize(LINE_PIXELS);
    _line->set_font(f);
    _skin->dress_text(_line);
    _line->set_color(_skin->panel_text_color);
    _lay_out();
}

void ScaffoldScreen::_lay_out() {
    double w = size().width(), h = size().height();
    // The wordmark aims at half the width at most: art 100 wide gets scale 5 on a screen 1000
    // wide, stops at WORDMARK_SCALE on a wider one, and keeps scale 1 on a very narrow one.
    QSize art = Wordmark::size();
    // Whole multiples only, so the logo's pixels stay square and sharp.
    int scale = std::max(1, std::min(WORDMARK_SCALE, int(std::floor(w * 0.5 / art.width()))));
    QSizeF mark(art.width() * scale, art.height() * scale);
    _wordmark->set_size(mark);
    _wordmark->set_position({std::round((w - mark.width()) / 2), WORDMARK_TOP});

    QMarginsF m = _panel->panel().content_margins();
    QSizeF text = _line->text_size();
    QSizeF box(std::min(w - 20, text.width() + m.left() + m.right()), text.height() + m.top() + m.bottom());
    _panel->set_size(box);
    _panel->set_position({std::round((w - box.width()) / 2), std::round(h * LINE_AT - box.height() / 2)});
}

}  // namespace velloran
#endif
