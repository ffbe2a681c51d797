/*
 * Draws a mascot in the bottom-right corner of its parent and lets him speak in a bubble, with an
 * optional dimming layer behind him. Speech goes through _speak, which turns lines into pages;
 * _show_page then fills the bubble, rebuilds its buttons, has _place lay it out and starts the
 * poses. The counter _line ties this together: a new page, quiet() and leaving the tree raise it,
 * and delayed callbacks compare it to learn whether their speech is still the current one. The
 * child widgets are made on the first entry into a tree, and speaking before that does nothing.
 * Whether he is hushed, has been met and which topics he has told live in a config file that is
 * written under a lock.
 */
#include "screens/mascot/vad.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/config_file.h"
#include "base/file_write.h"
#include "base/report.h"
#include "base/play_only.h"
#include "base/user_dir.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/screen_size.h"
#include "kit/look/table_skin.h"
#include "kit/services/tap_tip.h"
#include "kit/text/touch_words.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"
#include "records/utf8.h"

namespace velloran {

namespace {

constexpr double ROW_GAP = 8;     // between the text and the button row, and between buttons
constexpr double POP_FROM = 0.85;
constexpr double POP_SECONDS = 0.22;
constexpr double DIM_SECONDS = 0.15;
constexpr double SHRINK_SECONDS = 0.25;
constexpr double HUSHED_OPACITY = 0.75;
constexpr int GLOW_REACH = 14;    // how far the glow spreads past the picture, in px

// The pose's outline spread and softened, in the glow colour.
QPixmap halo_of(const QPixmap& picture) {
    if (picture.isNull()) return {};
    QImage src = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // The margin is added on both sides, so a 100 x 200 picture gives a 128 x 228 halo.
    int w = src.width() + 2 * GLOW_REACH, h = src.height() + 2 * GLOW_REACH;
    std::vector<float> a(size_t(w) * h, 0.f), b(a.size(), 0.f);
    // Coverage is all or nothing: a pixel with the faintest alpha counts in full, so soft edges
    // don't thin the halo.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            a[size_t(y + GLOW_REACH) * w + x + GLOW_REACH] = qAlpha(src.pixel(x, y)) > 0 ? 1.f : 0.f;
    // Three box blurs make a soft, nearly round spread.
    const int r = GLOW_REACH / 3;
    // With a reach of 14, r is 4: a pass averages 9 pixels and spreads the shape by 4. Three
    // passes reach 12, which stays inside the 14 px margin, so the halo isn't cut off at the
    // image's edge.
    for (int pass = 0; pass < 3; ++pass) {
        // The blur is split in two: rows go from a to b, columns from b back to a, so a holds the
        // result after a pass. Neither half can work in place, as it would read pixels it had
        // already averaged.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) s += a[size_t(y) * w + std::clamp(x + k, 0, w - 1)];
                b[size_t(y) * w + x] = s / float(2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) s += b[size_t(std::clamp(y + k, 0, h - 1)) * w + x];
                a[size_t(y) * w + x] = s / float(2 * r + 1);
            }
    }
    QImage out(w, h, QImage::Format_ARGB32);
    QColor c = Vad::GLOW_COLOR;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The gain makes up for what the blur thinned out: 0.5 becomes 0.8 and an alpha of
            // 160, and from 0.625 upwards the alpha stays at its top of 200.
            float v = std::min(1.f, a[size_t(y) * w + x] * 1.6f);
            out.setPixel(x, y, qRgba(c.red(), c.green(), c.blue(), int(std::lround(v * 200))));
        }
    return QPixmap::fromImage(out);
}

// One pose as drawn. Both pixmaps are null when the picture could not be loaded, and the sprite
// checks for that before it paints.
struct PoseArt {
    QPixmap picture;
    QPixmap halo;
};

// Loads a pose on first use and keeps it for the life of the program. Failures are kept too, so a
// missing picture is reported once and not on later requests. Sprite holds on to the returned
// reference; that works because map entries don't move when others are added, so nothing may be
// erased from the cache.
const PoseArt& art_of(const std::string& pose) {
    static std::map<std::string, PoseArt> cache;
    auto it = cache.find(pose);
    if (it != cache.end()) return it->second;
    PoseArt art;
    std::string file = data_path(std::string(Vad::PICTURE_FOLDER) + pose + ".png");
    // The name is checked against the known poses first, so an unknown one never reaches the file
    // system.
    if (std::find(Vad::POSES.begin(), Vad::POSES.end(), pose) != Vad::POSES.end() &&
        art.picture.load(QString::fromStdString(file))) {
        art.halo = halo_of(art.picture);
    } else {
        report_warning("No picture of Vad's pose " + pose + " at " + file);
    }
    return cache.emplace(pose, std::move(art)).first->second;
}

}  // namespace

// ---- The parts ----

// The dimming layer: black over the whole widget except where the lit
// controls stand, so they stay bright whatever they lie in.
class VadScrim : public ColorBox {
public:
    // Keeps a pointer to the owner's list and reads it at each paint, so the list must live as
    // long as this layer. A change to the list shows after the next update().
    explicit VadScrim(const std::vector<QPointer<Control>>* lit) : ColorBox(Vad::DIM_COLOR), _lit(lit) {}
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        QPainterPath dim;
        dim.addRect(rect());
        QPainterPath holes;
        // A control deleted while lit leaves a null pointer here and is skipped. Mapping the
        // outline as a polygon keeps the hole right when the control is scaled or turned.
        for (const auto& c : *_lit)
            if (c && c->is_visible_in_tree()) holes.addPolygon(mapFromItem(c.data(), c->boundingRect()));
        painter->fillPath(dim.subtracted(holes), tinted(color()));
    }

