#pragma once
// The rules editor as the player meets it: the screen with Vad's guidance,
// the start page and the balance footer. A bare RulesEditor works without
// them (its own checks use it so); the program always adds all three.
//
//   auto* editor = new RulesEditor();
//   EditorPieces::add_to(editor);
//   editor->edit(rules, saved);   // a game without rules shows the start page
namespace velloran {

class RulesEditor;

class EditorPieces {
public:
    // Adds the three once, in the order their pointer and key steps run:
    // Vad first (a press while he dims the screen stops there), then the
    // start page, then the footer.
    static void add_to(RulesEditor* editor);
};

}  // namespace velloran
