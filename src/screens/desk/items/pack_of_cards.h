#pragma once
// The pack of cards: a click riffles it twice, lifts the top card, turns up a
// random printed card (never the one shown last), holds it and lays it back.
#include <array>

#include "engine/card.h"
#include "screens/desk/desk_items.h"

namespace velloran {

class PackOfCards : public DeskItem {
    Q_OBJECT
public:
    static constexpr QPointF TOP_CORNER{59, 2};
    static constexpr QPointF LONG_SIDE{78, 58};
    static constexpr QPointF SHORT_SIDE{-57, 28};
    static constexpr QPointF HELD_MIDDLE{76, -14};
    static constexpr QPointF HELD_LONG{30, 128};
    static constexpr QPointF HELD_SHORT{-92, 18};
    static constexpr std::array<QPointF, 4> PAPER_CORNERS{QPointF(1, 32), QPointF(60, 1), QPointF(150, 68),
                                                          QPointF(86, 103)};
    static constexpr double PAPER_LIT[3] = {1.2, 1.38, 1.72};
    static constexpr double LENGTH = 2.72;
    static constexpr double SHUFFLE = 0.6;
    static constexpr double RISES = 0.24;
    static constexpr double FLIP_UP = 0.68;
    static constexpr double FLIP_TIME = 0.24;
    static constexpr double FLIP_BACK = 2.26;
    static constexpr double LIES_DOWN = 0.3;
    static constexpr double LANDS = 2.66;
    static constexpr int RIFFLED = 6;
    static constexpr double SPREAD = 24;
    static constexpr QSize FACE_SIZE{44, 62};

    PackOfCards() : DeskItem("pack-of-cards") {}

    double since = -1;
    CardPtr turned;  // the card last shown

    // The four corners of a card pose (offset, hold amount, width factor).
    static std::array<QPointF, 4> pose(QPointF m, double h, double k);
    // The printed face of a card, made once per suit and rank.
    static const QImage& face_of(const Card& card);
    // The paper with the lit multiplier laid on, made once.
    static const QImage& lit_paper();

    void still() override { update(); }
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return LENGTH; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
};

}  // namespace velloran
