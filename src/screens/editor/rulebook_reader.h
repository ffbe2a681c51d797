#pragma once
// One shown rulebook: ties a rich-text label to its host's render. It keeps
// which glossary word is open, whether the book is open, which rules glow and
// how brightly; answers link taps, drives the glow and keeps a toggle button
// in step. It holds no ruleset: the host renders from its own each time.
//
// The host's render builds a fresh Showing, adds `at` (the table only), then
// `lit` with glowing and glow and `opened` with open_word, asks bbcode of
// Rulebook and hands the result to show_in on the label.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/editor/rulebook.h"

namespace velloran {

class RulebookReader : public QObject {
    Q_OBJECT
public:
    static constexpr const char* GLOW_TWEEN = "rulebook_glow";

    RulebookReader(RichText* label, std::function<void()> render, std::string log_channel,
                   QObject* parent = nullptr);

    std::string open_word;
    bool is_open = false;
    std::vector<const RuleBlock*> glowing;
    double glow = 0.0;

    RichText* label() const { return _label; }
    Button* button() const { return _button; }
    // A fresh Showing lit and opened as the reader stands (the host adds `at`).
    Rulebook::Showing showing() const;

    void tapped(const std::string& meta);
    std::string plain_text() const;
    // Ties a toggle button: pressed exactly while the book is open.
    void use_button(Button* button, bool open = false);
    void open_book(bool on);
    // Glows the blocks from full brightness down to none over the seconds.
    void glow_rules(std::vector<const RuleBlock*> blocks, double seconds);

signals:
    void toggled(bool on);

private:
    void _render();
    QPointer<RichText> _label;
    std::function<void()> _render_fn;
    std::string _channel;
    QPointer<Button> _button;
};

}  // namespace velloran
