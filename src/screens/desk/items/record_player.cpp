/*
 * Runs the player on four clocks, each -1 when idle: waiting for a second click, scratch, since
 * for the arm and title_for for the title. A first click lifts the arm and starts waiting; if that
 * runs out, tick calls _next_track, while a second click in time becomes a scratch and leaves the
 * track alone. waiting and scratch count real seconds, the other two the speeded time that tick is
 * given. paint draws the sheen and the arm from angle and these clocks. begin makes the title that
 * placed and _next_track use, so it must come first.
 */
#include "screens/desk/items/record_player.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

#include "kit/services/motion.h"
#include "kit/services/sound.h"
#include "kit/look/room_dressing.h"
#include "kit/look/table_skin.h"
#include "screens/desk/items/item_kinds.h"

namespace velloran {

namespace {

constexpr double TAU = 2 * std::numbers::pi;

// Scales x and y separately, which flattens a direction on a circle into the ellipse of the
// slanted record.
QPointF times(QPointF a, QPointF b) { return {a.x() * b.x(), a.y() * b.y()}; }
QPointF unit_at(double degrees) {
    double r = degrees * std::numbers::pi / 180;
    return {std::cos(r), std::sin(r)};
}

}  // namespace

bool RecordPlayer::music_on() {
    return !Sound::playing_track().empty() && Sound::level("music") > 0 && !Sound::is_muted();
}

void RecordPlayer::begin() {
    _title = new TextLabel();
    if (skin()) {
        _title->set_font(skin()->display_font(14));
        _title->set_color(skin()->info_color);
    }
    _title->set_outline(QColor(0x1c, 0x10, 0x12), 5);
    _title->set_alignment(Qt::AlignCenter);
    _title->set_pointer_filter(PointerFilter::IGNORE);
    _title->hide();
    add_child(_title);
}

void RecordPlayer::placed() {
    _title->set_size({size().width() + 60, 20});
    _place_title();
}

double RecordPlayer::_title_top(bool below) const {
    return below ? size().height() + TITLE_GAP_BELOW : -22.0;
}

void RecordPlayer::_place_title() {
    // The last 6 pixels of rise run from 1.0 to 1.6 seconds, overlapping the fade that tick starts
    // at 1.25.
    double rise = title_for >= 0 ? 6 * smooth(1.0, 1.6, title_for) : 0;
    _title->set_position({-30, _title_top(_title_below) - rise});
}

void RecordPlayer::_choose_title_side() {
    // The words as drawn (centred in the title's box), over the whole rise.
    QSizeF words = _title->text_size();
    auto words_at = [&](bool below) {
        double top = _title_top(below);
        // The box repeats the title's place and size from placed and _place_title, with 6 for the
        // rise. They must change together.
        QRectF box(-30, top - 6, size().width() + 60, 20 + 6);
        return QRectF(box.center().x() - words.width() / 2, top - 6 + (20 - words.height()) / 2, words.width(),
                      words.height() + 6);
    };
    auto meets_a_thing = [&](const QRectF& r) {
        PictureBox* own = shown();
        if (!own || !own->parentItem()) return false;
        // Only visible siblings of the player's own picture that are marked as props count as
        // being in the way.
        for (QGraphicsItem* kid : own->parentItem()->childItems()) {
            auto* thing = dynamic_cast<PictureBox*>(kid);
            if (!thing || thing == own || !thing->isVisible() || !thing->has_meta(RoomDressing::PROP)) continue;
            if (r.intersects(thing->mapRectToItem(this, thing->rect()))) return true;
        }
        return false;
    };
    // Below is used only when above is blocked and below is free; with both blocked the title
    // stays above.
    _title_below = meets_a_thing(words_at(false)) && !meets_a_thing(words_at(true));
}

bool RecordPlayer::clicked(QPointF) {
    if (waiting >= 0) {
        // Ending the wait here is what keeps tick from calling _next_track.
        waiting = -1;
        since = 0;
        scratch = 0;
        sound_at(0, "desk_record_scratch");
        return true;
    }
    waiting = SECOND_CLICK;
    since = 0;
    update();
    return true;
}

void RecordPlayer::_next_track() {
    if (keep_key.empty()) {
        const auto& rows = Sound::TRACKS;
        std::string now = Sound::track();
        size_t current = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == now) current = i;
        const MusicTrack* chosen = nullptr;
        // Starts after the current track and ends on it. With three rows and current 1 the order
        // is 2, 0, 1, so the same track is chosen again if no other has music.
        for (size_t k = 1; k <= rows.size() && !chosen; ++k) {
            const MusicTrack& row = rows[(current + k) % rows.size()];
            if (Sound::has_music(row.key)) chosen = &row;
        }
        if (!chosen) return;  // no music file at all: no title, no needle
        Sound::set_track(chosen->key);
        _title->set_text(chosen->title);
        // The side depends on the measured words, so this follows set_text. The title stays at
        // opacity 0 until tick has placed it.
        _choose_title_side();
        _title->show();
        _title->set_opacity(0);
        title_for = 0;
    }
    // The arm has been moving since the click, so only the rest of its way is waited: at 0.3
    // seconds the sound is due in 0.14. Past ARM_DOWN it is due at once.
    sound_at(std::max(ARM_DOWN - std::max(since, 0.0), 0.0), "desk_record_needle", 0.03);
}

