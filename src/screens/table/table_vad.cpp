/*
 * Puts the mascot widget at the table and passes speech, skin and limits on to it. Both kinds of
 * speech end by fitting the bubble under the top limit. The widget is held by a QPointer, which
 * turns null once the widget is deleted, so later calls do nothing or return empty values.
 */
#include "screens/table/table_vad.h"

#include <algorithm>

#include "kit/dress/dress_controls.h"
#include "screens/mascot/vad.h"
#include "screens/mascot/vad_lines.h"

namespace velloran {

VadAtTable::VadAtTable() : _vad(new Vad()) {
    _vad->set_name("Vad");
    _vad->size_scale = SIZE_SCALE;
    _vad->corner = {CORNER_X, CORNER_Y};
    _vad->bubble_width = BUBBLE_WIDTH;
}

VadAtTable::~VadAtTable() = default;

Control* VadAtTable::widget() { return _vad; }

void VadAtTable::set_skin(std::shared_ptr<const TableSkin> skin) {
    if (_vad) _vad->set_skin(std::move(skin));
}

void VadAtTable::set_top_limit(double top) {
    if (_vad) _vad->top_limit = top;
}

// A mascot that is gone counts as hushed, so callers need no check of their own.
bool VadAtTable::hushed() const { return !_vad || _vad->hushed(); }

void VadAtTable::say_gap(const std::string& kind, const std::vector<Control*>& lit) {
    auto it = VadLines::GAP_LEAD_INS.find(kind);
    // A kind with no lead-in is passed over silently.
    if (!_vad || it == VadLines::GAP_LEAD_INS.end()) return;
    _vad->say(it->second, {}, false, lit);
    _keep_under_top();
}

void VadAtTable::say_learned(const std::string& section_title, const std::vector<Control*>& lit) {
    if (!_vad) return;
    _vad->say(VadLines::filled(VadLines::LEARNED, section_title), {}, false, lit);
    _keep_under_top();
}

void VadAtTable::_keep_under_top() {
    if (!_vad || !_vad->bubble()) return;
    // Starts from the normal width again, since the last speech may have left the bubble wider.
    // The loop then tries 360, 400 and 440, reading the position afresh each time, and stops at
    // 440 even if the bubble is still too high.
    _vad->set_bubble_width(BUBBLE_WIDTH);
    for (double w = BUBBLE_WIDTH; _vad->bubble()->position().y() < _vad->top_limit && w < WIDEST_BUBBLE;) {
        w = std::min(w + 40, WIDEST_BUBBLE);
        _vad->set_bubble_width(w);
    }
}

void VadAtTable::quiet() {
    if (_vad) _vad->quiet();
}

std::string VadAtTable::bubble_text() const { return _vad ? _vad->bubble_text() : ""; }

QRectF VadAtTable::bubble_rect() const {
    if (!_vad || !_vad->isVisible() || !_vad->bubble() || !_vad->bubble()->isVisible()) return {};
    return QRectF(_vad->bubble()->position(), _vad->bubble()->size());
}

}  // namespace velloran
