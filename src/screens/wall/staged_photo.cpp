/*
 * Paints the scene of a trophy into an image and builds the framed control that shows it. The
 * constructor hands over to _build(), which asks picture() for the scene; on a miss that calls
 * picture_image(), which takes its layout from scene_of() and paints back to front: room, pose,
 * arm, cup, hand, face, band. Photos share two caches, one for finished scenes and one for the
 * parts they are painted from. Keys spell out what changes a drawing, so a new input to the
 * drawing has to join its key.
 */
#include "screens/wall/staged_photo.h"

#include <QFontMetricsF>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/report.h"
#include "base/user_dir.h"
#include "kit/look/colour.h"
#include "kit/look/table_skin.h"
#include "kit/cafe/trophies.h"
#include "platform/controls.h"
#include "screens/wall/trophy_art.h"

namespace velloran {

const QColor StagedPhoto::BAND_COLOR = QColor::fromRgbF(0.04f, 0.03f, 0.03f);
const QColor StagedPhoto::SHADOW = QColor::fromRgbF(0, 0, 0, 0.42f);

namespace {

// Finished scenes, and the parts they are drawn from (backdrops, poses, faces).
TextureCache& finished() {
    static TextureCache cache;
    return cache;
}
std::unordered_map<std::string, QImage>& parts() {
    // One map holds several kinds of entry, kept apart by how their keys begin: "backdrop", "photo
    // room", "photo pose" or "photo face".
    static std::unordered_map<std::string, QImage> cache;
    return cache;
}

int nearest(double v) { return int(std::round(v)); }

// Brighter by a factor, contrast kept, saturation raised by another.
QImage brightened(const QImage& source, double brightness, double saturation) {
    QImage art = PixelKit::as_art(source).copy();
    for (int y = 0; y < art.height(); ++y) {
        uchar* p = art.scanLine(y);
        for (int x = 0; x < art.width(); ++x, p += 4) {
            double r = p[0] / 255.0 * brightness, g = p[1] / 255.0 * brightness, b = p[2] / 255.0 * brightness;
            // Each channel moves away from the pixel's grey by the saturation factor. With
            // brightness 1.9 and saturation 1.05, the pixel (100, 50, 20) first becomes (190, 95,
            // 38), whose grey is about 117; red then ends near 194 and blue near 34. The fourth
            // byte, alpha, is left alone.
            double lum = 0.3 * r + 0.59 * g + 0.11 * b;
            p[0] = channel_byte(lum + (r - lum) * saturation);
            p[1] = channel_byte(lum + (g - lum) * saturation);
            p[2] = channel_byte(lum + (b - lum) * saturation);
        }
    }
    return art;
}

QImage smooth_scaled(const QImage& image, QSize size) {
    return PixelKit::as_art(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A file that cannot be loaded gives a warning and a null image; picture_image() tests for that
// and leaves the figure out.
QImage pose_picture(const std::string& pose, int side, bool mirrored) {
    return PixelKit::kept(parts(), "photo pose " + pose + (mirrored ? " mirrored" : ""), side, [&] {
        QImage loaded;
        std::string file = data_path("assets/vad/" + pose + ".png");
        if (!loaded.load(QString::fromStdString(file))) {
            report_warning("No picture of Vad's pose " + pose + " at " + file);
            return QImage();
        }
        QImage scaled = smooth_scaled(loaded, QSize(side, side));
        return mirrored ? scaled.mirrored(true, false) : scaled;
    });
}

QImage face_picture(const FaceParts& face, int side) {
    return PixelKit::kept(parts(), "photo face " + face.key(), side, [&] {
        QImage grin = PixelKit::as_art(PlayerFace::grinning(face));
        // Fast scaling keeps hard pixel edges where smooth scaling would blur them; scene_of()
        // makes the side a multiple of 24 to suit.
        return PixelKit::as_art(grin.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    });
}

QImage scaled_backdrop(const TableSkin& look, QSize size) {
    // While this entry is being made, backdrop() may add its own to the same map, so an iterator
    // into parts() taken before the callback may not outlive it.
    return PixelKit::kept(parts(), "photo room " + look.key(), size,
                          [&] { return smooth_scaled(StagedPhoto::backdrop(look), size); });
}

void fill(QImage& art, int x, int y, int w, int h, const ColorF& c) {
    PixelKit::fill(art, QRect(x, y, w, h), c.to_qcolor());
}

}  // namespace

QImage StagedPhoto::backdrop(const TableSkin& look) {
    auto it = parts().find("backdrop " + look.key());
    if (it != parts().end()) return it->second;
    QImage room;
    const CafeArea* counter = look.area("counter");
    if (look.pixel_art && counter && !counter->picture.isNull()) {
        const QImage& painting = counter->picture;
        // The cut is the middle half across and 60% of the height from an eighth down: a 1000 ×
        // 800 painting gives 500 × 480 from (250, 100), then stretched to 480 × 360 without
        // keeping its proportions.
        QRect cut(int(0.25 * painting.width()), int(0.125 * painting.height()), int(0.5 * painting.width()),
                  int(0.6 * painting.height()));
        room = smooth_scaled(brightened(painting.copy(cut), ROOM_BRIGHT, 1.05), ROOM_KEPT);
    } else {
        room = PixelKit::blank(ROOM_KEPT.width(), ROOM_KEPT.height());
        // int(0.71 × 360) is 255, so the wall fills rows 0 to 254 and the floor the other 105.
        int floor = int(ROOM_FLOOR * ROOM_KEPT.height());
        PixelKit::fill(room, QRect(0, 0, ROOM_KEPT.width(), floor), lightened(look.room_color, FLASH));
        PixelKit::fill(room, QRect(0, floor, ROOM_KEPT.width(), ROOM_KEPT.height() - floor),
                       darkened(look.room_color, 0.15));
    }
    return parts().emplace("backdrop " + look.key(), room).first->second;
}

// The layout depends on the size and the trophy's flip, which swaps the sides of the face and Vad;
// an unknown trophy is not flipped. For 240 × 180 unflipped, the band starts at row 154, the face
// is 96 pixels at (19, 58), Vad 136 at (107, 10), the cup has 2-pixel cells at (90, 9), and the
// arm runs from (87, 146) to (120, 81).
StagedPhoto::Scene StagedPhoto::scene_of(const std::string& trophy_id, QSize size) {
    const int W = size.width(), H = size.height();
    const Trophies::Trophy* trophy = Trophies::of(trophy_id);
    const bool flip = trophy && trophy->flip;
    Scene s;
    // _build() places the caption box by BAND, so this 0.86 has to stay 1 - BAND.
    s.band_top = int(0.86 * H);
    // Cells are whole pixels, so the art stays even, and at least one pixel, so it never vanishes
    // in a tiny picture.
    s.face_px = std::max(1, int(FACE_HIGH * H / 24));
    s.face_side = 24 * s.face_px;
    s.face_at = QPoint(flip ? int(0.92 * W) - s.face_side : int(0.08 * W), s.band_top - s.face_side);
    s.vad_side = int(VAD_HIGH * H);
    s.vad_at = QPoint(flip ? -int(0.02 * s.vad_side) : W - int(0.98 * s.vad_side), int(0.06 * H));
    s.cup_px = std::max(1, nearest(CUP_HIGH * H / 36));
    // The cup counts as 30 × 36 cells here, 15 to its middle and 36 down to its foot; these
    // numbers have to follow TrophyArt::CUP_SIZE.
    s.cup_at = QPoint(W / 2 - 15 * s.cup_px, int(0.05 * H));
    s.foot = QPoint(s.cup_at.x() + 15 * s.cup_px, s.cup_at.y() + 36 * s.cup_px);
    s.shoulder = flip ? QPoint(s.face_at.x() + 7 * s.face_px, s.face_at.y() + 22 * s.face_px)
                      : QPoint(s.face_at.x() + 17 * s.face_px, s.face_at.y() + 22 * s.face_px);
    return s;
}

QImage StagedPhoto::picture_image(const std::string& trophy_id, QSize size, const TableSkin& look,
                                  const FaceParts& face, bool scribble) {
    const int W = size.width(), H = size.height();
    if (W <= 0 || H <= 0) return PixelKit::blank(std::max(W, 0), std::max(H, 0));
    const Trophies::Trophy* trophy = Trophies::of(trophy_id);
    const Scene at = scene_of(trophy_id, size);
    // Painting goes on a copy, so the kept room stays bare for the next scene.
    QImage art = scaled_backdrop(look, size).copy();
    const int band_top = at.band_top, fpx = at.face_px, face_side = at.face_side;
    const int face_x = at.face_at.x(), face_y = at.face_at.y();

    // Vad stands behind the arm and the cup.
    if (trophy && at.vad_side > 0) {
        QImage pose = pose_picture(trophy->vad, at.vad_side, trophy->flip);
        if (!pose.isNull()) PixelKit::blend(art, pose, at.vad_at);
    }

    QImage cup_grid = TrophyArt::cup_image(trophy_id, look.pixel_art);
    QImage cup = cup_grid.scaled(cup_grid.width() * at.cup_px, cup_grid.height() * at.cup_px,
                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QPoint cup_at = at.cup_at, foot = at.foot, shoulder = at.shoulder;
    // A name without an option falls back to the default face's choice. The result can still be
    // null, hence the CREAM colours below.
    auto option = [&](const char* kind, const std::string& name) {
        const PlayerFace::Option* o = PlayerFace::option(kind, name);
        if (!o) o = PlayerFace::option(kind, PlayerFace::default_face().part(kind));
        return o;
    };
    const PlayerFace::Option* skin = option("skin", face.skin);
    const PlayerFace::Option* shirt = option("shirt", face.shirt);
    ColorF skin_light = skin ? ColorF::of(skin->light) : PlayerFace::CREAM;
    ColorF skin_dark = skin ? ColorF::of(skin->shade) : PlayerFace::CREAM;
    ColorF sleeve = shirt ? ColorF::of(shirt->light) : PlayerFace::CREAM;

    // The arm, from the shoulder to the cup's foot: an outline pass, then the sleeve and the skin.
    double dx = foot.x() - shoulder.x(), dy = foot.y() - shoulder.y();
    // One step per face cell of distance, and at least one, since corner_at() divides by it. In
    // the 240 × 180 scene the arm spans (33, -65), about 73 pixels, which makes 18 steps.
    int steps = std::max(1, int(std::hypot(dx, dy) / fpx));
    int t = 2 * fpx + (fpx == 1 ? 1 : 0);
    auto corner_at = [&](int k) {
        double share = double(k) / steps;
        int x = int(shoulder.x() + dx * share), y = int(shoulder.y() + dy * share);
        // Snapping to multiples of fpx gives the arm stairs as coarse as the face's cells: with
        // fpx 4, x = 90 goes to 92.
        x = int(std::round(double(x) / fpx)) * fpx;
        y = int(std::round(double(y) / fpx)) * fpx;
        return QPoint(x - t / 2, y - t / 2);
    };
    // The outline needs its own pass; drawn together with the fill, each square's outline would
    // cover part of the square before it.
    for (int k = 0; k <= steps; ++k) {
        QPoint c = corner_at(k);
        fill(art, c.x() - fpx, c.y() - fpx, t + 2 * fpx, t + 2 * fpx, PlayerFace::OUTLINE);
    }
    for (int k = 0; k <= steps; ++k) {
        QPoint c = corner_at(k);
        // With 18 steps, k = 0 to 5 are sleeve and skin starts at k = 6.
        fill(art, c.x(), c.y(), t, t, double(k) / steps < 0.3 ? sleeve : skin_light);
    }

    PixelKit::blend(art, cup, cup_at);

    // The hand under the cup's foot.
    QPoint hand(foot.x() - 3 * fpx, foot.y() - fpx);
    // Painted after the cup, so the hand lies over its foot. The outline block is one cell larger
    // than the 6 × 3 hand on every side.
    fill(art, hand.x() - fpx, hand.y() - fpx, 8 * fpx, 5 * fpx, PlayerFace::OUTLINE);
    fill(art, hand.x(), hand.y(), 6 * fpx, 3 * fpx, skin_light);
    for (int f : {1, 3, 5}) fill(art, hand.x() + f * fpx, hand.y(), std::max(1, fpx / 2), fpx, skin_dark);

    PixelKit::blend(art, face_picture(face, face_side), QPoint(face_x, face_y));

    // The band comes last and covers whatever reaches below band_top.
    fill(art, 0, band_top, W, H - band_top, ColorF::of(BAND_COLOR));
    if (scribble) fill(art, int(0.14 * W), band_top + (H - band_top) / 2 - 1, int(0.72 * W), 2, ColorF::of(PEN));
    return art;
}

Texture StagedPhoto::picture(const std::string& trophy_id, QSize size, const TableSkin& look, bool scribble,
                             const std::optional<FaceParts>& face) {
    // The player's own face is fetched before the key is built, so a changed face asks for a new
    // picture.
    FaceParts drawn = face ? *face : PlayerFace::mine();
    std::string kind = "photo " + trophy_id + " " + look.key() + (scribble ? " scribbled " : " ") + drawn.key();
    return PixelKit::kept(finished(), kind, size, [&] {
        return PixelKit::_scaled(picture_image(trophy_id, size, look, drawn, scribble), 1);
    });
}

int StagedPhoto::fitting_size(const std::string& text, QFont font, double width, double height) {
    QString words = QString::fromStdString(text);
    // The font is the function's own copy, so the caller's stays as it was. A height of 40 starts
    // at 30, one of 20 at 16, one of 5 at 8.
    for (int size = std::min(30, std::max(8, int(0.8 * height))); size >= 8; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(words) <= width) return size;
    }
    return 8;
}

// The look is moved into _skin, or replaced there when null, so the body has to read *_skin and
// not the parameter.
StagedPhoto::StagedPhoto(const TrophyRow& row, int wide, std::shared_ptr<const TableSkin> look, bool near)
    : _skin(look ? std::move(look) : TableSkin::made_in_code()), _trophy_id(row.id), _near(near) {
    set_name("Photo_" + row.id);
    set_pointer_filter(PointerFilter::IGNORE);
    _build(row, wide, *_skin);
}

// Children are added back to front, since siblings of equal z are drawn in the order they were
// added. At w = 300 the rim is 17, the height 230 and the picture 266 × 196.
void StagedPhoto::_build(const TrophyRow& row, int w, const TableSkin& look) {
    _rim = std::max(4, w / 17);
    int h = int(w / SHAPE);
    set_size(QSizeF(w, h));
    set_pivot(QPointF(w / 2.0, h / 2.0));
    const TrophyArt::Palette& palette = TrophyArt::palette(look.pixel_art);

    auto* shadow = new ColorBox(SHADOW, this);
    shadow->set_name("Shadow");
    shadow->set_pointer_filter(PointerFilter::IGNORE);
    shadow->set_position(QPointF(2, 3));
    shadow->set_size(QSizeF(w, h));
    auto* frame_dark = new ColorBox(palette.frame_dark, this);
    frame_dark->set_name("FrameEdge");
    frame_dark->set_pointer_filter(PointerFilter::IGNORE);
    frame_dark->set_size(QSizeF(w, h));
    auto* frame = new ColorBox(palette.frame, this);
    frame->set_name("Frame");
    frame->set_pointer_filter(PointerFilter::IGNORE);
    // The inset of one pixel leaves FrameEdge showing as a thin line all round.
    frame->set_position(QPointF(1, 1));
    frame->set_size(QSizeF(w - 2, h - 2));

    _picture_size = QSize(std::max(0, w - 2 * _rim), std::max(0, h - 2 * _rim));
    // Far photos get the scribble; in near ones the band stays empty for the caption label.
    auto* picture = new PictureBox(
        QPixmap::fromImage(StagedPhoto::picture(row.id, _picture_size, look, !_near, Trophies::face_in(row))), this);
    picture->set_name("Picture");
    picture->set_pointer_filter(PointerFilter::IGNORE);
    picture->set_position(QPointF(_rim, _rim));
    picture->set_size(QSizeF(_picture_size));

    const Trophies::Trophy* trophy = Trophies::of(row.id);
    _pin_px = w < 140 ? 2 : 3;
    PictureBox* pin = TrophyArt::seen(TrophyArt::pin(trophy ? int(trophy->pin) : 0), _pin_px);
    pin->set_name("Pin");
    // A negative y lifts the pin over the frame's top edge, to -2 when its cells are 3 pixels.
    pin->set_position(QPointF(nearest((w - 5.0 * _pin_px) / 2), 1 - _pin_px));
    add_child(pin);

    if (!_near) return;
    const double pw = _picture_size.width(), ph = _picture_size.height();
    _caption = QString::fromStdString(trophy ? trophy->photo : row.id).toUpper().toStdString();
    double band = BAND * ph;
    auto* caption_box = new Control(this);
    caption_box->set_name("CaptionBox");
    caption_box->set_pointer_filter(PointerFilter::IGNORE);
    caption_box->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    caption_box->set_position(QPointF(_rim, _rim + ph - band));
    caption_box->set_size(QSizeF(pw, band));
    QFont caption_font = look.font.at(30);
    caption_font.setPixelSize(fitting_size(_caption, caption_font, pw - 8, band));
    auto* caption = new TextLabel(_caption, caption_box);
    caption->set_name("Caption");
    caption->set_font(caption_font);
    caption->set_color(PEN);
    caption->set_alignment(Qt::AlignCenter);
    // The label measures as it draws (a pixel font keeps to its grid, wider
    // than the font's own metrics may say): smaller until it fits the band.
    for (int size = caption_font.pixelSize(); size > 8 && caption->text_size().width() > pw - 8; --size) {
        caption_font.setPixelSize(size - 1);
        caption->set_font(caption_font);
    }
    QSizeF need = caption->text_size();
    // The label is at least as big as the band. One still too wide at size 8 gets a negative x,
    // and the clipping box cuts both ends alike: 300 wide in 266 stands at -17.
    caption->set_size(QSizeF(std::max(need.width(), pw), std::max(need.height(), band)));
    caption->set_position(QPointF(std::round((pw - caption->size().width()) / 2),
                                  std::round((band - caption->size().height()) / 2)));

    _tag = Trophies::tag_words(row);
    QFont tag_font = look.font.at(std::min(22, std::max(14, int(pw / 13))));
    QFontMetricsF metrics(tag_font);
    // The cap keeps TAG_EDGE free on both sides and 6 pixels of paper beside the words: at w = 300
    // the line is at most 280 and the paper 292.
    double line = std::min(metrics.horizontalAdvance(QString::fromStdString(_tag)) + 2, double(w - 2 * TAG_EDGE - 12));
    double label_high = metrics.height() + 2;
    auto* tag = new Control(this);
    tag->set_name("Tag");
    tag->set_pointer_filter(PointerFilter::IGNORE);
    // Only TAG_ON_FRAME of the tag's height overlaps the photo, and the rest hangs below its
    // rectangle: a tag 26 high on a photo 230 high starts at 222.
    tag->set_position(
        QPointF(std::round(w - line - 12 - TAG_EDGE), std::round(h - TAG_ON_FRAME * label_high)));
    tag->set_size(QSizeF(line + 12, label_high));
    auto* tag_shadow = new ColorBox(QColor::fromRgbF(0, 0, 0, 0.35f), tag);
    tag_shadow->set_pointer_filter(PointerFilter::IGNORE);
    tag_shadow->set_position(QPointF(1, 2));
    tag_shadow->set_size(tag->size());
    auto* paper = new ColorBox(PAPER, tag);
    paper->set_name("Paper");
    paper->set_pointer_filter(PointerFilter::IGNORE);
    paper->set_size(tag->size());
    auto* words = new TextLabel(_tag, tag);
    words->set_name("Words");
    words->set_font(tag_font);
    words->set_color(INK);
    words->set_clips(true);
    words->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    words->set_position(QPointF(6, 1));
    words->set_size(QSizeF(line, metrics.height()));
}

}  // namespace velloran