private:
    const std::vector<QPointer<Control>>* _lit;
};

// The figure himself: draws the current pose with the halo behind it, and hands a left press to
// the owner, which decides what it means.
class Vad::Sprite : public Control {
public:
    explicit Sprite(Vad* owner) : _owner(owner) {
        set_name("Sprite");
        set_size(SPRITE_SIZE);
        setCursor(Qt::PointingHandCursor);
        set_meta(TapTip::NO_TIP, true);
    }
    void show_pose(const std::string& pose) {
        _art = &art_of(pose);
        update();
    }
    void set_glow(bool on) {
        _glow = on;
        update();
    }
    bool glows() const { return _glow; }
    // The glow draws past the box; only the box takes the pointer.
    QRectF boundingRect() const override { return rect().adjusted(-GLOW_REACH, -GLOW_REACH, GLOW_REACH, GLOW_REACH); }
    QPainterPath shape() const override {
        QPainterPath p;
        p.addRect(rect());
        return p;
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        // No pose has been set before the first show_pose().
        if (!_art) return;
        QRectF box = rect();
        if (_glow && !_art->halo.isNull()) {
            QRectF at(box.center().x() - _art->halo.width() / 2.0, box.center().y() - _art->halo.height() / 2.0,
                      _art->halo.width(), _art->halo.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawPixmap(at, _art->halo, _art->halo.rect());
        }
        if (_art->picture.isNull()) return;
        QSizeF p = _art->picture.size();
        // The smaller ratio fits the whole picture without distorting it: 200 x 400 in a 100 x 100
        // box gives k = 0.25, so it is drawn 50 x 100 and centred.
        double k = std::min(box.width() / p.width(), box.height() / p.height());
        QRectF at(box.center().x() - p.width() * k / 2, box.center().y() - p.height() * k / 2, p.width() * k,
                  p.height() * k);
        draw_pixmap(painter, at, _art->picture);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        // An ignored press is passed on by Qt to what lies beneath, so other mouse buttons still
        // work there.
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        _owner->_sprite_pressed();
    }

private:
    Vad* _owner;
    const PoseArt* _art = nullptr;
    bool _glow = false;
};

// ---- Making ----

std::string Vad::memory_file() { return memory_path.empty() ? user_path(MEMORY_FILE) : memory_path; }

// Gives a null pixmap for an unknown pose or one whose file didn't load.
const QPixmap& Vad::picture(const std::string& pose) { return art_of(pose).picture; }

// He is stretched over his whole parent in _enter_tree, so the widget itself must not take the
// pointer from what lies under it.
Vad::Vad() : _rng(Rng::from_entropy()) {
    set_name("Vad");
    set_pointer_filter(PointerFilter::IGNORE);
}

Vad::~Vad() = default;

Control* Vad::sprite() const { return _sprite; }

// Makes the parts once. The scrim is added first so that it lies beneath the others, and the
// bubble and note don't fit themselves to their children because _place works out their sizes.
void Vad::_build() {
    _built = true;
    _scrim = new VadScrim(&_lit);
    _scrim->set_name("Scrim");
    _scrim->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_scrim);
    _scrim->set_full_rect(true);
    _scrim->hide();

    _sprite = new Sprite(this);
    add_child(_sprite);
    // Scaling holds this point still, on the bottom edge, so he shrinks downwards and his feet
    // stay where they are.
    _sprite->set_pivot({SPRITE_SIZE.width() * 0.75, SPRITE_SIZE.height()});

    _bubble = new StyledPanel();
    _bubble->set_name("Bubble");
    _bubble->set_fits_children(false);
    add_child(_bubble);
    _text = new RichText();
    _text->set_fit_content(true);
    _text->set_name("Text");
    _bubble->add_child(_text);
    _row = new Control();
    _row->set_name("Buttons");
    _row->set_pointer_filter(PointerFilter::IGNORE);
    _bubble->add_child(_row);
    _hush = new StyledButton(HUSH_CAPTION);
    _hush->set_name("Hush");
    _hush->setToolTip(QString::fromUtf8(HUSH_TIP));
    // Without this a click would take the keyboard focus away from the control the user was
    // working in.
    _hush->setFocusPolicy(Qt::NoFocus);
    _bubble->add_child(_hush);
    connect(_hush, &Button::pressed, this, [this] { hush(); });
    _bubble->hide();

    _note = new StyledPanel();
    _note->set_name("Note");
    _note->set_fits_children(false);
    _note->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_note);
    _note_text = new RichText();
    _note_text->set_fit_content(true);
    _note_text->set_name("Text");
    _note->add_child(_note_text);
    _note->hide();

    // Above the spotlight's controls.
    for (Control* part : std::initializer_list<Control*>{_sprite, _bubble, _note}) part->setZValue(4 + part->zValue());
    // Dressing comes before placing, because the new style and font decide the sizes that _place
    // reads.
    ScreenSize::follow(this, [this] {
        _dress();
        _place();
    });
}

