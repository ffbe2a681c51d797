#pragma once
// The staged photo of an earned trophy: a framed snapshot of the player's
// pixel face holding the cup up beside Vad, in front of the café, with a dark
// caption band along the bottom. Far (small, on the wall's board) the band
// carries a pale scribble; near (on the board close-up) it carries the
// caption in capitals, and a paper tag with the date and the game hangs over
// the frame's lower edge. The scene is drawn pixel by pixel and kept.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>
#include <string>

#include "kit/pixel/pixel_kit.h"
#include "kit/art/player_face.h"
#include "platform/control.h"
#include "records/collection.h"

namespace velloran {

class TableSkin;

class StagedPhoto : public Control {
    Q_OBJECT
public:
    static constexpr double SHAPE = 1.3;
    static constexpr double BAND = 0.14;
    static constexpr double FACE_HIGH = 0.58;
    static constexpr double CUP_HIGH = 0.42;
    static constexpr double VAD_HIGH = 0.76;
    static constexpr QColor PAPER{0xef, 0xe7, 0xd6};
    static constexpr QColor INK{0x2a, 0x22, 0x30};
    static constexpr QColor PEN{0xff, 0xf6, 0xdd};
    static const QColor BAND_COLOR;
    static constexpr double FLASH = 0.14;
    static const QColor SHADOW;
    static constexpr int TAG_EDGE = 4;
    static constexpr double TAG_ON_FRAME = 0.3;
    static constexpr double ROOM_BRIGHT = 1.9;
    static constexpr QSize ROOM_KEPT{480, 360};
    static constexpr double ROOM_FLOOR = 0.71;

    // wide is the whole photo's width in screen pixels.
    StagedPhoto(const TrophyRow& row, int wide, std::shared_ptr<const TableSkin> look, bool near);

    const std::string& trophy_id() const { return _trophy_id; }
    // The caption and tag texts; empty in the far view.
    const std::string& caption() const { return _caption; }
    const std::string& tag() const { return _tag; }
    bool is_near() const { return _near; }
    int rim() const { return _rim; }
    QSize picture_size() const { return _picture_size; }
    int pin_px() const { return _pin_px; }

    // Where the pieces of a staged scene stand in a picture of a size.
    struct Scene {
        int band_top = 0;
        int face_px = 1, face_side = 24;
        QPoint face_at;
        int vad_side = 0;
        QPoint vad_at;
        int cup_px = 1;
        QPoint cup_at;
        QPoint foot;
        QPoint shoulder;
    };
    static Scene scene_of(const std::string& trophy_id, QSize size);

    // The kept picture of a staged scene at a size; no face means the
    // player's own face now.
    static Texture picture(const std::string& trophy_id, QSize size, const TableSkin& look, bool scribble = false,
                           const std::optional<FaceParts>& face = std::nullopt);
    // The scene drawn afresh (RGBA8888).
    static QImage picture_image(const std::string& trophy_id, QSize size, const TableSkin& look,
                                const FaceParts& face, bool scribble);
    // The largest font size from min(30, max(8, 0.8 height)) down to 8 at
    // which the text fits the width on one line; 8 when none does.
    static int fitting_size(const std::string& text, QFont font, double width, double height);

    // The café backdrop of a look at its kept size.
    static QImage backdrop(const TableSkin& look);

private:
    void _build(const TrophyRow& row, int wide, const TableSkin& look);

    std::shared_ptr<const TableSkin> _skin;
    std::string _trophy_id;
    std::string _caption;
    std::string _tag;
    bool _near;
    int _rim = 0;
    QSize _picture_size;
    int _pin_px = 2;
};

}  // namespace velloran
