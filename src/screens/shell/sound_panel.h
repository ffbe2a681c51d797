#pragma once
// The settings' Sound page: the three sound levels as rows of ten lights (a
// press, a drag across or the wheel sets them) and a jukebox of the music
// tracks. Mute is the main page's. Levels and tracks are kept by the sound
// player; this page shows and changes them and logs each change.
#include <QColor>

#include <map>
#include <string>
#include <vector>

#include "screens/shell/settings_page.h"

namespace velloran {

class StyledButton;
class TextLabel;

// One row of lights: paints them and turns presses, drags and the wheel into
// light counts; the lights themselves take no pointer input.
class LightRow : public Control {
    Q_OBJECT
public:
    static constexpr double LIGHT_WIDTH = 22;
    static constexpr double LIGHT_HEIGHT = 26;
    static constexpr double GAP = 4;
    static constexpr double GLOW = 4;  // a lit light's glow past its edge, in the pixel looks

    LightRow(int lights, const QColor& color, const TableSkin& look);
    int lit() const { return _lit; }
    void set_lit(int n);
    // The light under a point of the row (the last past the end).
    int light_at(double x) const;
    QRectF light_rect(int i) const;
    bool held() const { return _held; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The glow reaches past the row: the view repaints it with the row.
    QRectF boundingRect() const override;

signals:
    // The row asks for this many lights.
    void wanted(int count);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    int _lights;
    int _lit = 0;
    QColor _color;
    QColor _unlit;
    bool _glows;
    bool _held = false;
    int _pressed = -1;  // the light the press landed on, until the pointer leaves it
};

class SoundPanel : public SettingsPage {
    Q_OBJECT
public:
    static constexpr int LIGHTS = 10;
    struct Row {
        const char* kind;
        const char* name;
    };
    static const std::vector<Row>& ROWS();
    static constexpr const char* MUSIC_COMING = "Music comes in the next update.";
    static constexpr const char* ROW_TIP =
        "Click a light to set the level, or drag across. Click the top lit one again to go one lower.";
    static constexpr int PER_LINE = 3;

    explicit SoundPanel(std::shared_ptr<const TableSkin> look);

    void refresh();
    static int lit_count(const std::string& kind);
    void set_lights(const std::string& kind, int count);
    void pick_track(const std::string& key);

    LightRow* light_row(const std::string& kind) const { return _rows.at(kind); }
    TextLabel* level_label(const std::string& kind) const { return _levels.at(kind); }
    StyledButton* track_button(const std::string& key) const { return _tracks.at(key); }
    TextLabel* music_note() const { return _note; }
    static std::string level_text(int count);

private:
    QColor _row_color(const std::string& kind) const;
    void _show_row(const std::string& kind);

    std::map<std::string, LightRow*> _rows;
    std::map<std::string, TextLabel*> _levels;
    std::map<std::string, StyledButton*> _tracks;
    std::map<std::string, std::string> _dressed_as;
    TextLabel* _note = nullptr;
};

}  // namespace velloran
