/*
 * Keeps the reading state of one rulebook label and calls the host's render whenever that state
 * changes. Taps, the toggle button and the glow each update the public fields first and render
 * afterwards, because the host reads those fields, or showing(), while it renders.
 */
#include "screens/editor/rulebook_reader.h"

#include "engine/glossary.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/touch.h"
#include "platform/controls.h"
#include "platform/tween.h"

namespace velloran {

RulebookReader::RulebookReader(RichText* label, std::function<void()> render, std::string log_channel,
                               QObject* parent)
    : QObject(parent), _label(label), _render_fn(std::move(render)), _channel(std::move(log_channel)) {
    if (!label) return;
    connect(label, &RichText::meta_clicked, this, [this](const QString& meta) { tapped(meta.toStdString()); });
    Touch::scrolls_text(label);
}

Rulebook::Showing RulebookReader::showing() const { return Rulebook::Showing().lit(glowing, glow).opened(open_word); }

void RulebookReader::_render() {
    if (_render_fn) _render_fn();
}

void RulebookReader::tapped(const std::string& meta) {
    std::optional<std::string> key = Rulebook::tapped(meta, open_word);
    if (!key) return;
    open_word = *key;
    PlaytestLog::write(_channel, "Rulebook: " + (open_word.empty() ? std::string("closed the explanation")
                                                                    : "opened " + Glossary::name_of(open_word)));
    // Render comes before the scroll, which searches the label's text for the new explanation.
    // After closing, the key is empty and nothing scrolls.
    _render();
    Rulebook::bring_into_view(_label, open_word);
}

std::string RulebookReader::plain_text() const { return Rulebook::plain(Rulebook::shown_text(_label)); }

void RulebookReader::use_button(Button* button, bool open) {
    // Drops the old button's connection, so it can no longer open or close this book.
    if (_button) disconnect(_button, nullptr, this, nullptr);
    _button = button;
    is_open = open;
    if (!button) return;
    button->set_toggle_mode(true);
    button->set_on_quietly(open);
    connect(button, &Button::toggled, this, [this](bool on) { open_book(on); });
}

void RulebookReader::open_book(bool on) {
    is_open = on;
    // Closing the book forgets the open word, so it reopens without an explanation.
    if (!on) open_word.clear();
    if (_button) _button->set_on_quietly(on);
    emit toggled(on);
    _render();
}

void RulebookReader::glow_rules(std::vector<const RuleBlock*> blocks, double seconds) {
    glowing = std::move(blocks);
    if (!_label) return;
    // Stops an earlier fade, which would otherwise go on lowering the new glow.
    _label->kill_tween(GLOW_TWEEN);
    glow = 1.0;
    _render();
    // The tween runs on the label, which may outlive this reader.
    QPointer<RulebookReader> self(this);
    _label->tween(GLOW_TWEEN)->method(
        [self](double v) {
            if (!self) return;
            self->glow = v;
            self->_render();
        },
        1.0, 0.0, seconds);
}

}  // namespace velloran