// Can run more than once. The parts are built the first time, but the memory is read again and the
// look and resting pose are set on each entry. The skin must exist before _dress, and the memory
// must be loaded before the hushed look is applied.
void Vad::_enter_tree() {
    if (!_skin) _skin = TableSkin::made_in_code();
    set_full_rect(true);
    add_to_group(GROUP);
    if (!_built) _build();
    _load_memory();
    _dress();
    _set_pose("notes");
    _bubble->hide();
    _apply_hushed_look(false);
    _place();
    set_process(true);
}

void Vad::_exit_tree() {
    // Pending pose changes and hush closings belong to the screen he left.
    ++_line;
}

void Vad::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    if (_built) _place();
}

void Vad::_process(double) {
    // Lit controls may move under the dimming layer.
    if (_scrim && _scrim->isVisible()) _scrim->update();
}

// A null skin falls back to the one made in code, so _skin is set from here on. Before the parts
// exist it is just kept; _enter_tree dresses them later.
void Vad::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = skin ? std::move(skin) : TableSkin::made_in_code();
    if (!_built) return;
    _dress();
    // _dress covers the panels, the texts and Hush, so the choice buttons already on show are
    // restyled and measured again here, in time for _place.
    for (auto* b : _choice_buttons) {
        _skin->dress_button(b, darkened(_skin->main_button_color, 0.25));
        b->set_font_size(TEXT_SIZE);
        b->set_size(b->least_size());
    }
    // The glow is the new look's: on while he speaks where the look glows.
    _set_glow(_bubble->isVisibleTo(this) && _skin->card_glow > 0);
    _place();
}

// Restyles and gives Hush its new size, but positions nothing: a caller whose bubble is showing
// has to run _place afterwards. Does nothing until both the parts and a skin are there.
void Vad::_dress() {
    if (!_built || !_skin) return;
    _bubble->set_panel(_dimmed ? _skin->menu_style(GLOW_COLOR) : _skin->panel_style(GLOW_COLOR));
    StyleBox note = StyleBox::flat(NOTE_FILL, QColor(0, 0, 0, 0), 0, 6, true);
    note.set_content_margins(NOTE_MARGIN, NOTE_MARGIN, NOTE_MARGIN, NOTE_MARGIN);
    _note->set_panel(note);
    QFont f = _skin->text_font.at(TEXT_SIZE);
    f.setPixelSize(TEXT_SIZE);
    for (RichText* t : {_text, _note_text}) {
        t->set_font(f);
        t->set_color(_skin->panel_text_color);
    }
    // The Hush button: a quiet word on the normal layout, a grey button a
    // finger can hit on the bigger one.
    if (is_inside_tree() && ScreenSize::laid_out_bigger(this)) {
        _skin->dress_button(_hush, HUSH_GREY);
        _hush->set_font_size(TEXT_SIZE);
    } else {
        // A box with nothing in it: an empty one would draw the plain default.
        StyleBox bare = StyleBox::flat(QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 0, 0, false);
        bare.set_content_margins(4, 2, 4, 2);
        // Counts on the states being numbered from 0 with FOCUS last; a state added after FOCUS
        // would keep its earlier style.
        for (int s = 0; s <= int(StyledButton::State::FOCUS); ++s) _hush->set_style(StyledButton::State(s), bare);
        QColor word = _skin->panel_text_color;
        QColor dim = at_alpha(word, 0.6);
        for (auto which : {CapitalButton::NORMAL, CapitalButton::PRESSED, CapitalButton::FOCUS})
            _hush->set_theme_text_color(which, dim);
        _hush->set_theme_text_color(CapitalButton::HOVER, word);
        _hush->set_theme_text_color(CapitalButton::HOVER_PRESSED, word);
        _hush->set_outline_size(0);
        QFont hf = _skin->text_font.at(HUSH_TEXT_SIZE);
        hf.setPixelSize(HUSH_TEXT_SIZE);
        _hush->set_button_font(hf);
        _hush->set_font_size(HUSH_TEXT_SIZE);
        CapitalLabel::undress(*_hush);
        _hush->set_room({});
    }
    _hush->set_size(_hush->least_size());
}

// ---- Speaking ----

void Vad::say(const std::vector<VadLine>& lines, const std::vector<VadChoice>& choices, bool even_hushed,
              const std::vector<Control*>& lit) {
    // Speech through say() dims the screen around the lit controls; mention() never dims and never
    // speaks while he is hushed.
    _speak(lines, choices, true, even_hushed, lit, "", false, false);
}

void Vad::say(const VadLine& line, const std::vector<VadChoice>& choices, bool even_hushed,
              const std::vector<Control*>& lit) {
    say(std::vector<VadLine>{line}, choices, even_hushed, lit);
}

void Vad::mention(const std::vector<VadLine>& lines, const std::vector<VadChoice>& choices) {
    _speak(lines, choices, false, false, {}, "", false, false);
}

void Vad::mention(const VadLine& line, const std::vector<VadChoice>& choices) {
    mention(std::vector<VadLine>{line}, choices);
}