double RecordPlayer::_turns() const {
    // A scratch replaces the normal turning with a swing back and forth that dies out at
    // SCRATCH_TIME.
    if (scratch >= 0) return std::sin(40 * scratch) * 3.2 * (1 - scratch / SCRATCH_TIME);
    double turns = music_on() ? TURNS : 0;
    // The burst adds to the music's turning: at 0.4 seconds it is full, making 1.84 turns a second
    // with music on.
    if (since >= 0) turns += CHANGING_TURNS * smooth(0.1, 0.3, since) * (1 - smooth(0.55, 0.9, since));
    return turns;
}

void RecordPlayer::tick(double step) {
    // Takes the game's speed back out of the step, so a fast game does not shorten the time for a
    // second click.
    double real = step / Motion::speed;
    if (waiting >= 0) {
        waiting -= real;
        if (waiting < 0) {
            waiting = -1;
            _next_track();
        }
    }
    if (scratch >= 0) {
        scratch += real;
        if (scratch >= SCRATCH_TIME) scratch = -1;
    }
    if (since >= 0) {
        since += step;
        if (since >= LENGTH) since = -1;
    }
    if (title_for >= 0) {
        title_for += step;
        if (title_for >= TITLE_TIME) {
            title_for = -1;
            _title->hide();
        } else {
            _title->set_opacity(smooth(0, 0.12, title_for) * (1 - smooth(1.25, 1.6, title_for)));
            _place_title();
        }
    }
    double turns = _turns();
    angle = std::fmod(angle + turns * TAU * step, TAU);
    // fmod keeps the sign of its input, so turning backwards in a scratch can leave a negative
    // angle.
    if (angle < 0) angle += TAU;
    if (turns != 0 || since >= 0 || scratch >= 0) update();
}

void RecordPlayer::settle() {
    // A track change still waiting is carried out, not lost. It must come before the clocks are
    // cleared, because it shows the title that is hidden below.
    if (waiting >= 0) {
        waiting = -1;
        _next_track();
    }
    since = -1;
    scratch = -1;
    title_for = -1;
    if (_title) _title->hide();
    update();
}

QPointF RecordPlayer::needle() const {
    double up = 0, out = 0;
    QPointF shake;
    if (since >= 0 && scratch < 0) {
        up = smooth(0, 0.08, since) * (1 - smooth(0.36, 0.44, since));
        out = smooth(0.02, 0.2, since) * (1 - smooth(0.2, 0.38, since));
    }
    if (scratch >= 0)
        shake = QPointF(std::sin(83 * scratch), std::cos(67 * scratch)) * 3.5 * (1 - scratch / SCRATCH_TIME);
    // At rest the tip is near (197, 102), on the grooves. Swung out fully, the angle is 138 - 28 =
    // 110 degrees and the tip is near (234, 126), just off them.
    return ARM_BASE + unit_at(ARM_ANGLE + SWING * out) * ARM_LENGTH + shake + QPointF(0, -8 * up);
}

void RecordPlayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    double f = fit();
    painter->scale(f, f);
    QPointF d(std::cos(angle), std::sin(angle));
    QPen sheen(tinted(QColor::fromRgbF(0.85, 0.85, 1.0, 0.16)), 5, Qt::SolidLine, Qt::FlatCap);
    painter->setPen(sheen);
    for (QPointF w : {d, -d})
        painter->drawLine(RECORD_MIDDLE + times(w, LABEL_REACH) * 1.3, RECORD_MIDDLE + times(w, GROOVES));
    painter->setPen(Qt::NoPen);
    QPointF mark = RECORD_MIDDLE + times(d, LABEL_REACH) * 0.7;
    painter->fillRect(QRectF(mark - QPointF(2.5, 2.5), QSizeF(5, 5)), tinted(QColor(0xf6, 0xe9, 0xc8)));

    // The same lift as in needle(), here raising the elbow; the two formulas must stay alike.
    double up = since >= 0 && scratch < 0 ? smooth(0, 0.08, since) * (1 - smooth(0.36, 0.44, since)) : 0;
    QPointF tip = needle();
    QPointF elbow = ARM_BASE + (tip - ARM_BASE) * 0.42 + QPointF(3, -5 - 3 * up);
    auto arm = [&](QPointF shift, const QColor& color) {
        painter->setPen(QPen(tinted(color), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path(ARM_BASE + shift);
        path.lineTo(elbow + shift);
        path.lineTo(tip + shift);
        painter->drawPath(path);
    };
    arm({2, 3}, QColor(0x6a, 0x6a, 0x74));
    arm({0, 0}, QColor(0xc8, 0xc8, 0xd0));
    painter->setPen(Qt::NoPen);
    painter->fillRect(QRectF(tip + QPointF(-8, -3), QSizeF(14, 8)), tinted(QColor(0xe6, 0xe6, 0xee)));
    painter->fillRect(QRectF(ARM_BASE - QPointF(6, 6), QSizeF(12, 12)), tinted(QColor(0x85, 0x85, 0x8f)));
    if (scratch >= 0)
        for (double k : STROKES) {
            // Sparks of one stroke live 0.09 seconds and the strokes are closer than that, so two
            // sets can show together: at scratch 0.16 the first is 0.08 old and the second 0.005.
            double s = scratch - k;
            if (s < 0 || s >= 0.09) continue;
            for (int i = 0; i < 5; ++i) {
                double a = 1.3 * i + 40 * k;
                QPointF at = tip + QPointF(std::cos(a), std::sin(a)) * (12 + 4 * i + 80 * s);
                painter->fillRect(QRectF(at, QSizeF(5, 3)), tinted(QColor::fromRgbF(1.0, 0.95, 0.75, 0.9)));
            }
        }
    painter->restore();
}

}  // namespace velloran
