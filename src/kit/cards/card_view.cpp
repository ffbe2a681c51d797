/*
 * Builds a playing card control out of a frame style per button state plus child labels and
 * pictures, and restyles it as it is dealt, hovered, selected, lit or ghosted. Setup picks one of
 * two routes: with a card design in the look, frames and faces are pixel art and the look of each
 * state is remembered; without one, flat styles and text do the work. Remembered looks are turned
 * into style boxes with a resting, lifted or flying shadow, and painting draws the box of the
 * current state under the children. The calls that mark a card replace the styles of chosen
 * states, so the latest call wins for those states. Movement runs separately through named tweens,
 * which are killed before a new position or glow is set.
 */
#include "kit/cards/card_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "kit/look/colour.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/look/table_skin.h"
#include "platform/tween.h"

namespace velloran {

namespace {

// Pixmaps of cached textures, made once per texture.
QPixmap pixmap_of(const QImage& image) {
    if (image.isNull()) return {};
    // Keyed by QImage's cacheKey, which changes when the image's pixels change, so an edited image
    // gets a pixmap of its own. Entries stay for the whole run, so pass images that are themselves
    // cached rather than ones rebuilt on each call.
    static std::unordered_map<qint64, QPixmap> pixmaps;
    auto it = pixmaps.find(image.cacheKey());
    if (it == pixmaps.end()) it = pixmaps.emplace(image.cacheKey(), QPixmap::fromImage(image)).first;
    return it->second;
}

// A texture multiplied by a colour (the unplayable tint reaches the frame too).
Texture tinted_texture(const Texture& tex, const QColor& m) {
    static std::unordered_map<std::string, Texture> cache;
    // The alpha of m is left out of the key because the loop below multiplies by red, green and
    // blue only.
    std::string key = std::to_string(tex.cacheKey()) + " " + std::to_string(m.rgb());
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // Premultiplied pixels can be scaled channel by channel: a factor of at most 1 never lifts a
    // channel above its alpha, so the result stays valid and alpha is kept as it was.
    QImage out = tex.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy();
    int mr = m.red(), mg = m.green(), mb = m.blue();
    for (int y = 0; y < out.height(); ++y) {
        uint32_t* p = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            uint32_t v = p[x];
            uint32_t a = v >> 24, r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            // Adding 127 rounds the division to the nearest whole number: 200 times 128 is 25600,
            // and 25727 / 255 gives 100.
            r = (r * mr + 127) / 255;
            g = (g * mg + 127) / 255;
            b = (b * mb + 127) / 255;
            p[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return cache.emplace(key, out).first->second;
}

StyleBox tinted_box(const StyleBox& box, const QColor& m) {
    // White multiplies to the same colours, so the common untinted card skips the copy and the
    // cache lookup.
    if (m.rgb() == qRgb(255, 255, 255)) return box;
    StyleBox b = box;
    auto mul = [&](const QColor& c) {
        return QColor::fromRgbF(c.redF() * m.redF(), c.greenF() * m.greenF(), c.blueF() * m.blueF(), c.alphaF());
    };
    // A pixel box carries its colours in its texture, a flat box in three separate fields; a box
    // of another kind passes through unchanged.
    if (b.kind() == StyleBox::Kind::PIXEL) {
        b.pixel_box.texture = tinted_texture(b.pixel_box.texture, m);
    } else if (b.kind() == StyleBox::Kind::FLAT) {
        b.fill = mul(b.fill);
        b.edge = mul(b.edge);
        b.shadow_color = mul(b.shadow_color);
    }
    return b;
}

QColor transparent() { return QColor(0, 0, 0, 0); }

QFont card_font(int pixel_size) {
    // Qt accepts only font pixel sizes above zero, hence the floor of 1.
    QFont f = QApplication::font();
    f.setPixelSize(std::max(pixel_size, 1));
    return f;
}

const char* color_word(int suit) {
    static const char* names[] = {"red", "blue", "yellow", "green"};
    // The suit is turned into an index counted from RED, so the names must stay in the order of
    // the suit numbers. The check against GREEN keeps the index inside the array, and other suits
    // give an empty word.
    return Card::is_color(suit) && suit <= Card::GREEN ? names[suit - Card::RED] : "";
}

}  // namespace

// The scene hands a disabled item no hover notices of its own, but a lifted
// card disabled meanwhile must still drop when the pointer leaves: this
// invisible child watches the card's notices before that check.
class CardHoverWatch : public QGraphicsItem {
public:
    // Being a child of the card, the watch is deleted with it and moves between scenes with it.
    explicit CardHoverWatch(CardView* card) : QGraphicsItem(card), _card(card) { setFlag(ItemHasNoContents); }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override {
        // An enabled card reports the leave through mouse_exited, so only the disabled case is
        // handled here and the drop isn't started twice.
        if (watched == _card && event->type() == QEvent::GraphicsSceneHoverLeave && !_card->isEnabled())
            _card->_pointer_left();
        // The event is never swallowed, so the card still gets its normal handling.
        return false;
    }

private:
    CardView* _card;
};

// ---------------------------------------------------------------- CardLook

CardLook CardLook::paper(const QColor& face, const QColor& edge, const QColor& glow, int glow_size) {
    CardLook l;
    l.kind = Kind::PAPER;
    // Paper uses three colours; the fourth slot is read only for backs and stays an invalid colour
    // here.
    l.colors = {face, edge, glow, QColor()};
    l.glow_size = glow_size;
    return l;
}

CardLook CardLook::back(const QColor& back, const QColor& neon, const QColor& trim, const QColor& edge) {
    CardLook l;
    l.kind = Kind::BACK;
    l.colors = {back, neon, trim, edge};
    return l;
}

// ---------------------------------------------------------------- CardLabel

CardLabel::CardLabel(const std::string& text, int pixel_size, const QColor& ink, Control* parent)
    : Control(parent), _text(text), _size(pixel_size), _ink(ink), _shown(ink) {
    // Labels lie over the card, so they must let the pointer through for the card to be hovered
    // and clicked.
    set_pointer_filter(PointerFilter::IGNORE);
    set_size(text_size());
}

void CardLabel::set_ink(const QColor& ink) {
    // Changes both the label's own ink and the one on show, while show_ink leaves the own ink
    // alone so that a dimmed label can be restored from it.
    _ink = ink;
    show_ink(ink);
}

void CardLabel::show_ink(const QColor& shown) {
    _shown = shown;
    update();
}

void CardLabel::set_centred(bool on) {
    _centred = on;
    update();
}

QSizeF CardLabel::text_size() const {
    // Measures with the same font and line split as paint, so the two must change together. Two
    // lines need two font heights plus one LINE_SPACING; empty text still counts as one line.
    // Rounding up keeps the last fraction of a pixel inside the label.
    QFontMetricsF fm(card_font(_size));
    QStringList lines = QString::fromStdString(_text).split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    double h = lines.size() * fm.height() + (lines.size() - 1) * LINE_SPACING;
    return {std::ceil(w), std::ceil(std::max(h, 0.0))};
}

void CardLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_text.empty()) return;
    QFont f = card_font(_size);
    QFontMetricsF fm(f);
    QStringList lines = QString::fromStdString(_text).split(QLatin1Char('\n'));
    QSizeF need = text_size();
    // Centring moves the whole block inside the label's size. Without it the block starts at the
    // top left corner, though its lines are still centred against each other.
    double top = _centred ? (size().height() - need.height()) / 2 : 0;
    double block_left = _centred ? (size().width() - need.width()) / 2 : 0;
    painter->save();
    painter->setFont(f);
    painter->setPen(tinted(_shown));
    double lh = fm.height() + LINE_SPACING;
    for (int i = 0; i < lines.size(); ++i) {
        double w = fm.horizontalAdvance(lines[i]);
        // Shorter lines are centred in the widest one: in a block 30 wide, a line of 10 starts 10
        // in from the block's left.
        double x = block_left + (need.width() - w) / 2;
        // drawText takes the baseline rather than the top of the line, so the ascent is added.
        painter->drawText(QPointF(x, top + i * lh + fm.ascent()), lines[i]);
    }
    painter->restore();
}

// ---------------------------------------------------------------- CardView

const QColor& CardView::CANT_PLAY() {
    static const QColor c = QColor::fromRgbF(0.5f, 0.48f, 0.56f);
    return c;
}

const char* CardView::state_name(State s) {
    // These names are the keys of _looks and are compared as text in _is_lifted_state and fly, so
    // a name changed here must change there too.
    switch (s) {
        case State::HOVER: return "hover";
        case State::PRESSED: return "pressed";
        case State::DISABLED: return "disabled";
        case State::NORMAL: break;
    }
    return "normal";
}

CardView::CardView(Control* parent) : Button("", parent) {
    setFocusPolicy(Qt::NoFocus);
    setFlag(QGraphicsItem::ItemIsFocusable, false);
}

CardView::~CardView() = default;

void CardView::setup(CardPtr card, bool face_up, std::shared_ptr<const TableSkin> look) {
    // Children are added without removing earlier ones, so this is meant to run once per view;
    // take_card is the way to give an existing back another card. A null look falls back to the
    // skin made in code, so _skin is set from here on.
    _card = std::move(card);
    _skin = look ? std::move(look) : TableSkin::made_in_code();
    _face_up = face_up;
    set_least_size(CARD_SIZE);
    set_size(CARD_SIZE);
    setFocusPolicy(Qt::NoFocus);
    _design = CardDesign::of(*_skin);
    // Without a card the view keeps its size, skin and design but gets no frame and no children.
    if (!_card) return;
    if (_design)
        face_up ? _pixel_face() : _pixel_back();
    else
        face_up ? _plain_face() : _plain_back();
    // The stamp must be set before setup is called, and it is stuck on last, after the face's own
    // children exist.
    if (face_up && !stamp.empty()) StampSticker::stick(this, stamp, _design != nullptr);
}

void CardView::take_card(CardPtr card) {
    // Only the back is brought up to date; a face that is already built keeps its printed picture
    // and labels.
    _card = std::move(card);
    // The player may have chosen other colours while this back was in no scene.
    refresh_back();
}

// ---- Labels

CardLabel* CardView::_label(const std::string& text, int size, const QColor& ink) {
    auto* l = new CardLabel(text, size, ink);
    add_child(l);
    return l;
}

CardLabel* CardView::_corner(const std::string& text, int size, const QColor& ink, QPointF at) {
    CardLabel* l = _label(text, size, ink);
    l->set_position(at);
    return l;
}

CardLabel* CardView::_centred(const std::string& text, int size, const QColor& ink) {
    CardLabel* l = _label(text, size, ink);
    l->set_centred(true);
    l->set_position({0, 0});
    l->set_size(CARD_SIZE);
    return l;
}

CardLabel* CardView::_bottom_corner(const std::string& text, int size, const QColor& ink) {
    CardLabel* l = _label(text, size, ink);
    // The label is sized to its text first, because its place is counted back from the card's far
    // edges: text 10 wide starts 15 from the right edge, leaving a gap of 5.
    QSizeF s = l->text_size();
    l->set_size(s);
    l->set_position({CARD_SIZE.width() - 5 - s.width(), CARD_SIZE.height() - 1 - s.height()});
    return l;
}

CardLabel* CardView::_across(const std::string& text, int size, const QColor& ink, double y) {
    CardLabel* l = _label(text, size, ink);
    // The label spans the full card width and is centred in it, so y sets the top of the text and
    // the width needs no measuring.
    l->set_centred(true);
    l->set_position({0, y});
    l->set_size({CARD_SIZE.width(), l->text_size().height()});
    return l;
}

std::vector<CardLabel*> CardView::labels() const {
    std::vector<CardLabel*> out;
    for (Control* c : children())
        if (auto* l = qobject_cast<CardLabel*>(c)) out.push_back(l);
    return out;
}

// ---- Plain cards

void CardView::_plain_face() {
    const TableSkin& look = *_skin;
    _ink = look.ink_for(_card->suit);
    std::string rank = _card->rank_text();
    // Suitless and colour-suit cards have no suit symbol to print, so the rank takes the middle; a
    // colour suit also gets its word in text.
    if (_card->suit < 0 || Card::is_color(_card->suit)) {
        _corner(rank, 20, _ink, {7, 3});
        _centred(rank, 48, _ink);
        if (Card::is_color(_card->suit)) _across(color_word(_card->suit), 15, _ink, 100);
    } else {
        _corner(rank + "\n" + _card->suit_symbol(), 20, _ink, {7, 3});
        _centred(_card->suit_symbol(), 44, _ink);
    }
    set_own_style(State::NORMAL, look.card_style(look.card_face, look.card_edge, 3));
    StyleBox hover = look.card_style(look.card_face, look.hover_color, 3, look.hover_color);
    set_own_style(State::HOVER, hover);
    set_own_style(State::PRESSED, hover);
    set_own_style(State::DISABLED,
                  look.card_style(darkened(look.card_face, 0.45), darkened(look.card_edge, 0.3), 3));
}

void CardView::_plain_back() {
    const TableSkin& look = *_skin;
    // A back is always disabled, so it can't be pressed and paint needs just the DISABLED style.
    set_disabled(true);
    set_own_style(State::DISABLED, look.card_style(look.card_back, look.card_edge, 3));
    auto* trim = new StyledPanel();
    trim->set_fits_children(false);
    trim->set_pointer_filter(PointerFilter::IGNORE);
    trim->set_panel(look.box(darkened(look.card_back, 0.15), look.card_back_trim, 2));
    // An inset of 6 on each side, which is why 12 is taken off both measures.
    trim->set_position({6, 6});
    trim->set_size({CARD_SIZE.width() - 12, CARD_SIZE.height() - 12});
    add_child(trim);
    _ink = look.card_back_trim;
    _centred("\u2666", 30, look.card_back_trim);
}

// ---- Pixel-art cards

QColor CardView::_face_color() const {
    // The card is checked because the marking calls reach this even when setup was given no card.
    if (_design && _card && _card->suit < 0) return _design->suitless_face;
    return _skin->card_face;
}

void CardView::_pixel_face() {
    const TableSkin& look = *_skin;
    const CardDesign& d = *_design;
    const Card& c = *_card;
    // At least 1, since the art size is the card size divided by this number.
    int px = std::max(d.pixel_size, 1);
    QSize art = CardDesign::art_size(px);
    _ink = c.suit < 0 ? QColor(0x2a, 0x2a, 0x30) : look.ink_for(c.suit);
    // A symbol name with no picture in SYMBOLS becomes empty, and the card then shows a large rank
    // instead of pips.
    std::string symbol = PixelCards::SYMBOLS().count(d.suitless_symbol) ? d.suitless_symbol : "";
    // Fetched before the face is printed, because print_face has to know whether a portrait will
    // be laid over it.
    _portrait_art = d.court_art(c);
    bool portrait = !_portrait_art.isNull();

    auto* printed = new PictureBox(pixmap_of(PixelCards::print_face(c, _ink, art, px, portrait, symbol)));
    printed->set_name(PRINTED);
    printed->set_pointer_filter(PointerFilter::IGNORE);
    printed->set_fit(PictureBox::Fit::NATURAL);
    // Sized from the art rather than the card, so each art pixel stays a whole number of pixels.
    // At pixel size 2 the art is 44 x 62 and fills 88 x 124; at 3 it is 29 x 41 and covers 87 x
    // 123.
    printed->set_size(QSizeF(art.width() * px, art.height() * px));
    add_child(printed);
    _printed = printed;

    std::string rank = d.label(c.rank_text());
    _corner(rank, 16, _ink, {5, 3});
    _bottom_corner(rank, 16, _ink);
    if (c.suit < 0 || Card::is_color(c.suit)) {
        // Pips exist for ranks 1 to 10 and only with a known symbol; any other suitless or colour
        // card gets its rank in the middle.
        bool pips = !symbol.empty() && c.rank >= 1 && c.rank <= 10;
        if (!pips) _centred(rank, 48, _ink);
        if (Card::is_color(c.suit)) {
            if (d.color_mark == CardDesign::INITIAL)
                _corner(d.color_initial(c.suit), 16, _ink, {5, 105});
            else if (d.color_mark == CardDesign::WORD)
                _across(d.label(color_word(c.suit)), 16, _ink, pips ? 104 : 98);
        }
    } else if (c.rank >= 11 && c.rank <= 13) {
        if (portrait) {
            auto* pic = new PictureBox();
            pic->set_name(PORTRAIT);
            pic->set_pointer_filter(PointerFilter::IGNORE);
            pic->set_fit(PictureBox::Fit::KEEP_CENTERED);
            // One art pixel inside COURT_FRAME, which starts at 9, 8 and is 26 x 46, so the 24 x
            // 44 portrait leaves a border of one all round. At pixel size 2 it sits at 20, 18 and
            // measures 48 x 88.
            pic->set_position(QPointF(10 * px, 9 * px));
            pic->set_size(QSizeF(CardDesign::PORTRAIT_SIZE.width() * px, CardDesign::PORTRAIT_SIZE.height() * px));
            add_child(pic);
            _portrait = pic;
            // The material must be in place before the portrait is applied, as that call reads it.
            _material = d.court_material(c);
            _apply_portrait();
        } else {
            _centred(rank, 32, _ink);
        }
    }
    QColor face = _face_color();
    // DISABLED shares the resting frame; the unplayable look comes from the tint set in
    // set_playable.
    _set_looks({State::NORMAL, State::DISABLED}, CardLook::paper(face, look.card_edge, transparent(), 0));
    _set_looks({State::HOVER, State::PRESSED}, CardLook::paper(face, look.hover_color, look.hover_color, look.card_glow));
}

void CardView::_pixel_back() {
    set_disabled(true);
    add_to_group(BACKS_GROUP);
    refresh_back();
}

void CardView::refresh_back() {
    // Does nothing on faces, plain cards or a view not yet set up, so it may be called on any
    // card.
    if (!_design || _face_up || !_skin) return;
    auto [back_c, neon] = _design->back_colors();
    CardLook look = CardLook::back(back_c, neon, _skin->card_back_trim, _skin->card_edge);
    // An unchanged look is left alone, which also keeps a box that fly has given another shadow.
    if (auto it = _looks.find(state_name(State::DISABLED)); it != _looks.end() && it->second == look) return;
    _set_looks({State::DISABLED}, look);
}

void CardView::_apply_portrait() {
    if (!_portrait) return;
    // Starts from the untouched portrait each time, so grey and ghost settings replace one another
    // instead of adding up.
    _portrait->set_pixmap(pixmap_of(_material.applied(_portrait_art)));
}

bool CardView::_is_lifted_state(const std::string& state) const {
    // A selected card stands raised in every state, so even its NORMAL frame gets the lifted
    // shadow.
    return _selected || state == "hover" || state == "pressed";
}

StyleBox CardView::_box_of(const CardLook& look, bool lifted) const {
    return _box_with(look, lifted ? _skin->lift_shadow : _skin->rest_shadow, _design.get());
}

StyleBox CardView::_box_with(const CardLook& look, const MaybeShadow& shadow, const CardDesign* design) {
    // With no design given, a default one supplies the pixel size and back pattern.
    static const CardDesign fallback;
    const CardDesign& d = design ? *design : fallback;
    int px = std::max(d.pixel_size, 1);
    if (look.kind == CardLook::Kind::BACK)
        return StyleBox::pixel(PixelCards::back_style(d, look.colors[0], look.colors[1], look.colors[2],
                                                      look.colors[3], CardDesign::art_size(px), shadow));
    return StyleBox::pixel(PixelCards::paper(look.colors[0], look.colors[1], look.colors[2], look.glow_size, px, shadow));
}

void CardView::_set_looks(const std::vector<State>& states, const CardLook& look) {
    for (State s : states) {
        std::string name = state_name(s);
        // The look is remembered beside the finished box so that fly can build the same frame
        // again with another shadow.
        _looks[name] = look;
        set_own_style(s, _box_of(look, _is_lifted_state(name)));
    }
}

// ---- Styles and drawing

void CardView::set_own_style(State s, const StyleBox& box) {
    // Must come before the change: boundingRect depends on the styles, and the scene has to be
    // told while the old bounds still hold.
    prepareGeometryChange();
    _styles[size_t(s)] = box;
    update();
}

void CardView::remove_own_style(State s) {
    prepareGeometryChange();
    _styles[size_t(s)].reset();
    update();
}

CardView::State CardView::state() const {
    // A forced state wins over the real one, then disabled over pressed and pressed over hover.
    if (_shown) return *_shown;
    if (is_disabled()) return State::DISABLED;
    if (is_down()) return State::PRESSED;
    if (is_hovered()) return State::HOVER;
    return State::NORMAL;
}

void CardView::set_shown_state(std::optional<State> s) {
    _shown = s;
    update();
}

QRectF CardView::boundingRect() const {
    QRectF r = rect();
    // Covers the styles of all states, not just the current one, so glows and shadows stay inside
    // the bounds when the state changes without a geometry notice.
    for (const auto& s : _styles)
        if (s) r = r.united(s->drawn_rect(rect()));
    return r;
}

void CardView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    State s = state();
    const std::optional<StyleBox>* box = &_styles[size_t(s)];
    // Hover and pressed fall back to the normal frame. DISABLED has no fallback, so a disabled
    // card without that style draws no frame.
    if (!*box && (s == State::HOVER || s == State::PRESSED)) box = &_styles[size_t(State::NORMAL)];
    if (!*box) return;
    painter->save();
    // Smoothing would blur the hard edges of the enlarged art pixels.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    tinted_box(**box, effective_modulate()).draw(*painter, rect());
    painter->restore();
}