// The single way into the bubble. Hushed, he ignores it unless even_hushed is set. What he said
// before is replaced, spotlight and choices included.
void Vad::_speak(std::vector<VadLine> lines, const std::vector<VadChoice>& choices, bool spotlight, bool even_hushed,
                 const std::vector<Control*>& lit, const std::string& voice, bool silent, bool as_note) {
    if (_hushed && !even_hushed) return;
    if (!_built) return;
    // Empty lines go before the count below, so they can't become blank pages. If nothing is left,
    // the call acts as quiet().
    std::erase_if(lines, [](const VadLine& l) { return l.empty(); });
    if (lines.empty()) {
        quiet();
        return;
    }
    // Speech goes to the playtest log; hush lines, the answer to a click and
    // notes do not (callers of those pass a voice or mark a note).
    if (voice.empty() && !as_note) {
        std::vector<std::string> texts;
        for (const auto& l : lines) texts.push_back(l.text);
        std::string all;
        for (const auto& t : texts) all += (all.empty() ? "" : "\n") + t;
        PlaytestLog::write(LOG_CHANNEL, all);
    }
    _note->hide();
    _spotlight(spotlight, lit);
    _holds_note = as_note;
    _choices = choices;
    // Without a voice of its own, the call leaves a voice_once that was set earlier in force for
    // the first page.
    if (!voice.empty()) voice_once = voice;

    Page all;
    // First try: all lines on one page, with their poses strung together in order.
    for (const auto& l : lines) {
        all.texts.push_back(l.text);
        all.poses.insert(all.poses.end(), l.pose.begin(), l.pose.end());
    }
    _pages = {all};
    _show_page(0, silent);
    // The real layout serves as the measurement. With his head at 300 a bubble 340 high starts at
    // -40; against a top_limit of 0 that is too high, so each line gets its own page. A single
    // line stays whole however high it is.
    if (lines.size() > 1 && _bubble->position().y() < top_limit) {
        _pages.clear();
        for (const auto& l : lines) _pages.push_back({{l.text}, l.pose});
        // The first try already made its sound, so this one is silent. It also raises _line, which
        // cancels the pose changes the first try scheduled.
        _show_page(0, true);
    }
}

// Shows one page; index must be within _pages. The text and buttons are set before _place because
// they decide the bubble's size, and the bubble is shown before it because the room for Hush
// depends on its being visible.
void Vad::_show_page(size_t index, bool silent) {
    _page = index;
    const Page& page = _pages[index];
    int line = ++_line;
    std::string joined;
    for (const auto& t : page.texts) joined += (joined.empty() ? "" : "\n\n") + t;
    if (!silent) {
        // Used up by the first page that sounds, so later pages choose their voice by length
        // again.
        std::string voice = voice_once;
        voice_once.clear();
        if (voice.empty()) voice = utf8_length(joined) > size_t(LONG_LINE) ? VOICE_LONG : VOICE_TALK;
        Sound::say(voice);
    }
    _text->set_bbcode(_formatted(TouchWords::say(joined)));
    // The choices wait for the last page; earlier ones offer the button to the next page instead.
    _rebuild_buttons(index + 1 == _pages.size());
    // Read before show(), so the pop plays when the bubble appears and not when it turns a page.
    bool was_hidden = !_bubble->isVisibleTo(this);
    _bubble->show();
    _place();
    if (was_hidden && _skin && _skin->moves()) Motion::pop_in(_bubble, POP_FROM, POP_SECONDS, {0.8, 1.0}, false);
    _set_glow(_skin && _skin->card_glow > 0);
    _play_poses(page.poses, line);
}

// Walks the text one pair of asterisks at a time. In "Play *Gin* now*" the pair at 5 and 9 puts
// Gin in gold, and the search goes on at 10; the last asterisk finds no partner, so " now*" is
// added as it stands. Two asterisks side by side vanish without leaving an empty colour tag.
std::string Vad::_formatted(const std::string& text) {
    // Each part between asterisks loses them and shows in gold; a lone
    // asterisk stays as it is. Everything else is escaped, so brackets and
    // markup in a rule's name show as written.
    static const std::string GOLD = "[color=#" + EMPHASIS.name().mid(1).toStdString() + "]";
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('*', at);
        size_t close = open == std::string::npos ? std::string::npos : text.find('*', open + 1);
        if (close == std::string::npos) {
            out += escape_bbcode(text.substr(at));
            break;
        }
        out += escape_bbcode(text.substr(at, open - at));
        if (close > open + 1) out += GOLD + escape_bbcode(text.substr(open + 1, close - open - 1)) + "[/color]";
        at = close + 1;
    }
    return out;
}

void Vad::_rebuild_buttons(bool last) {
    // Often one of these buttons is still sending the press that led here, so deletion is put off.
    // Hiding them keeps the old ones out of sight until then.
    for (auto* b : _choice_buttons) {
        b->hide();
        b->queue_free();
    }
    _choice_buttons.clear();
    auto make = [this](const std::string& label) {
        auto* b = new StyledButton(label);
        b->setFocusPolicy(Qt::NoFocus);
        _row->add_child(b);
        _skin->dress_button(b, darkened(_skin->main_button_color, 0.25));
        b->set_font_size(TEXT_SIZE);
        b->set_size(b->least_size());
        _choice_buttons.push_back(b);
        return b;
    };
    if (!last) {
        auto* next = make(NEXT);
        next->setToolTip(QString::fromUtf8(NEXT_TIP));
        next->set_meta(TapTip::NO_TIP, true);
        connect(next, &Button::pressed, this, [this] { next_page(); });
    } else {
        for (const auto& choice : _choices) {
            auto* b = make(choice.label);
            // The action is copied into the handler because quiet() clears _choices, which would
            // otherwise destroy it before it runs.
            auto action = choice.action;
            connect(b, &Button::pressed, this, [this, action] {
                // Closing first leaves the action free to speak again; the other way round,
                // quiet() would wipe out its words.
                quiet();
                if (action) action();
            });
        }
    }
    // A hidden row counts for no width or height in _place.
    _row->setVisible(!_choice_buttons.empty());
    _hush->setVisible(!_hushed);
}

