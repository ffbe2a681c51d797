#pragma once
// The one café backdrop behind every screen: the room colour and the painting
// of the café area the showing screen stands in, sliding sideways to the next
// painting when the player moves on. Main makes it the first child of the
// main scene and asks it to show each screen's area at every switch.
//
// Screens and places name their area in the metadata key "cafe_area" (a
// screen without one counts as "").
#include <memory>
#include <string>

#include "kit/look/table_skin.h"
#include "platform/control.h"

namespace velloran {

class CafePicture;
class ColorBox;
class Tween;

class CafeView : public Control {
    Q_OBJECT
public:
    static constexpr double SLIDE_TIME = 0.4;
    static constexpr const char* CAFE_AREA = "cafe_area";

    CafeView();

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    // Recolours the room and draws the current area again in the new look,
    // without a slide.
    void set_skin(std::shared_ptr<const TableSkin> skin);

    // The area shown now ("" until the first screen).
    const std::string& area_name() const { return _area; }
    // The current café picture.
    CafePicture* picture() const { return _picture; }
    ColorBox* room() const { return _room; }

    // Shows the screen's area; hides the screen's own room and café picture
    // and shows its dim shade only where the look needs it.
    void show_screen(Control* screen);
    void go_to(const std::string& area);
    bool is_sliding() const;

    static std::string area_of(const Control* screen);

protected:
    void _ready() override;

private:
    CafePicture* _make_picture();
    void _finish_slide();
    void _lay_out();
    bool _same_painting(const CafeArea& a, const CafeArea& b) const;

    std::shared_ptr<const TableSkin> _skin;
    ColorBox* _room = nullptr;
    CafePicture* _picture = nullptr;
    std::string _area;
    QPointer<Tween> _slide;
};

}  // namespace velloran