// ---- States

void CardView::set_playable(bool playable) {
    set_disabled(!playable);
    if (_design) {
        set_modulate(playable ? QColor(255, 255, 255) : CANT_PLAY());
        // The tint alone would leave the portrait's hues visible, so its picture is greyed as
        // well; cards without a portrait ignore this.
        _material.grey = playable ? 0 : PORTRAIT_GREY;
        _apply_portrait();
    } else {
        // Darkens from the label's own ink, not the shown one, so repeated calls don't get darker
        // and a playable card returns to its exact ink.
        for (CardLabel* l : labels()) l->show_ink(playable ? l->ink() : darkened(l->ink(), 0.45));
    }
}

void CardView::show_in_play(const QColor& color) {
    if (!_skin) return;
    if (_design) {
        // DISABLED is marked too, so the colour also shows on a card that can't be clicked at the
        // moment.
        _set_looks({State::NORMAL, State::DISABLED}, CardLook::paper(_face_color(), color, color, _skin->card_glow));
    } else {
        StyleBox b = _skin->card_style(_skin->card_face, color, 3, color);
        set_own_style(State::NORMAL, b);
        set_own_style(State::DISABLED, b);
    }
}

void CardView::show_selected(const QColor& color) {
    if (!_skin) return;
    // Set before the looks are built, since _set_looks asks _is_lifted_state for the shadow. It
    // also stops later hover notices from moving the card.
    _selected = true;
    // A lift still running would go on writing the position and undo the one set below.
    kill_tween(LIFT_TWEEN);
    if (_design) {
        _set_looks({State::NORMAL, State::HOVER, State::PRESSED},
                   CardLook::paper(_face_color(), color, color, _skin->card_glow));
        set_position({position().x(), -SELECTED_RISE});
    } else {
        StyleBox b = _skin->card_style(_skin->card_face, color, 4, color);
        set_own_style(State::NORMAL, b);
        set_own_style(State::HOVER, b);
        set_own_style(State::PRESSED, b);
        set_position({position().x(), 0});
    }
}