// On the last of three pages 2 + 1 < 3 is false, and with no pages 0 + 1 < 0 is false too, so an
// index left from earlier speech does no harm.
bool Vad::has_next_page() const { return _bubble && _bubble->isVisible() && _page + 1 < _pages.size(); }

void Vad::next_page() {
    if (has_next_page()) _show_page(_page + 1, false);
}

// Sets the first pose at once and schedules the others at whole multiples of POSE_SECONDS: the
// third comes after two of them. An empty list keeps the present pose, and outside a tree there is
// no timer, so just the first one shows.
void Vad::_play_poses(const std::vector<std::string>& poses, int line) {
    if (poses.empty()) return;
    _set_pose(poses.front());
    for (size_t k = 1; k < poses.size() && tree(); ++k) {
        std::string pose = poses[k];
        // Real seconds: the pace of his poses doesn't follow the motion speed.
        tree()->after(POSE_SECONDS * double(k), this, [this, pose, line] {
            // Newer speech or quiet() has raised _line since, and its pose must not be replaced by
            // a late one.
            if (line == _line) _set_pose(pose);
        });
    }
}

void Vad::_set_glow(bool on) {
    _glow = on;
    if (_sprite) _sprite->set_glow(on);
}

void Vad::_set_pose(const std::string& pose) {
    _pose = pose;
    if (_sprite) _sprite->show_pose(pose);
}

// Ends speech or a note and puts him at rest. Raising _line makes the pending pose changes and the
// closing of an earlier hush line come to nothing. It may also be called before the parts are
// built.
void Vad::quiet(const std::string& rest_pose) {
    ++_line;
    if (_built) {
        _bubble->hide();
        _note->hide();
    }
    _holds_note = false;
    _pages.clear();
    _choices.clear();
    Sound::stop_saying();
    _spotlight(false, {});
    _set_glow(false);
    _set_pose(rest_pose);
}

// Shows a short text without dimming, sound or a log entry. Hushed, he shows it in the separate
// note box; awake, it goes into the bubble and replaces what was there. Under the spotlight it is
// dropped, so a note can't push out speech the user has to answer.
void Vad::show_note(const std::string& text) {
    if (!_built || is_dimming()) return;
    if (_hushed) {
        _bubble->hide();
        _note_text->set_bbcode(_formatted(TouchWords::say(text)));
        _note->show();
        _place();
        return;
    }
    _speak({VadLine(text, "talking")}, {}, false, false, {}, "", true, true);
}

void Vad::hide_note() {
    if (!_built) return;
    _note->hide();
    // Awake, the note sits in the bubble, which may have been given real speech since; _holds_note
    // tells the two apart, and speech stays.
    if (_holds_note && _bubble->isVisible()) quiet();
}

// Makes the words transparent instead of hiding them, so the pages, the layout and the visibility
// checks carry on and the speech can come back as it was. is_talking() looks at _aside separately.
void Vad::set_aside(bool aside) {
    _aside = aside;
    if (!_built) return;
    _bubble->set_opacity(aside ? 0 : 1);
    _note->set_opacity(aside ? 0 : 1);
}

// ---- The spotlight ----

void Vad::_spotlight(bool on, const std::vector<Control*>& lit) {
    // The list is replaced on each call, so controls lit for earlier speech don't stay bright in
    // the next.
    _lit.clear();
    if (!_built) return;
    bool was = _scrim->isVisible();
    if (on) {
        for (Control* c : lit)
            if (c) _lit.emplace_back(c);
        // The fade runs just when the layer comes up. Speech that follows speech keeps it at its
        // present opacity, without a flicker.
        if (!was) {
            _scrim->set_opacity(0);
            _scrim->show();
            _scrim->tween("dim")->property(_scrim, "opacity", 1.0, Motion::seconds(DIM_SECONDS));
        }
        _scrim->update();
    } else if (was) {
        // A fade-in may still be running on the layer that is about to be hidden.
        _scrim->kill_tween("dim");
        _scrim->hide();
    }
    // The bubble's panel style depends on _dimmed, so it is dressed again when that changes.
    if (_dimmed != on) {
        _dimmed = on;
        _dress();
    }
    // Sent last, once the layer is hidden and the style is back, so a listener finds is_dimming()
    // false.
    if (!on && was) emit dim_ended();
}

bool Vad::is_dimming() const { return _scrim && _scrim->isVisible(); }

// ---- Placing ----

QPointF Vad::_sprite_top_left() const {
    // corner is the gap kept from the right and bottom edges.
    return {size().width() - SPRITE_SIZE.width() - corner.x(), size().height() - SPRITE_SIZE.height() - corner.y()};
}

// The height at which the bubble ends above him. His feet stay put, so at a size_scale of 0.5 the
// head is half the sprite's height lower, plus half of LIFT. The hushed shrinking isn't counted,
// so a note keeps its place while he is small.
double Vad::_head_y() const {
    return _sprite_top_left().y() + SPRITE_SIZE.height() * (1 - size_scale) + LIFT * size_scale;
}

