/*
 * Turns a control into the words it shows: text_of asks the registered readers first, then tries a
 * fixed chain of casts over the known kinds. The readers share one process-wide list that grows
 * through add_reader and has no lock. A null control ends as an empty string or false in each
 * query.
 */
#include "kit/text/control_words.h"

#include <vector>

#include "kit/cards/card_view.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/text_edit.h"
#include "platform/text_field.h"

namespace velloran {

namespace {
// Held inside the function so the list is built on first use, even when add_reader runs from
// another file's static initialiser.
std::vector<ControlWords::Reader>& readers() {
    static std::vector<ControlWords::Reader> list;
    return list;
}
}  // namespace

void ControlWords::add_reader(Reader reader) {
    if (reader) readers().push_back(std::move(reader));
}

std::string ControlWords::text_of(const Control* control) {
    if (!control) return "";
    // Registration order decides: the first reader to return true wins, even with empty text. Each
    // reader gets a fresh string, so one that writes and then declines leaves nothing behind.
    for (const Reader& read : readers()) {
        std::string text;
        if (read(control, text)) return text;
    }
    if (auto* b = dynamic_cast<const Button*>(control)) return b->text();
    if (auto* l = dynamic_cast<const TextLabel*>(control)) return l->text();
    if (auto* l = dynamic_cast<const CardLabel*>(control)) return l->text();
    if (auto* e = dynamic_cast<const TextEdit*>(control)) return e->text();
    if (auto* f = dynamic_cast<const TextField*>(control)) return f->text();
    if (auto* r = dynamic_cast<const RichText*>(control)) return r->plain_text().toStdString();
    return "";
}

std::string ControlWords::placeholder_of(const Control* control) {
    auto* e = dynamic_cast<const TextEdit*>(control);
    return e && e->text().empty() ? e->placeholder() : "";
}

std::string ControlWords::tooltip_of(const Control* control) {
    return control ? control->toolTip().toStdString() : "";
}

bool ControlWords::is_text_field(const Control* control) { return dynamic_cast<const TextEdit*>(control) != nullptr; }

}  // namespace velloran