void CardView::show_received(const QColor& color) {
    if (!_skin) return;
    if (_design) {
        // Held back from play too: the arrived card stays marked, greyed.
        _set_looks({State::NORMAL, State::DISABLED}, CardLook::paper(_face_color(), color, transparent(), 0));
    } else {
        set_own_style(State::NORMAL, _skin->card_style(_skin->card_face, color, 4));
        set_own_style(State::DISABLED,
                      _skin->card_style(darkened(_skin->card_face, 0.45), darkened(color, 0.3), 4));
    }
}

void CardView::make_liftable() {
    // The card rests LIFT below its parent's top and rises to 0 on hover. The position is set on
    // every call, but the signals are connected once, or each hover would start several lifts.
    set_position({position().x(), LIFT});
    if (_liftable) return;
    _liftable = true;
    connect(this, &Control::mouse_entered, this, [this] {
        // A disabled card doesn't rise, yet the leave handler has no such check, so one disabled
        // while raised still drops.
        if (_selected || is_disabled()) return;
        _lift(true);
    });
    connect(this, &Control::mouse_exited, this, [this] { _pointer_left(); });
    _watch_hover();
}

void CardView::_pointer_left() {
    if (_selected || !_liftable) return;
    _lift(false);
}

void CardView::_watch_hover() {
    if (!_liftable) return;
    // One watch per card, made when first needed and kept when the card changes scene.
    if (!_hover_watch) _hover_watch = new CardHoverWatch(this);
    // Qt keeps event filters in the scene and needs both items in the same one, so this waits for
    // a scene and runs again after each change of scene.
    if (scene()) installSceneEventFilter(_hover_watch);
}