// The left edge of the bubble's space, before any move away from the side list. In a width of 1000
// with a corner of 20 and a bubble_width of 300 this is 680; a bubble that its buttons widened to
// 360 makes it 620.
double Vad::bubble_room_left() const {
    double right = size().width() - corner.x();
    double width = bubble_width;
    if (_built && _bubble->isVisibleTo(this)) width = std::max(width, _bubble->size().width());
    return right - width;
}

// Lays everything out from the inside: the button row gives the least width, the width gives the
// height of the wrapped text, and that gives the bubble's height. Call it after a change to text,
// buttons, style or size.
void Vad::_place() {
    if (!_built) return;
    _sprite->set_position(_sprite_top_left());
    double right = size().width() - corner.x();
    double head = _head_y();

    // The bubble: its text over a row of buttons with Hush at the right end.
    // What the bubble holds counts whether or not the screen shows yet: a
    // host may speak before its screen is shown.
    bool row_shows = _row->isVisibleTo(_bubble);
    bool hush_shows = _hush->isVisibleTo(_bubble);
    QMarginsF m = _bubble->panel().content_margins();
    double row_w = 0, row_h = 0;
    for (auto* b : _choice_buttons) {
        if (row_w > 0) row_w += ROW_GAP;
        b->set_position({row_w, 0});
        row_w += b->size().width();
        row_h = std::max(row_h, b->size().height());
    }
    _row->set_size({row_w, row_h});
    double hush_w = hush_shows ? _hush->size().width() : 0;
    double bar_h = std::max(row_shows ? row_h : 0.0, hush_shows ? _hush->size().height() : 0.0);
    // With margins of 10, a row of 200 and a Hush of 50 this is 20 + 200 + 8 + 50 = 278, so a
    // bubble_width of 240 grows to 278.
    double least = m.left() + m.right() + (row_shows ? row_w : 0) + (hush_shows ? ROW_GAP + hush_w : 0);
    double width = std::max(bubble_width, least);
    double text_w = width - TEXT_INSET;
    // The width goes in first, because the content height read next depends on where the lines
    // wrap.
    _text->set_size({text_w, _text->size().height()});
    double text_h = _text->content_size().height();
    _text->set_position({m.left(), m.top()});
    double bar_y = m.top() + text_h + (bar_h > 0 ? ROW_GAP : 0);
    // The lower of the two is centred in the bar: a row of 30 beside a Hush of 40 starts 5 px
    // down.
    _row->set_position({m.left(), bar_y + (bar_h - row_h) / 2});
    _hush->set_position({width - m.right() - hush_w, bar_y + (bar_h - _hush->size().height()) / 2});
    double height = bar_y + bar_h + m.bottom();
    _bubble->set_size({width, height});
    // The right and bottom edges are fixed, so longer words make the bubble grow up and to the
    // left.
    _bubble->set_position({_left_beside_clear(right - width, head - height, {width, height}), head - height});
    _place_hush_room();

    // The note box: as wide as the bubble would be.
    double note_w = bubble_width;
    double note_text_w = note_w - NOTE_INSET;
    _note_text->set_size({note_text_w, _note_text->size().height()});
    double note_text_h = _note_text->content_size().height();
    _note_text->set_position({NOTE_MARGIN, NOTE_MARGIN});
    double note_h = note_text_h + 2 * NOTE_MARGIN;
    _note->set_size({note_w, note_h});
    // A positive note_top fixes the upper edge; otherwise the note ends at his head, as the bubble
    // does.
    double note_y = note_top > 0 ? note_top : head - note_h;
    _note->set_position({_left_beside_clear(right - note_w, note_y, {note_w, note_h}), note_y});
}

double Vad::_left_beside_clear(double left, double top, QSizeF box) const {
    // Words under the side list can't be read: they move to its left, or to
    // its right when the left has no room for them.
    constexpr double GAP = 8;
    if (_clear_of.isEmpty() || !QRectF(QPointF(left, top), box).intersects(_clear_of)) return left;
    // For a box 240 wide in a width of 1000: an area from 600 to 800 gives 600 - 8 - 240 = 352,
    // which fits. An area from 200 to 400 gives -48, so the box goes to 408 on the right. If
    // neither side has room it stays where it was.
    double before = _clear_of.left() - GAP - box.width();
    if (before >= GAP) return before;
    double after = _clear_of.right() + GAP;
    if (after + box.width() <= size().width() - GAP) return after;
    return left;
}

void Vad::_place_hush_room() {
    if (!is_inside_tree() || !ScreenSize::laid_out_bigger(this) || !_bubble->isVisibleTo(this) ||
        !_hush->isVisibleTo(_bubble)) {
        _hush->set_room({});
        return;
    }
    // A finger finds the button anywhere in the bubble's bottom-right corner.
    QRectF own = _hush->rect_in_parent();
    QRectF box = _bubble->rect();
    // The room reaches at least HUSH_ROOM's width back from the button's right edge. If that is
    // 120 and Hush spans 250 to 300, it starts at 180. A button row ending at 200 pushes the start
    // to 204, so a tap on a choice isn't taken for Hush.
    double left = std::min(own.left(), own.right() - HUSH_ROOM.width());
    if (_row->isVisibleTo(_bubble) && !_choice_buttons.empty()) left = std::max(left, _row->rect_in_parent().right() + 4);
    double top = std::min(own.top(), std::max(box.top(), box.bottom() - HUSH_ROOM.height()));
    QRectF room(QPointF(left, top), QPointF(box.right(), box.bottom()));
    // The room is given relative to the button's own corner, while the sums above are in the
    // bubble's coordinates.
    _hush->set_room(room.translated(-own.topLeft()));
}

