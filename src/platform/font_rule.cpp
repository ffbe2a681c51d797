/*
 * Holds one process-wide function pointer; while it is null, fonts pass unchanged.
 */
#include "platform/font_rule.h"

namespace velloran {

namespace {
FontRule rule = nullptr;
}  // namespace

void set_font_rule(FontRule r) { rule = r; }

QFont ruled_font(const QFont& font) { return rule ? rule(font) : font; }

}  // namespace velloran
