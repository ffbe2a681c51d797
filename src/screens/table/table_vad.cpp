#include "screens/table/table_vad.h"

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

bool VadAtTable::hushed() const { return !_vad || _vad->hushed(); }

void VadAtTable::say_gap(const std::string& kind, const std::vector<Control*>& lit) {
    auto it = VadLines::GAP_LEAD_INS.find(kind);
    if (!_vad || it == VadLines::GAP_LEAD_INS.end()) return;
    _vad->say(it->second, {}, false, lit);
}

void VadAtTable::say_learned(const std::string& section_title, const std::vector<Control*>& lit) {
    if (_vad) _vad->say(VadLines::filled(VadLines::LEARNED, section_title), {}, false, lit);
}

void VadAtTable::quiet() {
    if (_vad) _vad->quiet();
}

std::string VadAtTable::bubble_text() const { return _vad ? _vad->bubble_text() : ""; }

}  // namespace velloran
