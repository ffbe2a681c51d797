#pragma once
// The rules editor with its pieces (Vad's guidance, the start page, the
// balance footer), as the program shows it, in a real window offscreen.

#include <QThread>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "base/config_file.h"
#include "screens/editor/balance_footer.h"
#include "screens/editor/balance_report.h"
#include "screens/editor/editor_fixture.h"
#include "screens/editor/editor_guidance.h"
#include "screens/editor/editor_pieces.h"
#include "screens/editor/editor_start.h"
#include "screens/editor/start_page.h"
#include "screens/mascot/vad.h"

namespace velloran::testing {

class PiecesTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Vad::memory_path = dir + "/vad.cfg";
        BalanceFooter::last_reports.clear();
    }
    void TearDown() override {
        window.reset();
        tree.reset();
        Vad::memory_path.clear();
        BalanceFooter::last_reports.clear();
        EditorTest::TearDown();
    }

    // What Vad's memory file says before the screen opens.
    void remember(bool met, bool hushed = false) {
        ConfigFile f;
        f.set_value(Vad::SECTION, "met", met);
        f.set_value(Vad::SECTION, "hushed", hushed);
        ASSERT_TRUE(f.save(Vad::memory_file()));
    }

    // Opens the editor with its pieces on the rules (a new game by default);
    // `templates` replaces the packaged ones when not empty.
    void open_with_pieces(std::shared_ptr<Ruleset> rules = nullptr, const std::string& skin = "neon_cafe",
                          std::vector<std::shared_ptr<const Ruleset>> templates = {}) {
        if (editor) {  // one screen at a time
            editor->queue_free();
            frames(1);
            editor = nullptr;
        }
        open_editor(rules, skin, "", [&](RulesEditor* e) {
            EditorPieces::add_to(e);
            e->hook<EditorStart>()->template_list = templates;
        });
    }

    // Every page of his speech, turned as a player would.
    std::string all_said() {
        std::string out = vad()->bubble_text();
        for (int i = 0; i < 10 && vad()->has_next_page(); ++i) {
            vad()->next_page();
            out += "\n" + vad()->bubble_text();
        }
        return out;
    }

    EditorGuidance* guidance() { return editor->hook<EditorGuidance>(); }
    EditorStart* start() { return editor->hook<EditorStart>(); }
    StartPage* page() { return start()->start_page.get(); }
    BalanceFooter* footer() { return editor->hook<BalanceFooter>(); }
    Vad* vad() { return guidance()->vad; }

    // The shown texts of the start stack's labels and buttons, in order.
    std::vector<std::string> start_texts() {
        std::vector<std::string> out;
        collect_texts(editor->start_stack, out);
        return out;
    }
    static void collect_texts(Control* root, std::vector<std::string>& out) {
        for (Control* c : root->children()) {
            if (c->is_queued_for_deletion() || !c->isVisible()) continue;
            if (auto* l = qobject_cast<TextLabel*>(c)) out.push_back(l->text());
            else if (auto* b = qobject_cast<StyledButton*>(c)) out.push_back(b->Button::text());
            collect_texts(c, out);
        }
    }
    StyledButton* start_button(const std::string& caption) { return find_button(editor->start_stack, caption); }

    // One step of the wheel over a point, as the window gets it.
    void wheel(QPointF at, int delta = -120) {
        QPointF w = on_window(at);
        QWheelEvent e(w, window->viewport()->mapToGlobal(w), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window->viewport(), &e);
        frames(1);
    }

    // Runs frames until the condition holds (at most `most` frames of real
    // waiting, 20 ms each, while the worker plays).
    template <class F>
    bool frames_until(F&& done, int most = 3000) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            QThread::msleep(20);
            frames(1);
        }
        return done();
    }
};

}  // namespace velloran::testing