void Vad::set_bubble_width(double width) {
    if (width == bubble_width) return;
    bubble_width = width;
    _place();
}

// His area at normal size, measured from the bottom-right corner; the hushed shrinking isn't
// counted.
QRectF Vad::body_rect() const {
    QSizeF s = SPRITE_SIZE * size_scale;
    return QRectF(size().width() - corner.x() - s.width(), size().height() - corner.y() - s.height(), s.width(),
                  s.height());
}

// Takes the area in the parent's coordinates and stores it in his own, as they stand at the time
// of the call. If it touches his body the sprite is hidden, while the words move aside through
// _left_beside_clear. An empty area lifts the rule.
void Vad::keep_clear_of(const QRectF& area) {
    if (!_built) return;
    _clear_of = area.isEmpty() ? QRectF() : mapRectFromParent(area);
    bool clash = !_clear_of.isEmpty() && _clear_of.intersects(body_rect());
    _sprite->setVisible(!clash);
    _place();
}

// ---- Hushing ----

void Vad::_apply_hushed_look(bool animate) {
    if (!_built) return;
    double scale = _hushed ? size_scale * HUSHED_SCALE : size_scale;
    double opacity = _hushed ? HUSHED_OPACITY : 1.0;
    _sprite->setToolTip(QString::fromUtf8(_hushed ? HUSHED_TIP : AWAKE_TIP));
    // A tween still running would go on changing the scale and opacity set below.
    _sprite->kill_tween("hushed");
    if (!animate || !is_inside_tree()) {
        _sprite->set_uniform_scale(scale);
        _sprite->set_opacity(opacity);
        return;
    }
    double t = Motion::seconds(SHRINK_SECONDS);
    Tween* tw = _sprite->tween("hushed");
    tw->set_parallel();
    tw->property(_sprite, "scale2", QPointF(scale, scale), t);
    tw->property(_sprite, "opacity", opacity, t);
}

// Says a parting line, saves the hushed state at once, and shrinks him after the line has had time
// to be read.
void Vad::hush(const VadLine& line) {
    _speak({line}, {}, false, true, {}, VOICE_HUSH, false, false);
    if (_built) {
        // _speak ran while he still counted as awake, so it left the Hush button showing. The
        // bubble is placed again without it.
        _hush->hide();
        _place();
    }
    _hushed = true;
    _save_memory();
    // Taken after _speak, which raised _line, so it stands for the parting line.
    int said = _line;
    // Allows a second for 20 characters: a line of 100 stays for 5 seconds, unless HUSH_SECONDS is
    // longer.
    double wait = std::max(HUSH_SECONDS, double(utf8_length(line.text)) / 20.0);
    if (!tree()) {
        quiet();
        _apply_hushed_look(false);
        return;
    }
    tree()->after(wait, this, [this, said] {
        if (!is_inside_tree()) return;
        // Other speech that began meanwhile has a different number and stays. The look is applied
        // either way and follows the present state, so he returns to full size if he was woken
        // during the wait.
        if (said == _line && _hushed) quiet();
        _apply_hushed_look(true);
    });
}

void Vad::unhush() {
    _hushed = false;
    _save_memory();
    if (_built && _bubble->isVisibleTo(this)) {
        _hush->show();
        _place();
    }
    _apply_hushed_look(true);
}

// Unlike hush() and unhush() this doesn't write the memory file: hush_everywhere() saves the state
// once and then calls this on the widgets.
void Vad::set_hushed(bool on) {
    if (on == _hushed) return;
    if (on) quiet();
    _hushed = on;
    if (_built) {
        _hush->setVisible(!on && _bubble->isVisibleTo(this));
        _place();
    }
    _apply_hushed_look(true);
}

// A press on a hushed mascot wakes him and gets an answer, without emitting clicked(). unhush()
// has to come first, since _speak would drop the line while he is hushed.
void Vad::_sprite_pressed() {
    if (_hushed) {
        unhush();
        _speak({VadLines::UNHUSH}, {}, false, false, {}, VOICE_UNHUSH, false, false);
        return;
    }
    emit clicked();
}

VadLine Vad::click_line(bool in_editor) {
    std::vector<VadLine> pool = VadLines::CLICKS;
    if (in_editor && !PlayOnly::on()) pool.insert(pool.end(), VadLines::EDITOR_CLICKS.begin(), VadLines::EDITOR_CLICKS.end());
    size_t i = size_t(_rng.index(int64_t(pool.size())));
    // Avoids the same line twice running by moving to the next, from the last back to the first:
    // in a pool of five, 4 becomes 0. The pool needs at least one line, and with a single one it
    // repeats.
    if (pool[i].text == _last_click) i = (i + 1) % pool.size();
    _last_click = pool[i].text;
    return pool[i];
}

// ---- Memory ----

namespace {

// Entries that aren't text are left out, so an odd value in the file doesn't cost the other
// topics.
std::vector<std::string> texts_of(const ConfigValue& v) {
    std::vector<std::string> out;
    for (const auto& item : v.as_list())
        if (item.is_text()) out.push_back(*item.text());
    return out;
}

ConfigValue list_of(const std::vector<std::string>& texts) {
    ConfigList list;
    for (const auto& t : texts) list.emplace_back(t);
    return ConfigValue(std::move(list));
}

}  // namespace

