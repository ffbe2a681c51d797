/*
 * Shows the sound levels as rows of lights and the music tracks as buttons, and passes the
 * player's choices on to Sound. A row of lights never changes its own count on input: it emits the
 * count it wants, the panel stores that as a level, then reads the level back and lights the row
 * from it. Sound therefore holds the one true state, and the lights, the percentage text and the
 * chosen track are redrawn from it. Changes made elsewhere show up after a call to refresh.
 */
#include "screens/shell/sound_panel.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/sound.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

// ---- LightRow ----

LightRow::LightRow(int lights, const QColor& color, const TableSkin& look)
    : _lights(lights), _color(color), _unlit(look.panel_text_color), _glows(look.pixel_art) {
    // Ten lights need 10 * 22 + 9 * 4 = 256 across, as there is no gap after the last one.
    set_least_size(QSizeF(lights * LIGHT_WIDTH + (lights - 1) * GAP, LIGHT_HEIGHT));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromUtf8(SoundPanel::ROW_TIP));
}

// Repaints without emitting wanted, so the panel can call it while answering that signal and not
// start a loop.
void LightRow::set_lit(int n) {
    _lit = std::clamp(n, 0, _lights);
    update();
}

QRectF LightRow::light_rect(int i) const {
    return QRectF(i * (LIGHT_WIDTH + GAP), (size().height() - LIGHT_HEIGHT) / 2, LIGHT_WIDTH, LIGHT_HEIGHT);
}

// The gap between two lights is split down the middle, so no point of the row is dead. The first
// light ends at 22 and owns x up to 24: 23 gives light 0 and 24 gives light 1. Points left of the
// row give light 0.
int LightRow::light_at(double x) const {
    for (int i = 0; i < _lights; ++i)
        if (light_rect(i).right() + GAP / 2 > x) return i;
    return _lights - 1;
}

void LightRow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, !_glows);
    for (int i = 0; i < _lights; ++i) {
        QRectF r = light_rect(i);
        bool on = i < _lit;
        QColor fill = on ? _color : at_alpha(_unlit, 0.10);
        QColor edge = on ? darkened(_color, 0.5) : at_alpha(_unlit, 0.25);
        // The glow is painted before the face so that it lies under it. GLOW equals GAP, so it
        // ends just at the neighbour's edge and does not cover a light painted earlier.
        if (on && _glows) painter->fillRect(r.adjusted(-GLOW, -GLOW, GLOW, GLOW), tinted(at_alpha(_color, 0.5)));
        painter->setPen(QPen(tinted(edge), 2));
        painter->setBrush(tinted(fill));
        // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the whole stroke
        // inside the light.
        QRectF face = r.adjusted(1, 1, -1, -1);
        if (_glows)
            painter->drawRect(face);
        else
            painter->drawRoundedRect(face, 3, 3);
    }
    painter->restore();
}

QRectF LightRow::boundingRect() const {
    QRectF box = Control::boundingRect();
    return _glows ? box.adjusted(-GLOW, -GLOW, GLOW, GLOW) : box;
}

void LightRow::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    event->accept();
    int i = light_at(event->pos().x());
    _held = true;
    // Remembers where the press landed. Without it, the slightest move on a light that was just
    // lowered would ask for i + 1 and put it back. With four lit, pressing the fourth asks for 3,
    // while pressing the sixth asks for 6.
    _pressed = i;
    // The top lit light pressed again goes one lower.
    emit wanted(i + 1 == _lit ? i : i + 1);
}

void LightRow::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (!_held) return;
    int j = light_at(event->pos().x());
    if (j == _pressed) return;
    // Once the pointer has left the pressed light, coming back to it counts as a drag like any
    // other. A drag asks for one light at the least; zero is reached by pressing a lone lit light
    // or by the wheel.
    _pressed = -1;
    emit wanted(j + 1);
}

void LightRow::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        _held = false;
        _pressed = -1;
    }
}

void LightRow::wheelEvent(QGraphicsSceneWheelEvent* event) {
    event->accept();
    // One event moves one light, however large its delta. At either end the same count is asked
    // for again, and set_lights drops it.
    if (event->delta() > 0) emit wanted(std::min(_lit + 1, _lights));
    if (event->delta() < 0) emit wanted(std::max(_lit - 1, 0));
}

// ---- SoundPanel ----

const std::vector<SoundPanel::Row>& SoundPanel::ROWS() {
    static const std::vector<Row> rows = {{"sfx", "Sound FX"}, {"ambience", "Ambience"}, {"music", "Music"}};
    return rows;
}

std::string SoundPanel::level_text(int count) { return count == 0 ? "Off" : std::to_string(count * 10) + "%"; }

int SoundPanel::lit_count(const std::string& kind) {
    // Halves round away from zero: a stored 0.25 shows three lights.
    return int(std::lround(Sound::level(kind) * LIGHTS));
}

QColor SoundPanel::_row_color(const std::string& kind) const {
    if (kind == "sfx") return look().playing_color;
    if (kind == "ambience") return look().setup_color;
    return look().scoring_color;
}

