// The dress operations of a look: every button, text, panel, menu and felt of
// the game is styled here, so one look changes the whole game.
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/services/sound.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/rich_text.h"

namespace velloran {

namespace {

// What a mark holds: the look, kept alive while a control carries it when the
// look is shared (packaged looks live for the run anyway).
struct LookMark {
    // Empty for a look that no shared pointer owns; look is set either way.
    std::shared_ptr<const TableSkin> keep;
    const TableSkin* look = nullptr;
};

// The rim given with a felt; forgets it when the rim is freed.
struct EdgeMark {
    QPointer<Control> rim;
};

}  // namespace

}  // namespace velloran

// Qt needs this macro at global scope, and before the types are stored in a QVariant, hence the
// namespace closed above and opened again below.
Q_DECLARE_METATYPE(velloran::LookMark)
Q_DECLARE_METATYPE(velloran::EdgeMark)

namespace velloran {

QVariant TableSkin::_mark() const {
    // Locking the weak pointer gives an empty one when the look is not shared, where
    // shared_from_this() would throw.
    LookMark m{weak_from_this().lock(), this};
    return QVariant::fromValue(m);
}

// Gives null for no control, or for a mark that holds no look. The result is a bare pointer: a
// caller that may replace the mark must hold a copy of it as long as it uses the look, as
// redress_buttons() does.
const TableSkin* TableSkin::look_marked(const Control* control, const std::string& mark) {
    if (!control) return nullptr;
    QVariant v = control->meta(mark);
    if (!v.canConvert<LookMark>()) return nullptr;
    return v.value<LookMark>().look;
}

// ---- Boxes ----

StyleBox TableSkin::box(const QColor& fill, const QColor& edge, int edge_width) const {
    return StyleBox::flat(fill, edge, edge_width, corner_radius, smooth_edges);
}

int TableSkin::_lip(int depth) const {
    if (pixel_art) return PixelKit::button_lip(depth, pixel_size);
    // Three pixels of the bottom border belong to the edge that runs all round, and only the rest
    // is lip: a depth of 6 gives 3, a depth of 2 gives 0.
    if (button_depth > 0) return std::max(depth - 3, 0);
    return std::max(depth, 0);
}

StyleBox TableSkin::_button_box(const QColor& fill, const QColor& edge, int bottom, const QColor& ring) const {
    StyleBox b;
    if (pixel_art) {
        b = StyleBox::pixel(PixelKit::button(fill, edge, bottom, pixel_size, ring));
    } else {
        b = box(fill, edge, button_depth > 0 ? 3 : 0);
        // The bottom border is the lip, so it replaces the even width given by box(). A visible
        // ring then takes over the edge's colour and makes all sides at least 3 wide.
        b.border[StyleBox::BOTTOM] = std::max(bottom, 0);
        if (ring.alpha() > 0) {
            b.edge = ring;
            b.border = {3, 3, 3, std::max(bottom, 3)};
        }
    }
    double lip = _lip(bottom);
    // Half the lip moves from the top margin to the bottom one, which centres the words on the
    // face above the lip. A lip of 4 gives 6 above and 10 below; the sum stays 16, so the depth
    // does not alter the button's height.
    b.set_content_margins(20, 8 - lip / 2, 20, 8 + lip / 2);
    return b;
}

StyleBox TableSkin::panel_style(const QColor& color, bool solid, int border, int glow,
                                const MaybeShadow& shadow) const {
    // A negative border or glow means the look's own value, while 0 really means none.
    if (border < 0) border = panel_border_width;
    if (glow < 0) glow = panel_glow;
    QColor fill = panel_fill;
    if (solid) fill.setAlphaF(0.97f);
    StyleBox b;
    if (pixel_art) {
        b = StyleBox::pixel(PixelKit::panel(fill, color, border, glow, pixel_size, shadow));
    } else {
        // Flat boxes show the glow as a shadow in the edge's colour; the shadow argument is used
        // by pixel looks only.
        b = box(fill, color, border);
        if (glow > 0) {
            b.shadow_color = at_alpha(color, 0.45);
            b.shadow_size = glow;
        }
    }
    b.set_content_margins(16, 12, 16, 12);
    return b;
}

StyleBox TableSkin::menu_style(const QColor& color) const { return panel_style(color, true, -1, -1, menu_shadow); }

StyleBox TableSkin::card_style(const QColor& fill, const QColor& edge, int edge_width, const QColor& glow) const {
    StyleBox b = box(fill, edge, edge_width);
    // The glow needs both a visible colour and a look that has a card glow.
    if (glow.alpha() > 0 && card_glow > 0) {
        b.shadow_color = at_alpha(glow, 0.7);
        b.shadow_size = card_glow;
    }
    return b;
}

StyleBox TableSkin::chosen_button_box(const QColor& color) const {
    // The button's text colour serves as the ring, which sets a chosen button apart beyond its
    // lighter fill.
    return _button_box(lightened(color, 0.3), darkened(color, 0.6), button_depth, button_text_color);
}

// ---- Buttons ----

void TableSkin::dress_button(Button* button, const QColor& color) const {
    if (!button) return;
    if (auto* b = dynamic_cast<StyledButton*>(button)) {
        QColor edge = darkened(color, 0.6);
        int lip = _lip(button_depth);
        int pressed_bottom = pixel_art ? 0 : std::min(button_depth, 3);
        StyleBox pressed = _button_box(darkened(color, 0.1), edge, pressed_bottom);
        // How far the face travels. In a flat look of depth 6 the lip is 3, the pressed bottom 3
        // has a lip of 0, and the sink is 3.
        double sink = lip - _lip(pressed_bottom);
        // The pressed face sinks by the lip: its top edge comes down and the
        // words move down with it.
        pressed.expand_margin[StyleBox::TOP] -= sink;
        // The margins go from 8 and 8 to 9.5 and 6.5 in that case, against 6.5 and 9.5 at rest:
        // the words come down by 3 and the sum stays 16.
        pressed.content_margin[StyleBox::TOP] += sink / 2;
        pressed.content_margin[StyleBox::BOTTOM] -= sink / 2;
        b->set_style(StyledButton::State::NORMAL, _button_box(color, edge, button_depth));
        b->set_style(StyledButton::State::HOVER, _button_box(lightened(color, 0.15), edge, button_depth));
        b->set_style(StyledButton::State::PRESSED, pressed);
        b->set_style(StyledButton::State::HOVER_PRESSED, pressed);
        b->set_style(StyledButton::State::DISABLED,
                     _button_box(hex_qcolor("5a5560"), hex_qcolor("2a2730"), button_depth));
        // paint() lays the focus box over the face, so an empty one keeps focus from adding a
        // frame.
        b->set_style(StyledButton::State::FOCUS, StyleBox::empty());
        for (auto which : {CapitalButton::NORMAL, CapitalButton::HOVER, CapitalButton::PRESSED,
                           CapitalButton::HOVER_PRESSED, CapitalButton::FOCUS})
            b->set_theme_text_color(which, button_text_color);
        b->set_theme_text_color(CapitalButton::OUTLINE, edge);
        b->set_outline_size(button_depth > 0 ? 6 : 0);
        QFont f = display_font(20);
        if (pixel_art) f.setStyleStrategy(QFont::NoAntialias);
        b->set_button_font(f);
        // This overwrites any size set earlier; redress_buttons() saves that size and puts it
        // back.
        b->set_font_size(20);
    }
    // The look and the colour are kept on the button, also on one that is not a StyledButton,
    // because redress_buttons() needs both to move it to another look.
    button->set_meta(DRESSED_BY, _mark());
    button->set_meta(DRESSED_IN, color);
    // The undressing matters when a button comes from a look with capitals to one without: they
    // would go on painting in place of the words.
    if (auto* b = dynamic_cast<StyledButton*>(button)) {
        if (pixel_art && button_capitals)
            CapitalLabel::dress(*b);
        else
            CapitalLabel::undress(*b);
    }
    if (motion) Motion::bouncy(button);
    // A button can be dressed many times. Without this mark each dressing would add a connection,
    // and one press would play the sound several times.
    if (!button->meta(CLICKS).toBool()) {
        button->set_meta(CLICKS, true);
        QObject::connect(button, &Button::pressed, button, [] { Sound::play(CLICK_SOUND); });
    }
}

void TableSkin::redress_buttons(Control* root) const {
    if (!root) return;
    std::vector<Control*> all{root};
    // The list grows while it is walked, level by level, so it goes by index: push_back() may move
    // the storage and break an iterator.
    for (size_t i = 0; i < all.size(); ++i)
        for (Control* kid : all[i]->children()) all.push_back(kid);
    for (Control* node : all) {
        auto* button = dynamic_cast<Button*>(node);
        if (!button) continue;
        const TableSkin* old = look_marked(button, DRESSED_BY);
        // Buttons that no look dressed stay plain, and those already in this look are left alone,
        // so calling this twice does no extra work.
        if (!old || old == this) continue;
        auto* styled = dynamic_cast<StyledButton*>(button);
        int size = styled ? styled->font_size() : 0;
        QColor was = button->meta(DRESSED_IN).value<QColor>();
        // Keep the old look alive while this button moves off it.
        QVariant hold = button->meta(DRESSED_BY);
        dress_button(button, old->same_part(was, *this));
        // dress_button() has just set 20, so a size the caller chose is put back. 0 means there
        // was no override, and the 20 stays.
        if (styled && size > 0) styled->set_font_size(size);
    }
}

// ---- Texts and panels ----

void TableSkin::dress_text(TextLabel* label) const {
    if (!label || text_font.is_none()) return;
    QFont f = label->label_font();
    // Only the typeface changes and the label keeps its size. A font sized in points reports a
    // pixel size of -1, so its point size is carried over separately.
    QFont t = text_font.at(f.pixelSize() > 0 ? f.pixelSize() : 0);
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0) t.setPointSizeF(f.pointSizeF());
    label->set_font(t);
}