QVariant CardView::itemChange(GraphicsItemChange change, const QVariant& value) {
    QVariant out = Button::itemChange(change, value);
    // Acts on the notice sent after the change, when scene() already gives the new scene.
    if (change == ItemSceneHasChanged) _watch_hover();
    return out;
}

void CardView::_lift(bool up) {
    // A quick leave and return replaces the running movement, and the new one starts from wherever
    // the card is.
    kill_tween(LIFT_TWEEN);
    _lifted = up;
    if (Control* p = parent_control()) {
        // The parent is raised rather than the card, because it is the parent that overlaps its
        // neighbours: the fourth one, index 3, gets 1000003 when lifted and 3 when dropped.
        p->set_meta(DRAW_ORDER, up ? 1 : 0);
        // Above its siblings while lifted; its own place in the list when dropped.
        p->setZValue(up ? 1e6 + p->index_in_parent() : qreal(p->index_in_parent()));
    }
    Tween* t = tween(LIFT_TWEEN);
    t->property(this, "position", QPointF(position().x(), up ? 0.0 : LIFT), Motion::seconds(LIFT_SECONDS));
}

void CardView::glow_for(const QColor& color, double seconds) {
    // A glow started while one runs keeps the frames noted before the first,
    // so the card always ends unlit.
    if (!_glow_saved) _glow_saved = std::make_pair(_styles[size_t(State::NORMAL)], _styles[size_t(State::DISABLED)]);
    kill_tween(GLOW_TWEEN);
    show_in_play(color);
    Tween* t = tween(GLOW_TWEEN);
    t->interval(std::max(seconds, 0.0));
    t->callback([this] {
        if (!_glow_saved) return;
        // Copied out before the reset, so the saved pair is free for a new glow. A state that had
        // no style gets it removed again rather than being given an empty one.
        auto [normal, disabled] = *_glow_saved;
        _glow_saved.reset();
        if (normal)
            set_own_style(State::NORMAL, *normal);
        else
            remove_own_style(State::NORMAL);
        if (disabled)
            set_own_style(State::DISABLED, *disabled);
        else
            remove_own_style(State::DISABLED);
    });
}