SoundPanel::SoundPanel(std::shared_ptr<const TableSkin> look) : SettingsPage("SoundPanel", std::move(look), "SOUND", 520) {
    // The parameter has been moved from and hides the method of the same name, so the skin is read
    // through this.
    const TableSkin& skin = this->look();
    auto* grid = new GridContainer(2);
    grid->set_name("Levels");
    grid->set_separation(18, 12);
    _column->add_child(grid);
    for (const Row& r : ROWS()) {
        std::string kind = r.kind;
        grid->add_child(row_name(r.name));
        auto* line = new BoxContainer(false);
        line->set_separation(12);
        grid->add_child(line);
        auto* lights = new LightRow(LIGHTS, _row_color(kind), skin);
        lights->set_name("Lights " + kind);
        line->add_child(lights);
        Container::set_place(lights, Place::BEGIN, Place::CENTER);
        TextLabel* level = shell::text("Off", "Level", skin, ROW_NAME_SIZE, skin.panel_text_color);
        // The least width leaves room for the text to change between "Off" and a percentage with
        // less shifting of the row.
        level->set_least_size(QSizeF(56, level->least_size().height()));
        line->add_child(level);
        Container::set_place(level, Place::BEGIN, Place::CENTER);
        _rows[kind] = lights;
        _levels[kind] = level;
        connect(lights, &LightRow::wanted, this, [this, kind](int n) { set_lights(kind, n); });
    }

    TextLabel* heading = shell::text("Music track", "MusicHeading", skin, ROW_NAME_SIZE, skin.table_color, true);
    _column->add_child(heading);
    auto* jukebox = new GridContainer(PER_LINE);
    jukebox->set_name("Jukebox");
    jukebox->set_separation(8, 8);
    _column->add_child(jukebox);
    Container::set_place(jukebox, Place::CENTER, Place::FILL);
    for (const MusicTrack& t : Sound::TRACKS) {
        StyledButton* b = page_button(t.title + "\n" + t.mood, t.key, skin.select_button_color);
        jukebox->add_child(b);
        _tracks[t.key] = b;
        std::string key = t.key;
        connect(b, &Button::pressed, this, [this, key] { pick_track(key); });
    }
    _note = shell::text(MUSIC_COMING, "MusicComing", skin, 15, skin.panel_text_color);
    _note->set_wrap(true);
    _note->set_alignment(Qt::AlignHCenter | Qt::AlignTop);
    _note->set_opacity(0.6);
    _column->add_child(_note);
    add_bar(true, false);
    // Has to come last, since refresh looks up the rows, labels and track buttons and uses the
    // note, all made above. It also replaces the "Off" placeholders with the real levels.
    refresh();
}

void SoundPanel::_show_row(const std::string& kind) {
    int n = lit_count(kind);
    _rows.at(kind)->set_lit(n);
    _levels.at(kind)->set_text(level_text(n));
}

void SoundPanel::refresh() {
    for (const Row& r : ROWS()) _show_row(r.kind);
    std::string chosen = Sound::track();
    bool any_music = false;
    const TableSkin& skin = look();
    for (const MusicTrack& t : Sound::TRACKS) {
        StyledButton* b = _tracks.at(t.key);
        bool on = t.key == chosen;
        b->set_text((on ? "♪ " : "") + t.title + "\n" + t.mood);
        std::string state = on ? "chosen" : "other";
        // A button is dressed again only when it turns from chosen to other or back; on the first
        // run nothing is recorded yet, so all of them are dressed. The font size is set again
        // after dressing.
        if (_dressed_as[t.key] != state) {
            skin.dress_button(b, on ? skin.active_button_color : skin.select_button_color);
            b->set_font_size(BUTTON_SIZE);
            _dressed_as[t.key] = state;
        }
        any_music = any_music || Sound::has_music(t.key);
    }
    _note->setVisible(!any_music);
}

void SoundPanel::set_lights(const std::string& kind, int count) {
    count = std::clamp(count, 0, LIGHTS);
    // Compares lights, not stored levels: a stored 0.25 shows three lights, so asking for three
    // leaves 0.25 in place and logs nothing. This also swallows the repeated requests a drag
    // sends.
    if (count == lit_count(kind)) return;
    // Stored before the row is shown and the sample is played, because both depend on the new
    // level. A count of 7 is stored as 0.7 and logged as 70%.
    Sound::set_level(kind, count / double(LIGHTS));
    PlaytestLog::write("settings", "volume_" + kind + ": " + std::to_string(count * 10) + "%");
    _show_row(kind);
    // The new level, heard.
    if (kind == "sfx" && count > 0) Sound::play("card_play");
}

void SoundPanel::pick_track(const std::string& key) {
    // Set before refresh, which asks Sound for the chosen track.
    Sound::set_track(key);
    PlaytestLog::write("settings", "music_track: " + key);
    refresh();
}

}  // namespace velloran
