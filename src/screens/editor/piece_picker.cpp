/*
 * Fills the editor's side list with the controls for one blank of a rule and hands the chosen
 * value to choose_piece. Ranks, suits, choices and zones are chosen by a single button. Numbers,
 * cards and stamps first collect a working value in the picker (tile_value, selection,
 * stamp_pick): their buttons change it, a matching show method brings the controls into line, and
 * OK or Done passes it on. The picker keeps pointers to the controls on show, so fill resets them
 * before it builds the next page.
 */
#include "screens/editor/piece_picker.h"

#include <QPixmap>

#include <algorithm>
#include <set>

#include "engine/blocks/winning_blocks.h"
#include "engine/card.h"
#include "engine/rule_enums.h"
#include "engine/ruleset.h"
#include "engine/stamp.h"
#include "engine/text_util.h"
#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "kit/services/touch.h"
#include "screens/editor/editor_boxes.h"
#include "platform/controls.h"
#include "screens/editor/rules_editor.h"

namespace velloran {

namespace {

std::string rank_text(int suit, int rank) { return Card(suit, rank).rank_text(); }

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can hold in the bytes of a
    // letter outside ASCII; hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// isn't replaced again: "a" to "aa" turns "ba" into "baa" and stops. The searched text must not be
// empty, as it would be found without end.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// Gives every cell of a column the widest cell's width, so the rows line up.
void line_up(const std::vector<std::vector<StyledButton*>>& rows) {
    // Rows may differ in length, so each is asked whether it reaches the column. Widths of 30 and
    // 44 in one column both become 44, while the custom minimum height of each cell is kept.
    size_t columns = 0;
    for (const auto& r : rows) columns = std::max(columns, r.size());
    for (size_t c = 0; c < columns; ++c) {
        double w = 0;
        for (const auto& r : rows)
            if (c < r.size()) w = std::max(w, r[c]->least_size().width());
        for (const auto& r : rows)
            if (c < r.size()) r[c]->set_custom_minimum_size(QSizeF(w, r[c]->custom_minimum_size().height()));
    }
}

}  // namespace

PiecePicker::PiecePicker(RulesEditor* e) : editor(e) {}

// The heading above the list, showing the rule as it stands and which part is being chosen. For a
// stamp it is the finished sentence without its full stop, since a stamp is no gap in the words.
std::string PiecePicker::title_for(const RuleBlock& block, const BlankSpec& blank) {
    if (blank.type == BlankType::STAMP) {
        std::string s = block.sentence();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s + "  ›  its stamp";
    }
    std::string words = replace_all(block.sentence_template(), RuleBlock::CARD, block.card_phrase());
    // The blank being chosen is shown as empty even if it has a value, so the gap in the sentence
    // tells what the list is for. Other blanks show their present text, or the same gap while
    // unfilled.
    for (const BlankSpec& b : block.blanks()) {
        std::string shown =
            b.name == blank.name || block.is_unfilled(b.name) ? std::string(RuleBlock::EMPTY) : block.blank_text(b.name);
        words = replace_all(words, "{" + b.name + "}", shown);
    }
    return block.icon() + "  " + block.title() + "  ›  " + words;
}

// These pointers lead to controls of the page before, and the working values belong to its block.
// Left in place, old ticks would turn up in the next card grid and the show methods would reach
// for controls that are gone.
void PiecePicker::_reset() {
    minus = plus = ok = done = nullptr;
    value_label = nullptr;
    cells.clear();
    picture_buttons.clear();
    tint_buttons.clear();
    preview = nullptr;
    selection.clear();
    stamp_pick = {};
    tile_value = 0;
}

void PiecePicker::_add(Control* c) { editor->list_entries->add_child(c); }

void PiecePicker::fill(const BlockPtr& block, const BlankSpec& blank) {
    // Set before anything is built, because the builders below read the block for its colour and
    // its present value.
    _block = block;
    _reset();
    editor->_clear_list(title_for(*block, blank));
    switch (blank.type) {
        case BlankType::NUMBER: _number(blank); break;
        case BlankType::RANK: _ranks(blank); break;
        case BlankType::SUIT: _suits(); break;
        case BlankType::CHOICE: _choices(blank); break;
        case BlankType::ZONE: _zones(); break;
        case BlankType::CARDS: _cards(); break;
        case BlankType::STAMP: _stamp(); break;
    }
    editor_boxes::settle();
}

StyledButton* PiecePicker::_value_button(const std::string& text, const SettingValue& value, bool wide) {
    StyledButton* b = editor->_list_button(text, editor->_section_color(_block->section()), wide);
    RulesEditor* e = editor;
    // One tap is the whole choice here, with no OK to follow. The value is captured by copy, since
    // the caller's may be a temporary.
    Touch::tap_or_drag(b, [e, value] { e->choose_piece(value); });
    return b;
}

// ---- Number ----

void PiecePicker::_number(const BlankSpec& blank) {
    QColor color = editor->_section_color(_block->section());
    const TableSkin& look = *editor->skin();
    // A blank without a number yet starts at its least value, and a stored number outside the
    // range is pulled to the nearer end.
    tile_value = std::clamp(_block->get_int(blank.name, blank.min), blank.min, blank.max);
    auto* row = editor_boxes::row(10);
    minus = editor->_stepper_button("-", color);
    value_label = new TextLabel(std::to_string(tile_value));
    value_label->set_font(look.display_font(26));
    value_label->set_color(look.panel_text_color);
    value_label->set_alignment(Qt::AlignCenter);
    plus = editor->_stepper_button("+", color);
    ok = editor->_list_button("OK", look.main_button_color, false);
    for (Control* c : std::initializer_list<Control*>{minus, value_label, plus, ok}) {
        row->add_child(c);
        editor_boxes::across(c, Place::CENTER);
    }
    // A step of 0 would leave both buttons without effect and a negative one would swap them, so
    // at least 1 is used.
    int step = std::max(1, blank.step);
    // The handlers run long after this method has returned, so they hold their own copy of the
    // blank and not the caller's reference.
    BlankSpec b = blank;
    QObject::connect(minus, &Button::pressed, minus, [this, b, step] {
        // The ends of the range need not lie on a whole step. With a least value of 1 and a step
        // of 5, minus takes 3 to 1, and plus then gives 6 if the range allows it.
        tile_value = std::max(b.min, tile_value - step);
        _show_tile(b);
    });
    QObject::connect(plus, &Button::pressed, plus, [this, b, step] {
        tile_value = std::min(b.max, tile_value + step);
        _show_tile(b);
    });
    RulesEditor* e = editor;
    QObject::connect(ok, &Button::pressed, ok, [this, e] { e->choose_piece(tile_value); });
    _add(row);
    _show_tile(blank);
}

void PiecePicker::_show_tile(const BlankSpec& blank) {
    value_label->set_text(std::to_string(tile_value));
    // The 48 keeps the plus button from shifting as digits come and go, as long as the number fits
    // in it; a wider number makes the cell grow.
    value_label->set_least_size(QSizeF(std::max(48.0, value_label->text_size().width()), value_label->text_size().height()));
    minus->set_disabled(tile_value <= blank.min);
    plus->set_disabled(tile_value >= blank.max);
    editor_boxes::settle();
}

// ---- Ranks, suits, choices, zones ----

void PiecePicker::_ranks(const BlankSpec& blank) {
    auto* grid = editor_boxes::column(4);
    BoxContainer* row = nullptr;
    int n = 0;
    std::vector<std::vector<StyledButton*>> rows;
    for (int r = blank.min; r <= blank.max; ++r, ++n) {
        // Begins a new row after seven ranks: a range of 2 to 14 gives 13 buttons, in rows of 7
        // and 6. rows mirrors the layout so that line_up can even out the columns afterwards.
        if (n % 7 == 0) {
            row = editor_boxes::row(4, grid);
            editor_boxes::across(row, Place::BEGIN);
            rows.emplace_back();
        }
        StyledButton* b = _value_button(rank_text(Card::SPADES, r), r, false);
        b->set_custom_minimum_size(QSizeF(44, 0));
        row->add_child(b);
        rows.back().push_back(b);
    }
    line_up(rows);
    _add(grid);
}

void PiecePicker::_suits() {
    for (int suit : editor->rules->suits()) {
        std::string name = Card::SUIT_NAMES[size_t(suit)];
        // A colour suit shows its name alone; the others have their symbol in front.
        std::string text = Card::is_color(suit) ? name : std::string(Card::SUIT_SYMBOLS[size_t(suit)]) + "  " + name;
        _add(_value_button(text, suit, true));
    }
}

void PiecePicker::_choices(const BlankSpec& blank) {
    std::vector<int> suits = editor->rules->suits();
    for (const ChoiceOption& o : blank.options) {
        // An option tied to a suit is offered only while the ruleset's deck has that suit. Options
        // without a suit stay in any case.
        if (o.has_suit() && std::find(suits.begin(), suits.end(), o.suit) == suits.end()) continue;
        _add(_value_button(o.text, o.value, true));
    }
}

void PiecePicker::_zones() {
    // Only zones that the ruleset itself sets up are on offer. If there are none, a text takes the
    // place of the buttons.
    std::vector<RuleBlock*> zones = editor->rules->zones();
    if (zones.empty()) {
        // A wrapped text has no width of its own: its box gives it one.
        auto* holder = editor_boxes::column(0);
        holder->set_least_size(QSizeF(RulesEditor::LIST_ENTRY_WIDTH, 0));
        auto* l = new TextLabel(NO_ZONES, holder);
        l->set_wrap(true);
        l->set_font(editor->skin()->display_font(16));
        l->set_color(editor->skin()->panel_text_color);
        _add(holder);
        return;
    }
    for (RuleBlock* z : zones) {
        int zone = z->get_int("zone", 0);
        // The number is used as an index into ZONE_NAMES just below, so one outside the table is
        // passed over.
        if (zone < 0 || zone >= int(ZONE_NAMES.size())) continue;
        _add(_value_button(ZONE_NAMES[size_t(zone)], zone, true));
    }
}

// ---- The card grid ----

std::vector<std::string> PiecePicker::deck() const {
    // The grid knows a card by its text: the same text is the key in selection, the mark on a cell
    // and the form in which the block stores its cards.
    std::vector<std::string> out;
    for (const CardPtr& c : editor->rules->sample_cards()) out.push_back(c->text());
    return out;
}

std::vector<std::string> PiecePicker::rank_names(int rank) const {
    std::vector<std::string> out;
    for (int suit : editor->rules->suits()) out.push_back(Card(suit, rank).text());
    return out;
}

std::vector<std::string> PiecePicker::suit_names(int suit) const {
    std::vector<std::string> out;
    for (int rank : editor->rules->ranks()) out.push_back(Card(suit, rank).text());
    return out;
}

void PiecePicker::toggle_group(const std::vector<std::string>& names) {
    // Decided before the loop, because the loop changes what is being tested. With three of four
    // cards ticked, a press ticks the fourth and the next press unticks all four. An empty group
    // changes nothing.
    bool all = std::all_of(names.begin(), names.end(), [&](const std::string& n) { return selection.count(n) > 0; });
    for (const auto& n : names) {
        if (all) selection.erase(n);
        else selection[n] = true;
    }
}

void PiecePicker::invert_selection() {
    // Collected in a second map, since selection is still being read in the loop. Only names in
    // the deck get in, so stored cards that the deck no longer has fall out. In a deck of 52 with
    // 5 ticked, 47 are ticked afterwards.
    std::map<std::string, bool> flipped;
    for (const auto& n : deck())
        if (!selection.count(n)) flipped[n] = true;
    selection = std::move(flipped);
}

// Goes through the deck and not the selection, so the result is in deck order however the cards
// were ticked, and holds no card that the deck lacks.
std::vector<std::string> PiecePicker::picked_cards() const {
    std::vector<std::string> out;
    for (const auto& n : deck())
        if (selection.count(n)) out.push_back(n);
    return out;
}

void PiecePicker::_cards() {
    // A block of another class can hold cards too and is asked for its "cards" value. If that is
    // absent or not a list of names, the grid opens with nothing ticked.
    auto* cards = dynamic_cast<CardsBlock*>(_block.get());
    std::vector<std::string> stored;
    if (cards) stored = cards->cards();
    else if (auto v = _block->get("cards"))
        if (auto* list = std::get_if<std::vector<std::string>>(&*v)) stored = *list;
    for (const auto& n : stored) selection[n] = true;

    QColor color = editor->_section_color(_block->section());
    std::vector<int> suits = editor->rules->suits();
    std::vector<int> ranks = editor->rules->ranks();
    // The head row needs a suit to write its ranks with: the deck's first one, or spades when the
    // deck has no suits.
    int first_suit = suits.empty() ? Card::SPADES : suits.front();
    auto* grid = editor_boxes::column(3);
    std::vector<std::vector<StyledButton*>> rows;

    auto* heads = editor_boxes::row(3, grid);
    // The head row goes into rows as well, with All above the suit buttons, so that line_up gives
    // each rank head the width of the cells below it.
    rows.emplace_back();
    StyledButton* all = editor->_small_button("All", color);
    all->setToolTip("Tick every card, or untick them all.");
    QObject::connect(all, &Button::pressed, all, [this] {
        // The names are looked up at the moment of the press, here and in the rank and suit heads,
        // so they follow the ruleset as it is then.
        toggle_group(deck());
        _show_selection();
    });
    heads->add_child(all);
    rows.back().push_back(all);
    for (int r : ranks) {
        StyledButton* h = editor->_small_button(rank_text(first_suit, r), color);
        h->setToolTip("Tick or untick this whole rank.");
        QObject::connect(h, &Button::pressed, h, [this, r] {
            toggle_group(rank_names(r));
            _show_selection();
        });
        heads->add_child(h);
        rows.back().push_back(h);
    }
    for (int s : suits) {
        auto* row = editor_boxes::row(3, grid);
        rows.emplace_back();
        bool colour = Card::is_color(s);
        StyledButton* head = editor->_small_button(Card::SUIT_SYMBOLS[size_t(s)], color);
        std::string named = colour ? std::string(Card::SUIT_SYMBOLS[size_t(s)]) + " cards" : Card::SUIT_NAMES[size_t(s)];
        head->setToolTip(QString::fromStdString(text::format("Tick or untick all the %s.", named.c_str())));
        QObject::connect(head, &Button::pressed, head, [this, s] {
            toggle_group(suit_names(s));
            _show_selection();
        });
        row->add_child(head);
        rows.back().push_back(head);
        for (int r : ranks) {
            StyledButton* cell = editor->_small_button(rank_text(s, r), color);
            std::string name = Card(s, r).text();
            // _show_selection reads this mark to learn which card the cell stands for.
            cell->set_meta(CARD, QString::fromStdString(name));
            cell->set_toggle_mode(true);
            QObject::connect(cell, &Button::toggled, cell, [this, name](bool on) {
                if (on) selection[name] = true;
                else selection.erase(name);
                _show_selection();
            });
            row->add_child(cell);
            rows.back().push_back(cell);
            cells.push_back(cell);
        }
    }
    line_up(rows);
    _add(grid);

    auto* under = editor_boxes::row(8);
    StyledButton* none = editor->_list_button("None", color, false);
    QObject::connect(none, &Button::pressed, none, [this] {
        selection.clear();
        _show_selection();
    });
    StyledButton* invert = editor->_list_button("Invert", color, false);
    invert->setToolTip("Swap: tick everything that isn't ticked, and untick the rest.");
    QObject::connect(invert, &Button::pressed, invert, [this] {
        invert_selection();
        _show_selection();
    });
    done = editor->_list_button("Done", editor->skin()->main_button_color, false);
    RulesEditor* e = editor;
    QObject::connect(done, &Button::pressed, done, [this, e] { e->choose_piece(picked_cards()); });
    for (Control* c : std::initializer_list<Control*>{none, invert, done}) under->add_child(c);
    _add(under);
    _show_selection();
}

void PiecePicker::_show_selection() {
    // Set quietly because an ordinary change would emit toggled, whose handler changes the
    // selection and calls this method again.
    for (StyledButton* c : cells) c->set_on_quietly(selection.count(c->meta(CARD).toString().toStdString()) > 0);
    if (done) done->set_text(text::format("Done (%d)", int(selection.size())));
    editor_boxes::settle();
}

// ---- The stamp picker ----

void PiecePicker::_stamp() {
    // Only a CardsBlock can have a stamp; for other blocks the list keeps its title alone. The
    // shared pointer goes into the OK handler, which keeps the block alive until then.
    auto cards = std::dynamic_pointer_cast<CardsBlock>(_block);
    if (!cards) return;
    const TableSkin& look = *editor->skin();
    QColor color = editor->_section_color(_block->section());
    StampRecord resolved = StampSticker::of(cards);
    // The picker starts from the stamp the rule resolves to now. own is a different thing: the
    // stamp that goes with the block's power, with the power held between 0 and 2 so that it can
    // index the table, so 5 is read as 2.
    stamp_pick = {resolved.picture, resolved.tint};
    Stamp::Own own = Stamp::STARTING_STAMPS[size_t(std::clamp(cards->power, 0, 2))];

    auto* grid = editor_boxes::column(4);
    grid->set_name(STAMP_PICTURES);
    BoxContainer* row = nullptr;
    for (size_t i = 0; i < Stamp::PICTURE_NAMES.size(); ++i) {
        if (i % 6 == 0) {
            row = editor_boxes::row(4, grid);
            editor_boxes::across(row, Place::BEGIN);
        }
        int picture = Stamp::PICTURE_NAMES[i].first;
        StyledButton* b = editor->_small_button("", color, QSizeF(40, 40));
        b->set_toggle_mode(true);
        b->setToolTip(Stamp::PICTURE_NAMES[i].second);
        QObject::connect(b, &Button::pressed, b, [this, picture] {
            // Pressing a picture changes only the working pick; the block isn't touched before OK.
            stamp_pick.picture = picture;
            _show_stamp();
        });
        row->add_child(b);
        // Added in the order of PICTURE_NAMES, because _show_stamp finds the picture of a button
        // by its index.
        picture_buttons.push_back(b);
    }
    _add(grid);

    auto* tints = editor_boxes::row(4);
    tints->set_name(STAMP_TINTS);
    for (const auto& [tint, name] : Stamp::TINT_NAMES) {
        auto* b = new StyledButton("");
        b->setFocusPolicy(Qt::NoFocus);
        b->set_toggle_mode(true);
        b->set_custom_minimum_size(QSizeF(26, 26));
        b->setToolTip(name);
        // _show_stamp takes the tint from this mark, both to colour the button and to tell whether
        // it is the picked one.
        b->set_meta("tint", tint);
        int t = tint;
        QObject::connect(b, &Button::pressed, b, [this, t] {
            stamp_pick.tint = t;
            _show_stamp();
        });
        tints->add_child(b);
        tint_buttons.push_back(b);
    }
    _add(tints);

    auto* bottom = editor_boxes::row(10);
    auto* holder = new Control();
    holder->set_pointer_filter(PointerFilter::IGNORE);
    // Ten wider than the card, which is then set ten in from the left.
    holder->set_least_size(QSizeF(CardView::CARD_SIZE.width() + 10, CardView::CARD_SIZE.height()));
    CardList sample = editor->rules->sample_cards();
    CardPtr shown;
    // The preview uses the first sample card that the rule picks, so the stamp is seen on a card
    // it belongs to. If no card is picked it falls back to the first sample, and with no samples
    // to a card made on the spot.
    for (const CardPtr& c : sample)
        if (cards->is_picked(*c)) {
            shown = c;
            break;
        }
    if (!shown) shown = sample.empty() ? Card::make(Card::SPADES, 14) : sample.front();
    preview = new CardView(holder);
    preview->set_name(STAMP_PREVIEW);
    preview->set_pointer_filter(PointerFilter::IGNORE);
    preview->stamp = StampRecord::of_pair(stamp_pick.picture, stamp_pick.tint);
    preview->setup(shown, true, editor->skin());
    preview->set_position(QPointF(10, 0));
    bottom->add_child(holder);

    auto* side = editor_boxes::column(6, bottom);
    editor_boxes::across(side, Place::CENTER);
    StyledButton* play = editor->_list_button("▶ Play it", color, false);
    play->setToolTip("What happens at the table when this power wins a trick.");
    QObject::connect(play, &Button::pressed, play, [this] {
        if (preview) StampSticker::fire(preview, editor, !editor->skin()->pixel_art);
    });
    StyledButton* its_own = editor->_list_button("↺ Its own", color, false);
    its_own->setToolTip(QString::fromStdString(text::format("Back to this power's own stamp: the %s %s.",
                                                            lower(Stamp::tint_name(own.tint)).c_str(),
                                                            lower(Stamp::picture_name(own.picture)).c_str())));
    QObject::connect(its_own, &Button::pressed, its_own, [this, own] {
        // Sets both halves of the pick back to the power's own stamp. Like the other buttons it
        // waits for OK.
        stamp_pick = {own.picture, own.tint};
        _show_stamp();
    });
    ok = editor->_list_button("OK", look.main_button_color, false);
    RulesEditor* e = editor;
    QObject::connect(ok, &Button::pressed, ok, [this, e, cards, own] {
        // choose_piece carries one value, the picture, so the tint is written into the block
        // beforehand. Each half that equals the power's own is stored as the starting mark and not
        // as a fixed number. They are judged apart: the own picture in another tint stores
        // STARTING together with that tint.
        cards->set("stamp_color", stamp_pick.tint == own.tint ? int(Stamp::TINT_STARTING) : stamp_pick.tint);
        e->choose_piece(stamp_pick.picture == own.picture ? int(Stamp::STARTING) : stamp_pick.picture);
    });
    for (Control* c : std::initializer_list<Control*>{play, its_own, ok}) side->add_child(c);
    _add(bottom);
    _show_stamp();
}

void PiecePicker::_show_stamp() {
    QColor tint = QColor::fromRgb(Stamp::color_of(stamp_pick.tint));
    for (size_t i = 0; i < picture_buttons.size(); ++i) {
        int picture = Stamp::PICTURE_NAMES[i].first;
        // The pictures are drawn again in the picked tint, so a change of tint shows on the whole
        // grid and not just on the preview.
        picture_buttons[i]->set_icon(QPixmap::fromImage(StampSticker::sticker(picture, tint, 2)), 0);
        picture_buttons[i]->set_on_quietly(picture == stamp_pick.picture);
    }
    const TableSkin& look = *editor->skin();
    for (StyledButton* b : tint_buttons) {
        int t = b->meta("tint").toInt();
        bool picked = t == stamp_pick.tint;
        // The picked tint has a white border 3 wide, the others a thin dark one. The same box goes
        // into each state listed below, so that pointing at or pressing a button doesn't hide its
        // colour.
        StyleBox box = look.box(QColor::fromRgb(Stamp::color_of(t)), picked ? QColor(255, 255, 255) : QColor(0, 0, 0, 153),
                                picked ? 3 : 1);
        for (auto s : {StyledButton::State::NORMAL, StyledButton::State::HOVER, StyledButton::State::PRESSED,
                       StyledButton::State::HOVER_PRESSED, StyledButton::State::DISABLED, StyledButton::State::FOCUS})
            b->set_style(s, box);
        b->set_on_quietly(picked);
    }
    if (preview) {
        preview->stamp = StampRecord::of_pair(stamp_pick.picture, stamp_pick.tint);
        // Swaps the picture on the sticker already on the card and doesn't set the card up again.
        // If there is no such child, or it is not a PictureBox, the cast gives null and the step
        // is skipped.
        if (auto* sticker = dynamic_cast<PictureBox*>(preview->find_child(StampSticker::CHILD)))
            sticker->set_pixmap(QPixmap::fromImage(StampSticker::sticker(stamp_pick.picture, tint, StampSticker::PX)));
    }
}

}  // namespace velloran
