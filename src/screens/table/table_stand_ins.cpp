#include "screens/table/table_stand_ins.h"

#include <algorithm>

#include "base/config_file.h"
#include "base/user_dir.h"
#include "engine/rule_block.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "engine/trick_game.h"
#include "kit/colour.h"
#include "kit/dress_button.h"
#include "kit/playtest_log.h"
#include "kit/table_skin.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "platform/tween.h"

namespace velloran {

namespace {

constexpr double BUBBLE_WIDTH = 320;
constexpr QPointF CORNER{16, 149};

std::string hex(const QColor& c) { return c.name(QColor::HexRgb).toStdString(); }

}  // namespace

// ---- PlainMascot ----

PlainMascot::PlainMascot() {
    _widget = new Control();
    _widget->set_pointer_filter(PointerFilter::IGNORE);
    _bubble = new StyledPanel();
    _bubble->set_name("Bubble");
    _bubble->set_pointer_filter(PointerFilter::IGNORE);
    _bubble->hide();
    _widget->add_child(_bubble);
    _text = new TextLabel("");
    _text->set_wrap(true);
    _bubble->add_child(_text);
    QObject::connect(_widget, &Control::resized, _widget, [this] {
        if (!_widget) return;
        QSizeF s = _widget->size();
        _bubble->set_size(QSizeF(BUBBLE_WIDTH, _bubble->minimumSize().height()));
        double top = std::max(_top_limit, s.height() - CORNER.y() - _bubble->size().height());
        _bubble->set_position({s.width() - CORNER.x() - BUBBLE_WIDTH, top});
    });
}

PlainMascot::~PlainMascot() = default;

void PlainMascot::set_skin(std::shared_ptr<const TableSkin> skin) {
    _skin = std::move(skin);
    if (!_skin) return;
    _bubble->set_panel(_skin->panel_style(hex_qcolor("b06cff"), true));
    _text->set_color(_skin->panel_text_color);
    QFont f = _skin->text_font.is_none() ? QFont() : _skin->text_font.at(16);
    f.setPixelSize(16);
    _text->set_font(f);
}

bool PlainMascot::hushed() const {
    // The mascot's own memory says whether he was hushed.
    ConfigFile file;
    if (file.load(user_path("vad.cfg")).status != ConfigFile::LoadStatus::OK) return false;
    const ConfigValue* v = file.find("vad", "hushed");
    return v && v->as_flag(false);
}

void PlainMascot::_say(const std::string& text) {
    _text->set_text(text);
    _bubble->show();
    _bubble->fit_children();
    emit _widget->resized();
}

void PlainMascot::say_gap(const std::string& kind, const std::vector<Control*>&) {
    if (kind == "tie")
        _say("Nobody ever tied in my old game. You decide, and I'll write it down.");
    else if (kind == "stuck")
        _say("The rules left this player with nothing to play. In my old game you drew a card. You decide, and I'll write it down.");
}

void PlainMascot::say_learned(const std::string& section_title, const std::vector<Control*>&) {
    _say("Noted! That's a rule now, at the bottom of " + section_title + ".");
}

void PlainMascot::quiet() {
    _bubble->hide();
    _text->set_text("");
}

std::string PlainMascot::bubble_text() const { return _bubble->isVisible() ? _text->text() : ""; }

// ---- PlainTableBook ----

TableBook::Statuses PlainTableBook::statuses(const Ruleset& rules, TrickGame& game) {
    Statuses out;
    for (const auto& b : rules.all_blocks()) {
        if (!b) continue;
        std::string text = b->status(game);
        for (Modifier* m : b->all_modifiers()) text += "|" + m->status(game);
        out.emplace_back(b.get(), text);
    }
    return out;
}

std::vector<const RuleBlock*> PlainTableBook::changed(const Statuses& before, const Statuses& after) {
    std::vector<const RuleBlock*> out;
    for (const auto& [block, text] : after) {
        std::string was;
        for (const auto& [b, t] : before)
            if (b == block) was = t;
        if (was != text) out.push_back(block);
    }
    return out;
}

void PlainTableBook::attach(RichText* label, std::function<void()> render, const std::string& channel) {
    _label = label;
    _render_fn = std::move(render);
    _channel = channel;
}

void PlainTableBook::use_button(Button* toggle, bool open) {
    _button = toggle;
    _open = open;
    if (auto* b = dynamic_cast<StyledButton*>(toggle))
        b->set_shown_state(open ? std::optional(StyledButton::State::PRESSED) : std::nullopt);
    QObject::connect(toggle, &Button::pressed, toggle, [this] { open_book(!_open); });
}

void PlainTableBook::open_book(bool on) {
    _open = on;
    if (auto* b = dynamic_cast<StyledButton*>(_button.data()))
        b->set_shown_state(on ? std::optional(StyledButton::State::PRESSED) : std::nullopt);
    if (toggled) toggled(on);
    _render();
}

void PlainTableBook::_render() {
    if (_render_fn) _render_fn();
}

void PlainTableBook::glow_rules(const std::vector<const RuleBlock*>& blocks, double seconds) {
    _glowing = blocks;
    if (!_label) return;
    _label->kill_tween("glow");
    Tween* t = _label->tween("glow");
    t->method([this](double v) {
        _glow = v;
        _render();
    }, 1.0, 0.0, std::max(seconds, 0.0));
}

std::string PlainTableBook::text_for(const Ruleset& rules, const TableSkin& look, TrickGame* game, bool trump_hidden) {
    static const int ORDER[] = {RuleBlock::SETUP, RuleBlock::TABLE, RuleBlock::PLAYING, RuleBlock::WINNING,
                                RuleBlock::SCORING};
    std::string out;
    for (int section : ORDER) {
        std::vector<std::string> sentences;
        for (const auto& b : rules.blocks_in(section)) {
            if (!b || !b->is_finished()) continue;
            std::string s = escape_bbcode(b->sentence());
            if (game && !(trump_hidden && b->class_name() == "TrumpBlock")) {
                std::string status = b->status(*game);
                if (!status.empty()) s += " [color=" + hex(look.table_color) + "]" + escape_bbcode(status) + "[/color]";
            }
            bool lit = _glow > 0 && std::find(_glowing.begin(), _glowing.end(), b.get()) != _glowing.end();
            if (lit) s = "[bgcolor=" + hex(lightened(look.phase_color(section), 0.5)) + "]" + s + "[/bgcolor]";
            sentences.push_back(s);
        }
        if (sentences.empty()) continue;
        out += "[b][color=" + hex(look.phase_color(section)) + "]" + RuleBlock::section_title(section) +
               "[/color][/b]\n" + text::join(sentences, " ") + "\n\n";
    }
    if (out.empty()) return "No rules yet";
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void PlainTableBook::show_in(RichText* label, const std::string& text) {
    if (label && label->bbcode() != QString::fromStdString(text)) label->set_bbcode(text);
}

std::string PlainTableBook::plain_text() const { return _label ? _label->plain_text().toStdString() : ""; }

}  // namespace velloran