// If the file can't be loaded, as when there is none yet, the fields keep their values. On success
// the list of told topics is replaced, not merged.
void Vad::_load_memory() {
    ConfigFile file;
    if (file.load(memory_file(), MAX_MEMORY_BYTES).status != ConfigFile::LoadStatus::OK) return;
    _met = file.get_value(SECTION, "met").as_flag(false);
    _hushed = file.get_value(SECTION, "hushed").as_flag(false);
    _told = texts_of(file.get_value(SECTION, "told"));
}

void Vad::_save_memory() {
    // Another widget, or another copy of the program, may remember a tip at
    // the same moment: the read, the merge and the write hold the lock, so
    // neither loses what the other told.
    FileLock lock(FileLock::beside(memory_file()));
    if (!lock.held()) return;  // the mascot's memory is not worth a warning
    ConfigFile file;
    auto loaded = file.load(memory_file(), MAX_MEMORY_BYTES);
    // A file that can't be read just now may hold tips another widget gave:
    // better to save nothing this time than to write over them.
    if (loaded.status == ConfigFile::LoadStatus::CANT_READ) return;
    if (loaded.status == ConfigFile::LoadStatus::OK) {
        // What has been met or told is never taken back, so the file and the fields are joined:
        // either side can add, neither removes.
        _met = _met || file.get_value(SECTION, "met").as_flag(false);
        for (const auto& topic : texts_of(file.get_value(SECTION, "told")))
            if (std::find(_told.begin(), _told.end(), topic) == _told.end()) _told.push_back(topic);
    }
    file.set_value(SECTION, "met", _met);
    // The hushed state isn't merged like the others; this widget's own value wins. Joined the same
    // way, it could never be turned off again.
    file.set_value(SECTION, "hushed", _hushed);
    file.set_value(SECTION, "told", list_of(_told));
    std::string why;
    file.save(memory_file(), &why);
}

// Reads the file and not the fields, so the answer doesn't depend on a widget having loaded its
// memory. A file that can't be loaded counts as no.
bool Vad::_remembers(const char* key) {
    ConfigFile file;
    if (file.load(memory_file(), MAX_MEMORY_BYTES).status != ConfigFile::LoadStatus::OK) return false;
    return file.get_value(SECTION, key).as_flag(false);
}

bool Vad::remembers_hushed() { return _remembers("hushed"); }

bool Vad::remembers_met() { return _remembers("met"); }

// Saves the state and then passes it to the mascots in the tree; with a null tree just the file
// changes. The widgets follow even if the file could not be written.
void Vad::hush_everywhere(bool on, SceneTree* tree) {
    {
        // The block ends the lock before the widgets are told: set_hushed() can emit dim_ended,
        // and a listener that saves the memory needs the same lock.
        FileLock lock(FileLock::beside(memory_file()));
        ConfigFile file;
        if (lock.held() && file.load(memory_file(), MAX_MEMORY_BYTES).status != ConfigFile::LoadStatus::CANT_READ) {
            file.set_value(SECTION, "hushed", on);
            std::string why;
            file.save(memory_file(), &why);
        }
    }
    if (!tree) return;
    tree->call_group(GROUP, [on](Control* c) {
        if (auto* vad = dynamic_cast<Vad*>(c)) vad->set_hushed(on);
    });
}

void Vad::mark_met() {
    _met = true;
    _save_memory();
}

bool Vad::has_told(const std::string& topic) const {
    return std::find(_told.begin(), _told.end(), topic) != _told.end();
}

void Vad::mark_told(const std::string& topic) {
    // A topic already known costs no write to the file.
    if (has_told(topic)) return;
    _told.push_back(topic);
    _save_memory();
}

// ---- Queries ----

bool Vad::is_talking() const {
    // Words that were set aside, a note in the bubble or a hidden screen don't count as talking.
    return _built && _bubble->is_visible_in_tree() && !_aside && !_holds_note;
}

// Takes a point in scene coordinates. The note box is left out, as it doesn't take the pointer.
bool Vad::covers(QPointF point) const {
    if (!_built) return false;
    auto on = [&](const Control* part) {
        return part->is_visible_in_tree() && part->contains(part->mapFromScene(point));
    };
    return on(_sprite) || on(_bubble);
}

bool Vad::lights(QPointF point) const {
    for (const auto& c : _lit)
        if (c && c->is_visible_in_tree() && c->contains(c->mapFromScene(point))) return true;
    return false;
}

// The text of the page on show, without its markup; empty while the bubble is hidden.
std::string Vad::bubble_text() const {
    return _built && _bubble->isVisible() ? _text->plain_text().toStdString() : "";
}

std::string Vad::note_text() const {
    return _built && _note->isVisible() ? _note_text->plain_text().toStdString() : "";
}

// The buttons still belong to the bubble, and the choice buttons last just until the next page or
// speech rebuilds them, so don't keep the pointers.
std::vector<StyledButton*> Vad::bubble_buttons() const {
    std::vector<StyledButton*> out;
    if (!_built || !_bubble->isVisible()) return out;
    for (auto* b : _choice_buttons)
        if (b->isVisible()) out.push_back(b);
    if (_hush->isVisible()) out.push_back(_hush);
    return out;
}

}  // namespace velloran
