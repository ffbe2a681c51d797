#pragma once
// The mascot at the table: Vad, sized and placed for the table, saying the
// rule gap's lead-in and the learned rule's line.
#include <QPointer>

#include "screens/mascot/vad.h"
#include "screens/table/table_helpers.h"

namespace velloran {

class Vad;

class VadAtTable : public TableMascot {
public:
    static constexpr double SIZE_SCALE = 0.6;
    static constexpr double CORNER_X = 16;
    static constexpr double CORNER_Y = 149;
    static constexpr double BUBBLE_WIDTH = 320;
    // The widest a speech that would rise over the info card makes the bubble.
    static constexpr double WIDEST_BUBBLE = 440;

    VadAtTable();
    ~VadAtTable() override;
    Control* widget() override;
    Vad* vad() const { return _vad; }
    void set_skin(std::shared_ptr<const TableSkin> skin) override;
    void set_top_limit(double top) override;
    bool hushed() const override;
    void say_gap(const std::string& kind, const std::vector<Control*>& lit) override;
    void say_learned(const std::string& section_title, const std::vector<Control*>& lit) override;
    void quiet() override;
    std::string bubble_text() const override;
    QRectF bubble_rect() const override;

private:
    // A wider bubble, a line or two shorter, for a speech that would rise above the top limit.
    void _keep_under_top();
    QPointer<Vad> _vad;
};

}  // namespace velloran
