#include "screens/editor/editor_pieces.h"

#include <memory>

#include "screens/editor/balance_footer.h"
#include "screens/editor/editor_guidance.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

void EditorPieces::add_to(RulesEditor* editor) {
    if (!editor || editor->hook<EditorGuidance>()) return;
    editor->add_hooks(std::make_unique<EditorGuidance>());
    editor->add_hooks(std::make_unique<EditorStart>());
    editor->add_hooks(std::make_unique<BalanceFooter>());
    // Added after the screen was ready: the panel is decided again now.
    if (editor->rules && editor->is_inside_tree()) editor->refresh();
}

}  // namespace velloran