void CardView::show_as_ghost() {
    if (!_skin || !_card) return;
    _ghost = true;
    ColorF ink = ColorF::of(_skin->ink_for(_card->suit));
    // Brightness by the usual red, green and blue weights. Mixing towards white by t raises it to
    // exactly GHOST_LIGHT: with a floor of 0.6 and an ink at 0.2, t is 0.4 / 0.8 = 0.5. Lighter
    // inks are kept.
    double lum = 0.2126 * ink.r + 0.7152 * ink.g + 0.0722 * ink.b;
    if (lum < GHOST_LIGHT) {
        double t = (GHOST_LIGHT - lum) / (1 - lum);
        ink = {ink.r + (1 - ink.r) * t, ink.g + (1 - ink.g) * t, ink.b + (1 - ink.b) * t, ink.a};
    }
    QColor ink_q = ink.to_qcolor();
    QColor edge = at_alpha(ink_q, 0.8);
    StyleBox frame;
    if (_design) {
        int px = std::max(_design->pixel_size, 1);
        frame = StyleBox::pixel(PixelCards::paper(transparent(), edge, transparent(), 0, px));
        if (_face_up && _printed) {
            std::string symbol = PixelCards::SYMBOLS().count(_design->suitless_symbol) ? _design->suitless_symbol : "";
            // The printed picture has its ink baked in, so it is printed again in the ghost ink
            // instead of being recoloured.
            if (auto* pic = qobject_cast<PictureBox*>(_printed.data()))
                pic->set_pixmap(pixmap_of(PixelCards::print_face(*_card, ink_q, CardDesign::art_size(px), px,
                                                                 !_portrait_art.isNull(), symbol)));
        }
    } else {
        frame = _skin->card_style(transparent(), edge, 3);
    }
    set_own_style(State::NORMAL, frame);
    set_own_style(State::DISABLED, frame);
    _ink = ink_q;
    // Changes the labels' own ink, so a later set_playable on a plain card dims and restores the
    // ghost colour.
    for (CardLabel* l : labels()) l->set_ink(ink_q);
    if (Control* sticker = find_child(StampSticker::CHILD)) {
        remove_child(sticker);
        sticker->deleteLater();
    }
    // Cleared along with the sticker, so the card no longer claims a stamp it doesn't show.
    stamp = StampRecord{};
    _material.ghost = 1;
    _material.ghost_ink = ink_q;
    _apply_portrait();
    set_opacity(GHOST_ALPHA);
}

void CardView::fly(CardView* control, const TableSkin& look) {
    // Flying changes nothing but the shadow, so a look without a card design or a fly shadow
    // leaves the card as it is.
    if (!control || !look.card_design.is_record() || !look.fly_shadow) return;
    std::shared_ptr<const CardDesign> design = control->_design ? control->_design : CardDesign::of(look);
    // Rebuilds the remembered looks only, so plain cards, which remember none, are untouched.
    // _looks itself isn't written, which keeps this loop valid.
    for (const auto& [name, card_look] : control->_looks) {
        State s = name == "hover" ? State::HOVER : name == "pressed" ? State::PRESSED
                                    : name == "disabled"              ? State::DISABLED
                                                                      : State::NORMAL;
        control->set_own_style(s, _box_with(card_look, look.fly_shadow, design.get()));
    }
}

}  // namespace velloran
