#pragma once
// A card drawn once: the picture of a card control (its face or back, its
// state's frame, the flying shadow) taken into an image and shown as one
// lifeless control. Flying copies and the trick's look-alikes are these, so
// a card in flight costs one picture a frame, however much its face holds.
#include <QPixmap>

#include <functional>
#include <memory>
#include <string>

#include "platform/control.h"

namespace velloran {

class CardView;

class CardPicture : public Control {
    Q_OBJECT
public:
    // The picture of a card control that is in no scene, as it draws now
    // (kept by what it shows); the control is freed.
    static CardPicture* of(CardView* view);
    // Draws the picture of a card control that is in no scene and keeps it
    // for the copy that will fly later; the control is freed.
    static void draw_ahead(CardView* view);
    // Whether a picture of what this control shows is kept.
    static bool is_kept(const CardView* view);
    // The same by a recipe: a text that tells apart everything the control
    // `make` builds is made of, in the look `skin`. A recipe seen before
    // takes its kept picture without building the control again.
    static CardPicture* of_recipe(const std::string& recipe, const std::shared_ptr<const void>& skin, bool face_up,
                                  const std::function<CardView*()>& make);
    // Draws the picture of a recipe ahead, unless it is kept; whether it drew.
    static bool draw_ahead(const std::string& recipe, const std::shared_ptr<const void>& skin,
                           const std::function<CardView*()>& make);
    // Pictures kept for reuse in looks that live (checks of the cache's bound).
    static size_t kept_count();
    // How many controls the recipes have made so far (checks of what is taken again).
    static size_t recipes_made();
    static constexpr size_t MOST_KEPT = 400;

    const QPixmap& pixmap() const { return _pixmap; }
    bool is_face_up() const { return _face_up; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    CardPicture() = default;
    QPixmap _pixmap;
    QPointF _offset;  // the picture's corner from the card's corner (shadows reach out)
    bool _face_up = true;
};

}  // namespace velloran
