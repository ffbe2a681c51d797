#pragma once
// The record player: the record turns while music plays; a click lifts the
// arm and, unless a second click follows quickly (a scratch), moves the music
// to the next track and shows its title above the player (below it where
// another thing on the table stands just above).
#include "screens/desk/desk_items.h"

namespace velloran {

class RecordPlayer : public DeskItem {
    Q_OBJECT
public:
    static constexpr double SECOND_CLICK = 0.3;  // real seconds
    static constexpr double LENGTH = 1.9;
    static constexpr double ARM_OUT = 0.2;
    static constexpr double ARM_DOWN = 0.44;
    static constexpr double TITLE_TIME = 1.6;
    static constexpr double TITLE_GAP_BELOW = 8;
    static constexpr double SCRATCH_TIME = 0.55;  // real seconds
    static constexpr double STROKES[3] = {0.08, 0.155, 0.235};
    static constexpr double TURNS = 0.34;
    static constexpr double CHANGING_TURNS = 1.5;
    static constexpr QPointF RECORD_MIDDLE{139, 89};
    static constexpr QPointF LABEL_REACH{26, 18};
    static constexpr QPointF GROOVES{98, 70};
    static constexpr QPointF ARM_BASE{265, 40};
    static constexpr double ARM_LENGTH = 92;
    static constexpr double ARM_ANGLE = 138;  // degrees
    static constexpr double SWING = -28;      // degrees

    RecordPlayer() : DeskItem("record-player") {}

    double since = -1;
    double waiting = -1;
    double scratch = -1;
    double angle = 0;
    double title_for = -1;
    TextLabel* title() const { return _title; }

    // Whether the game's music is heard now.
    static bool music_on();
    // The needle's tip in the player picture's pixels.
    QPointF needle() const;

    void begin() override;
    void placed() override;
    void still() override { update(); }
    void tick(double step) override;
    bool clicked(QPointF at) override;
    void settle() override;
    double play_length() const override { return LENGTH; }
    void reset() override {
        waiting = -1;
        angle = 0;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void _next_track();
    // Above the player, or below it where a thing on the table stands above.
    void _choose_title_side();
    double _title_top(bool below) const;
    void _place_title();
    bool _title_below = false;
    double _turns() const;
    TextLabel* _title = nullptr;
};

}  // namespace velloran