void TableSkin::dress_text(StyledButton* button) const {
    if (!button || text_font.is_none()) return;
    // No size is taken from the old font, since the button's own size override decides. Call this
    // after dress_button(), which sets the display font and would undo it.
    QFont f = text_font.at(0);
    if (pixel_art) f.setStyleStrategy(QFont::NoAntialias);
    button->set_button_font(f);
}

void TableSkin::dress_text(RichText* label) const {
    if (!label || text_font.is_none()) return;
    QFont f = label->font();
    QFont t = text_font.at(f.pixelSize() > 0 ? f.pixelSize() : 0);
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0) t.setPointSizeF(f.pointSizeF());
    label->set_font(t);
}

void TableSkin::dress_panel(StyledPanel* panel, const QColor& color) const {
    if (!panel) return;
    panel->set_panel(panel_style(color));
    // Only labels directly in the panel are recoloured; those nested deeper keep their colour.
    for (Control* kid : panel->children())
        if (auto* label = dynamic_cast<TextLabel*>(kid)) label->set_color(panel_text_color);
}

// ---- The felt ----

void TableSkin::dress_mat(ColorBox* felt, Control* rim) const {
    if (!felt) return;
    QColor color = mat_color();
    felt->set_meta(SKIN, _mark());
    felt->add_to_group(MATS_GROUP);
    // The rim needs to be given just once: later calls without it find it through this mark, and
    // get null once it has been freed.
    if (rim) felt->set_meta(EDGE, QVariant::fromValue(EdgeMark{rim}));
    Control* edge = felt->meta(EDGE).value<EdgeMark>().rim.data();
    if (edge) edge->setVisible(!playmat);

    // The felt's top offset moves, its bottom stays.
    auto set_top = [](Control* c, double top) {
        // A felt at 100 with a height of 500 ends at 600; a new top of 80 makes it 520 high. A top
        // below the bottom gives a height of 0, not a negative one.
        double bottom = c->position().y() + c->size().height();
        c->set_position(QPointF(c->position().x(), top));
        c->set_size(QSizeF(c->size().width(), std::max(bottom - top, 0.0)));
    };
    // The first tops are saved once and never overwritten, so a look without its own felt_top
    // returns to the original place and not to where the last look left it.
    if (!felt->has_meta(TOP_BEFORE)) {
        felt->set_meta(TOP_BEFORE, felt->position().y());
        if (edge) felt->set_meta(EDGE_TOP_BEFORE, edge->position().y());
    }
    // A felt_top of 0 means the look has none of its own.
    set_top(felt, felt_top != 0 ? felt_top : felt->meta(TOP_BEFORE).toDouble());
    if (edge) {
        double before = felt->meta(EDGE_TOP_BEFORE, edge->position().y()).toDouble();
        // The rim starts 6 above the felt.
        set_top(edge, felt_top != 0 ? felt_top - 6 : before);
    }

    Control* weave = felt->find_child(WEAVE);
    auto* mat = dynamic_cast<PictureBox*>(felt->find_child(PLAYMAT));
    if (!playmat) {
        felt->set_color(color);
        if (weave) {
            weave->setVisible(true);
            // Looks without pixel art pass an empty image on purpose: it clears the cloth an
            // earlier look may have left.
            QImage cloth = pixel_art ? PixelKit::felt(color, pixel_size) : QImage();
            if (auto* tiles = dynamic_cast<TiledPicture*>(weave))
                tiles->set_texture(cloth);
            else if (auto* picture = dynamic_cast<PictureBox*>(weave))
                picture->set_pixmap(cloth.isNull() ? QPixmap() : QPixmap::fromImage(cloth));
        }
        if (mat) mat->setVisible(false);
        return;
    }
    // The felt itself turns transparent, as the playmat child carries the picture from here on.
    felt->set_color(QColor(0, 0, 0, 0));
    if (weave) weave->setVisible(false);
    // The playmat is made on first need, belongs to the felt as its child and is found by name at
    // later dressings; a look without one merely hides it.
    if (!mat) {
        mat = new PictureBox();
        mat->set_name(PLAYMAT);
        mat->set_fit(PictureBox::Fit::NATURAL);
        mat->set_pointer_filter(PointerFilter::IGNORE);
        mat->add_to_group(PLAYMATS_GROUP);
        felt->add_child(mat);
        QVariant maker = _mark();
        QObject::connect(felt, &Control::resized, mat, [felt, maker] {
            if (const TableSkin* look = maker.value<LookMark>().look) look->_lay_playmat(felt);
        });
    }
    mat->setVisible(true);
    _lay_playmat(felt);
}

void TableSkin::_lay_playmat(ColorBox* felt) const {
    auto* mat = dynamic_cast<PictureBox*>(felt->find_child(PLAYMAT));
    if (!mat || !playmat) return;
    int px = std::max(pixel_size, 1);
    double width = felt->size().width();
    double height = felt->size().height() - playmat_top - playmat_bottom;
    // Too small for even one art pixel: the mat keeps what it had, and no empty picture is asked
    // for.
    if (width < px || height < px) return;
    // The picture is made in art pixels and fractions are dropped: a width of 300 at a pixel size
    // of 3 gives 100, a height of 200 gives 66.
    QSize art(int(width / px), int(height / px));
    QImage picture = PixelKit::playmat(art, mat_color(), px);
    mat->set_pixmap(QPixmap::fromImage(picture));
    double pad = PixelKit::PLAYMAT_PAD * px;
    // Moves the picture up and left by its padding, so that the padding lies outside the area
    // measured above and the mat proper starts at the felt's left edge, playmat_top below its top.
    mat->set_position(QPointF(-pad, playmat_top - pad));
    mat->set_size(QSizeF(picture.size()));
}

}  // namespace velloran
