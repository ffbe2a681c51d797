/*
 * Shows the player's games as a shelf of cards to play, edit, share, import and delete. The centre
 * of it is refresh, which reads the library, keeps the cards that still match their record and
 * makes the others; a change of look, a delete and an import all end there. Play and edit presses
 * check that the game opens before their signal goes out, and failures are shown in the link box
 * the screen owns. _lay_out sizes the header and the scroll area, fit_shelf the cards. A look may
 * be set early, but nothing is dressed before _ready.
 */
#include "screens/my_games/my_games.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "base/play_only.h"
#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "kit/look/cafe_backdrop.h"
#include "kit/look/colour.h"
#include "kit/dress/dim_overlay.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/cafe/game_export.h"
#include "kit/services/motion.h"
#include "kit/pixel/pixel_kit.h"
#include "kit/notes/playtest_log.h"
#include "kit/look/room_dressing.h"
#include "kit/services/tap_tip.h"
#include "kit/services/touch.h"
#include "kit/text/touch_words.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "records/collection.h"
#include "records/game_upgrades.h"
#include "records/share_link.h"
#include "screens/my_games/link_box.h"
#include "screens/table/table_screen.h"
#include "screens/shell/cafe_place.h"
#include "screens/shell/cafe_view.h"
#include "screens/shell/escape_order.h"
#include "screens/shell/money_pop.h"
#include "screens/shell/shell_parts.h"
#include "screens/shell/walk.h"

namespace velloran {

namespace {

// The name of the container inside a card. fit_shelf finds it by this name to set the card's size,
// so a card without it would keep its old width.
constexpr const char* ROWS = "Rows";
constexpr const char* COPY_LINK = "Copy link";
constexpr const char* COPIED = "✓ Copied";
// Marks a button dressed by _dress_card_button. copy_link reads it to dress the button the same
// way again, and not with the wide sides used on the details page.
constexpr const char* NARROW = "narrow";
// What a card shows, and that the player changed something on it.
constexpr const char* KEY = "card_key";
constexpr const char* TOUCHED = "touched";

// A card or a half of the new-game card: a panel that answers a left press
// on itself (not on its buttons) and may light up under the pointer.
class ShelfCard : public StyledPanel {
public:
    std::function<void()> on_press;
    StyleBox lit;
    StyleBox unlit;
    bool lights = false;

    // Does nothing on a card that doesn't light up, whose two styles were never filled in and
    // would wipe its panel.
    void light(bool on) {
        if (lights) set_panel(on ? lit : unlit);
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && on_press) {
            event->accept();
            // Calls a copy, so the action stays whole while it runs even if it leads to this card
            // being dropped. Nothing of the card is used afterwards.
            auto press = on_press;
            press();
            return;
        }
        StyledPanel::mousePressEvent(event);
    }
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override {
        StyledPanel::hoverEnterEvent(event);
        light(true);
    }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override {
        StyledPanel::hoverLeaveEvent(event);
        light(false);
    }
};

// The details page's overlay: a release outside the page closes it.
class DetailsOverlay : public DimOverlay {
public:
    Control* page = nullptr;

protected:
    // True for a point on the page, which is a child of the overlay, so both are measured in the
    // overlay's coordinates. Without a page no point counts as inside.
    bool _clicked(QPointF at) override { return page && page->rect_in_parent().contains(at); }
};

bool desktop_cards() { return !PlayOnly::on() && !PlayOnly::touch_first(); }

// Gives the time in the zone of the player's system. The format takes 16 characters for a year of
// four digits, well within the buffer.
std::string local_time(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

}  // namespace

// ---- Building ----

MyGames::MyGames() {
    set_name("MyGames");
    set_meta(CafeView::CAFE_AREA, AREA);
    set_meta(Walk::WALK_PLACE, AREA);
    set_pointer_filter(PointerFilter::IGNORE);
    set_full_rect(true);
    set_takes_unhandled_keys(true);
    set_key_rank(EscapeOrder::MY_GAMES);

    add_cafe_backdrop(this, _room, _cafe);

    // Added before the header, so it lies behind the words. It doesn't hold them as children,
    // which is why it doesn't fit itself and _lay_out has to measure it.
    _plaque = new StyledPanel();
    _plaque->set_name("HeaderPlaque");
    _plaque->set_pointer_filter(PointerFilter::IGNORE);
    _plaque->set_fits_children(false);
    add_child(_plaque);
    _header = new BoxContainer(false);
    _header->set_name("Header");
    _header->set_separation(18);
    _header->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_header);
    _title = new TextLabel(TITLE);
    _title->set_name("Title");
    _header->add_child(_title);
    Container::set_place(_title, Place::BEGIN, Place::CENTER);
    _note = new TextLabel();
    _note->set_name("Note");
    _header->add_child(_note);
    // The note takes the width the title leaves, and that is the limit at which a long line is cut
    // or wrapped.
    Container::set_expand(_note, true, false);
    Container::set_place(_note, Place::FILL, Place::CENTER);

    _scroll = new ScrollBox();
    _scroll->set_name("Scroll");
    _scroll->set_pointer_filter(PointerFilter::PASS);
    add_child(_scroll);
    _shelf = new GridContainer(MOST_COLUMNS);
    _shelf->set_name("Shelf");
    _shelf->set_separation(SHELF_GAP, SHELF_GAP);
    _shelf->set_pointer_filter(PointerFilter::PASS);
    _scroll->content()->add_child(_shelf);
    // The shelf takes the size its cards need, and the scrolled content takes the shelf's height
    // but the scroll box's width, so the shelf scrolls up and down and not sideways.
    connect(_shelf, &Container::sorted, this, [this] {
        QSizeF s = _shelf->least_size();
        _shelf->set_size(s);
        _scroll->content()->set_size(QSizeF(_scroll->size().width(), s.height()));
    });
    Touch::scrolls_by_finger(_shelf);
    connect(this, &Control::resized, this, [this] { _lay_out(); });
    // A note that wraps makes the header taller, and the scroll area below it has to move down.
    connect(_header, &Container::sorted, this, [this] { _lay_out(); });
}

void MyGames::_ready() {
    if (!_skin) _skin = TableSkin::made_in_code();
    _menu_button = CafePlace::add_menu_button(this);
    connect(_menu_button, &Button::pressed, this, &MyGames::menu_requested);
    connect(_menu_button, &Control::resized, this, [this] { _lay_out(); });

    _link_box = new LinkBox();
    // Given before the box joins the tree, so that it builds itself in this look at once.
    _link_box->set_skin(_skin);
    connect(_link_box, &LinkBox::added, this, &MyGames::_imported);
    add_child(_link_box);

    // Must come before _dress, which ends in refresh, and refresh returns at once while this is
    // false.
    _ready_done = true;
    _dress();
    // From here on a new size of the scroll box refits the cards. The first ones were fitted by
    // the refresh inside _dress.
    connect(_scroll, &Control::resized, this, [this] { fit_shelf(); });
}

QVariant MyGames::itemChange(GraphicsItemChange change, const QVariant& value) {
    QVariant out = Control::itemChange(change, value);
    // Leaving My Games closes the import box, so the next visit starts without
    // an old line in it (a screen hidden with its parent has not been left).
    if (change == ItemVisibleHasChanged && !value.toBool() && _link_box && _link_box->isVisibleTo(this) &&
        (!parentItem() || !isVisibleTo(parentItem())))
        _link_box->close();
    return out;
}

void MyGames::set_skin(std::shared_ptr<const TableSkin> skin) {
    // Before _ready the look is only stored, since the menu button and the link box that _dress
    // works on don't exist yet.
    _skin = shell::or_default(std::move(skin));
    if (_ready_done) _dress();
}

void MyGames::_dress() {
    const TableSkin& look = *_skin;
    _room->set_color(look.room_color);
    look.dress_room(_cafe, AREA);
    QFont title = look.display_font(34);
    title.setPixelSize(34);
    _title->set_font(title);
    _title->set_color(look.table_color);
    _title->set_outline(OUTLINE, look.pixel_art ? 4 : 0);
    shell::dress_text(_note, look, 18);
    _note->set_color(at_alpha(look.panel_text_color, 0.8));
    // Without an outline the gold title and the pale count are lost on a light
    // wall (and its lamps): they stand on the look's own panel instead.
    _plaque->setVisible(!look.pixel_art);
    if (!look.pixel_art) _plaque->set_panel(look.panel_style(look.table_color, true));
    TableScreen::dress_menu_button(_menu_button, look);
    // The button is widened a frame later, once its new style has come into effect. By then the
    // screen may be gone or out of the tree, so both are checked.
    QPointer<MyGames> self = this;
    after_frames(1, [self] {
        if (self && self->is_inside_tree()) self->_fit_menu_button();
    });
    // Set before refresh, which colours the cards. _card_color goes round these four with index %
    // 4, so the card at index 4 has the setup colour again.
    _colors = {look.setup_color, look.playing_color, look.winning_color, look.scoring_color};
    _link_box->set_skin(_skin);
    _lay_out();
    refresh();
}

void MyGames::_fit_menu_button() {
    CafePlace::widen_menu_button(_menu_button, *_skin);
    _lay_out();
}

void MyGames::_lay_out() {
    QSizeF room = size();
    // Without a size there is nothing to divide up; the resized signal calls again when there is
    // one.
    if (room.isEmpty()) return;
    double button_height = 0;
    if (_menu_button) button_height = CafePlace::put_menu_button(_menu_button, room).height();
    double width = std::max(0.0, room.width() - 2 * EDGE);
    _header->set_position(QPointF(EDGE, HEADER_TOP));
    _header->set_size(QSizeF(width, _header->least_size().height()));
    double words = _title->least_size().width();
    // The width the words really take, not that of the header, which runs across the whole window.
    // An empty note adds no gap either.
    if (!_note->text().empty()) words += _header->separation() + _note->text_size().width();
    _plaque->set_position(QPointF(EDGE - PLAQUE_PAD, HEADER_TOP - PLAQUE_PAD / 2));
    // The plaque reaches PLAQUE_PAD past the words on both sides. In a header 900 wide, words of
    // 300 give 300 and two pads, while words of 1200 are counted as 900.
    _plaque->set_size(QSizeF(std::min(width, words) + 2 * PLAQUE_PAD, _header->size().height() + PLAQUE_PAD));
    double top = HEADER_TOP + _header->size().height() + HEADER_GAP;
    // Keeps the strip at the bottom free for the menu button. In a very low window this can lie
    // above top, and the height below is then held at 0.
    double bottom = room.height() - (MENU_MARGIN + button_height + MENU_GAP);
    _scroll->set_position(QPointF(EDGE, top));
    _scroll->set_size(QSizeF(width, std::max(0.0, bottom - top)));
}

// ---- The shelf ----

QColor MyGames::_card_color(int index) const { return _colors[size_t(index % 4)]; }

// The path tells a game's card from the new-game card, which has none. Cards of unreadable files
// have one and are included.
std::vector<StyledPanel*> MyGames::cards() const {
    std::vector<StyledPanel*> out;
    for (Control* c : _shelf->children())
        if (!c->is_queued_for_deletion() && c->has_meta(PATH)) out.push_back(static_cast<StyledPanel*>(c));
    return out;
}

StyledPanel* MyGames::card_of(const std::string& path) const {
    for (StyledPanel* c : cards())
        if (c->meta(PATH).toString().toStdString() == path) return c;
    return nullptr;
}

// Searches the card's whole tree of controls for the caption a button has at this moment, so a
// button that says "Copied" isn't found as "Copy link". Null for no card or no match.
StyledButton* MyGames::button_on(Control* card, const std::string& words) {
    if (!card) return nullptr;
    std::vector<Control*> stack{card};
    while (!stack.empty()) {
        Control* c = stack.back();
        stack.pop_back();
        if (auto* b = dynamic_cast<StyledButton*>(c); b && b != card && b->Button::text() == words) return b;
        for (Control* k : c->children()) stack.push_back(k);
    }
    return nullptr;
}

std::vector<GameLibrary::GameRecord> MyGames::playable_templates() {
    std::vector<GameLibrary::GameRecord> out;
    for (const auto& t : GameLibrary::templates()) {
        // A template with problems gets no card, since it couldn't be played.
        if (!t->problems().empty()) continue;
        GameLibrary::GameRecord g;
        g.path = GameLibrary::template_path(*t);
        g.name = t->game_name;
        g.description = t->description;
        g.rule_count = static_cast<int>(t->all_blocks().size());
        g.saved = 0;
        g.fingerprint = t->fingerprint();
        g.is_template = true;
        out.push_back(std::move(g));
    }
    return out;
}

std::string MyGames::facts_of(const GameLibrary::GameRecord& game) {
    return text::counted(game.rule_count, "rule") + "  ·  " +
           (game.is_template ? std::string("template") : "saved " + local_time(game.saved));
}

// Takes away columns until a card is at least NARROWEST_CARD wide, but keeps one however narrow
// the room. With a room of 1000 and gaps of 20, three columns give (1000 - 40) / 3 = 320; if that
// is too narrow, two give (1000 - 20) / 2 = 490.
std::pair<int, double> MyGames::columns_for(double room, double gap) {
    int columns = MOST_COLUMNS;
    while (columns > 1 && (room - gap * (columns - 1)) / columns < NARROWEST_CARD) --columns;
    double width = std::floor((room - gap * (columns - 1)) / columns);
    // Just the full number of columns is held to CARD_WIDTH, so a wide window leaves space beside
    // the shelf. With fewer columns the cards fill the room.
    if (columns == MOST_COLUMNS) width = std::min(width, CARD_WIDTH);
    return {columns, width};
}

void MyGames::fit_shelf() {
    double room = _scroll->size().width() - SCROLL_BAR_ROOM;
    // Before the first layout the scroll box has no width, and the cards keep the size they were
    // made with.
    if (room <= 0) return;
    auto [columns, width] = columns_for(room, SHELF_GAP);
    _card_width = width;
    _shelf->set_columns(columns);
    for (Control* c : _shelf->children()) {
        auto* card = static_cast<StyledPanel*>(c);
        // The size is set on the rows inside, less the panel's margins: a card of 320 with margins
        // of 20 on each side gives its rows 280. Taller contents can still make a card grow past
        // CARD_HEIGHT.
        QMarginsF m = card->panel().content_margins();
        if (Control* rows = card->find_child(ROWS))
            rows->set_least_size(QSizeF(std::max(0.0, width - m.left() - m.right()),
                                        std::max(0.0, CARD_HEIGHT - m.top() - m.bottom())));
    }
}

// Sorts the standing cards into spares and discards, then goes through the records in shelf order.
// _placed is the next slot: a matching spare is moved there by _reuse, and otherwise a new card is
// put there. Spares that nobody claimed are dropped at the end.
void MyGames::refresh() {
    if (!_ready_done) return;
    // The page shows a copy of a record that may no longer be true after this.
    close_details();
    // A card the player never touched (no armed Delete, no copy) is the same
    // as a new one for the same record, look and build: it stands again
    // instead of being made anew. Every other card goes.
    bool same_kind = _spare_look == _skin.get() && _spare_flags == PlayOnly::flags();
    _spare_look = _skin.get();
    _spare_flags = PlayOnly::flags();
    _spare.clear();
    _placed = 0;
    // Goes over a copy, because remove_child changes the shelf's list.
    for (Control* c : std::vector<Control*>(_shelf->children())) {
        QString key = c->meta(KEY).toString();
        // The new-game card has no key and so is made anew each time. If two cards share a key,
        // the first is kept and the second goes.
        if (same_kind && !key.isEmpty() && !c->meta(TOUCHED, false).toBool() && !_spare.count(key.toStdString())) {
            // Left where it stands: moving it out and back in costs more
            // than the card itself.
            _spare[key.toStdString()] = static_cast<StyledPanel*>(c);
        } else {
            // Freed later and not at once, since a press on this very card's Delete can be what
            // led here.
            _shelf->remove_child(c);
            c->queue_free();
        }
    }
    // Cards are made at the width the fitting gives them, so their words are
    // laid out once.
    if (double room = _scroll->size().width() - SCROLL_BAR_ROOM; room > 0)
        _card_width = columns_for(room, SHELF_GAP).second;
    // Comes first, so it takes slot 0 ahead of the games.
    _make_new_card();
    std::vector<GameLibrary::GameRecord> saved = GameLibrary::games();
    // Read before anything else asks the library again.
    std::vector<GameLibrary::Unlisted> unreadable = GameLibrary::unreadable;
    size_t too_new = GameLibrary::too_new.size();
    int index = 0;
    // The index runs on through the three lists, so colours keep their order across them. The
    // colour is part of a card's key: after the second of five games is deleted, the later ones
    // move up a colour and are made anew.
    for (const auto& g : saved) _make_game_card(g, _card_color(index++));
    for (const auto& u : unreadable) _make_unreadable_card(u, _card_color(index++));
    if (PlayOnly::on())
        for (const auto& t : playable_templates()) _make_game_card(t, _card_color(index++));
    // What is left belongs to games that are gone or have changed, because _reuse takes out each
    // card it places.
    for (auto& [key, card] : _spare) {
        _shelf->remove_child(card);
        card->queue_free();
    }
    _spare.clear();

    _write_note(static_cast<int>(saved.size()));
    // The button is looked up by its name and made again, so repeated calls don't add a second one
    // and it goes when there is no longer a need for it.
    if (Control* old = _header->find_child("Update")) {
        _header->remove_child(old);
        old->queue_free();
    }
    if (too_new > 0 && GameUpgrades::can_update()) {
        StyledButton* update = shell::button("Update", "Update", *_skin, _skin->main_button_color, 15);
        _header->add_child(update);
        Container::set_place(update, Place::BEGIN, Place::CENTER);
        connect(update, &Button::pressed, this, [] { GameUpgrades::open_update_page(); });
    }
    fit_shelf();
}

void MyGames::_write_note(int saved) {
    std::string note;
    if (!PlayOnly::on()) note = saved == 0 ? "No saved games" : text::counted(saved, "saved game");
    size_t newer = GameLibrary::too_new.size();
    // Back to one line first, since the note before may have left wrapping switched on.
    _one_line_note();
    if (newer > 0) {
        // "more" only after a count that says how many came before.
        bool after_count = saved > 0 && !note.empty();
        // With three saved games and one newer the count stays and the subject is "1 more was".
        // With none saved and two newer it is "2 saved games were", and "No saved games" is
        // dropped. In play-only builds the note has no count, so "more" isn't used there.
        std::string subject = newer == 1 ? (after_count ? "1 more was" : "1 saved game was")
                                         : text::format(after_count ? "%zu more were" : "%zu saved games were", newer);
        note = (after_count ? note + ". " : "") + GameUpgrades::newer_message(subject);
        // This message is a whole sentence and may take several lines, where a cut one would lose
        // its point.
        _note->set_clips(false);
        _note->set_wrap(true);
    }
    _note->set_text(note);
    // A cut note keeps its least size, so the header isn't sorted again: the
    // plaque is measured on the new words here.
    _lay_out();
}

void MyGames::_one_line_note() {
    // A game's name in the note may be longer than the header: the line
    // ends in an ellipsis at the window's edge instead of running past it.
    _note->set_wrap(false);
    _note->set_clips(true);
}

TextLabel* MyGames::_label(Control* parent, const std::string& words, int size, const QColor& color, int outline,
                           bool as_text) {
    // Everything that changes its measure first, at the width it will have,
    // and the words last: a wrapped text is measured once.
    auto* t = new TextLabel();
    t->set_pointer_filter(PointerFilter::IGNORE);
    // Outlined words cost a stroke per glyph: drawn once, then from a picture.
    t->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // The parent's least width is a card's inner width when the parent is its rows. A parent that
    // has none yet gives 1, and the layout widens the label later.
    t->resize(std::max(1.0, parent->least_size().width()), 1);
    t->set_wrap(true);
    // The screen's own font is the look's (a pixel font is legible only
    // large, so a card's words are all dressed as text).
    if (as_text) {
        shell::dress_text(t, *_skin, size);
    } else {
        QFont f = _skin->display_font(size);
        f.setPixelSize(size);
        t->set_font(f);
    }
    t->set_color(color);
    t->set_outline(OUTLINE, std::max(0, outline));
    parent->add_child(t);
    t->set_text(words);
    return t;
}

// Makes the empty card and puts it in the next slot; the caller fills the rows. clickable changes
// just the pointer's shape here, and the press itself is set by _make_game_card.
StyledPanel* MyGames::_make_card(const QColor& color, bool clickable) {
    const TableSkin& look = *_skin;
    auto* card = new ShelfCard();
    // Nothing of a card reaches past it, and a card off the screen is then
    // passed over whole when the shelf is drawn.
    card->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    if (look.pixel_art) {
        PixelBox box = PixelKit::game_box(color, std::max(1, look.pixel_size), SHELF_GAP / 2);
        box.set_content_margins(16, 18, 22, 20);
        card->set_panel(StyleBox::pixel(box));
    } else {
        card->set_panel(look.panel_style(color));
    }
    auto* rows = new BoxContainer(true);
    rows->set_name(ROWS);
    rows->set_separation(8);
    rows->set_pointer_filter(PointerFilter::PASS);
    card->add_child(rows);
    QMarginsF m = card->panel().content_margins();
    rows->set_least_size(QSizeF(_card_width - m.left() - m.right(), CARD_HEIGHT - m.top() - m.bottom()));
    card->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    _shelf->add_child(card);
    // add_child puts the card last, behind spares that still stand in the shelf. With spares at 1
    // to 3 and slot 1 next, the new card arrives at 4 and is moved to 1, and the spares move on by
    // one.
    card->move_to(_placed++);
    return card;
}

void MyGames::_make_new_card() {
    const TableSkin& look = *_skin;
    auto* card = new ShelfCard();
    card->set_name("NewGame");
    if (look.pixel_art) {
        PixelBox box = PixelKit::game_box(look.table_color, std::max(1, look.pixel_size), SHELF_GAP / 2, true);
        box.set_content_margins(16, 18, 22, 20);
        card->set_panel(StyleBox::pixel(box));
    } else {
        card->set_panel(look.panel_style(look.table_color));
    }
    card->set_pointer_filter(PointerFilter::PASS);
    card->setCursor(Qt::ArrowCursor);
    auto* rows = new BoxContainer(false);
    rows->set_name(ROWS);
    rows->set_separation(0);
    rows->set_pointer_filter(PointerFilter::PASS);
    card->add_child(rows);
    QMarginsF m = card->panel().content_margins();
    rows->set_least_size(QSizeF(_card_width - m.left() - m.right(), CARD_HEIGHT - m.top() - m.bottom()));
    _shelf->add_child(card);
    card->move_to(_placed++);

    auto half = [&](const std::string& name, const std::string& heading, const std::string& under,
                    std::function<void()> action) {
        auto* h = new ShelfCard();
        h->set_name(name);
        // The lit and unlit styles have the same margins, so the words don't shift when the
        // pointer comes over the half.
        h->unlit = StyleBox::empty();
        h->unlit.set_content_margins(8, 8, 8, 8);
        h->lit = look.box(at_alpha(look.table_color, 0.14), QColor(0, 0, 0, 0), 0);
        h->lit.set_content_margins(8, 8, 8, 8);
        h->lights = true;
        h->set_panel(h->unlit);
        h->setCursor(Qt::PointingHandCursor);
        h->on_press = std::move(action);
        auto* column = new BoxContainer(true);
        column->set_separation(8);
        column->set_alignment(BoxContainer::Align::CENTER);
        // Lets presses on the words through to the half, which has the action.
        column->set_pointer_filter(PointerFilter::IGNORE);
        h->add_child(column);
        TextLabel* head = _label(column, heading, 21, look.table_color);
        head->set_alignment(Qt::AlignCenter);
        head->set_least_size(QSizeF(0, 30));
        if (!under.empty()) {
            TextLabel* line = _label(column, under, 15, at_alpha(look.panel_text_color, 0.75), 0, true);
            line->set_alignment(Qt::AlignHCenter | Qt::AlignTop);
        }
        rows->add_child(h);
        Container::set_expand(h, true, true);
        return h;
    };
    // The half of the card before went with that card, and play-only builds make no new one, so
    // the pointer must not be left over.
    _new_half = nullptr;
    if (!PlayOnly::on()) {
        _new_half = half("New", "+ New game", "", [this] { emit new_game_requested(); });
        auto* line = new ColorBox(at_alpha(look.table_color, 0.45));
        line->set_name("Between");
        line->set_pointer_filter(PointerFilter::IGNORE);
        line->set_least_size(QSizeF(2, 0));
        rows->add_child(line);
    }
    _import_half = half("Import", "⇩ Import game",
                        GameExport::works_here ? "Paste link or upload game file" : "Paste link",
                        [this] { open_import(); });
    // Equal shares: both halves start from the same least width.
    if (_new_half) {
        double w = std::max(_new_half->least_size().width(), _import_half->least_size().width());
        for (Control* h : {_new_half, _import_half}) h->set_least_size(QSizeF(w, h->least_size().height()));
    }
}

StyledButton* MyGames::_card_button(BoxContainer* buttons, const std::string& words, const QColor& color,
                                    std::function<void(StyledButton*)> action) {
    StyledButton* b = shell::button(words, "", *_skin, color, 15);
    b->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    _dress_card_button(b, color, 15);
    // Rows of at most three, so the touch builds' five buttons fit a card.
    auto* row = buttons->children().empty() ? nullptr : static_cast<BoxContainer*>(buttons->children().back());
    // Buttons go into the last row until it is full. With BUTTONS_IN_A_ROW at three, five buttons
    // make a row of three and a row of two.
    if (!row || row->children().size() >= BUTTONS_IN_A_ROW) {
        row = new BoxContainer(false);
        row->set_separation(8);
        row->set_pointer_filter(PointerFilter::PASS);
        buttons->add_child(row);
    }
    row->add_child(b);
    QPointer<StyledButton> keep(b);
    // Hands the action the button itself, so Delete and Copy link can change its caption and
    // colour. The guarded pointer turns a press on a freed button into nothing.
    auto press = [keep, action] {
        if (keep) action(keep);
    };
    // Touch-first builds: a finger that drags from a button scrolls the shelf.
    if (PlayOnly::touch_first())
        Touch::on_tap(b, press, true);
    else
        connect(b, &Button::pressed, this, press);
    return b;
}

void MyGames::_dress_card_button(StyledButton* button, const QColor& color, int size) {
    // Comes before the margins are cut: dressing puts on the look's own styles with their wide
    // sides, and would undo the cut if it came later. For the same reason the size is set again
    // after it.
    _skin->dress_button(button, color);
    button->set_font_size(size);
    button->set_meta(NARROW, true);
    // The capitals of pixel looks grew the button for the wide sides; they
    // size it again for the narrow ones as each style comes.
    button->set_custom_minimum_size(QSizeF(0, 0));
    using S = StyledButton::State;
    // Each state has a style of its own, and cutting just some would make the button change its
    // width under the pointer. Sides already narrower than CARD_BUTTON_SIDE stay as they are, and
    // states without a style are passed over.
    for (S state : {S::NORMAL, S::HOVER, S::PRESSED, S::HOVER_PRESSED, S::DISABLED, S::FOCUS}) {
        StyleBox box = button->style(state);
        if (box.is_empty()) continue;
        box.content_margin[StyleBox::LEFT] = std::min(box.content_margin[StyleBox::LEFT], CARD_BUTTON_SIDE);
        box.content_margin[StyleBox::RIGHT] = std::min(box.content_margin[StyleBox::RIGHT], CARD_BUTTON_SIDE);
        button->set_style(state, box);
    }
}

// Puts the spare card for this key in the next slot and takes it off the list, so that refresh
// doesn't drop it. False means the caller has to make one.
bool MyGames::_reuse(const std::string& key) {
    auto it = _spare.find(key);
    if (it == _spare.end()) return false;
    it->second->move_to(_placed++);
    _spare.erase(it);
    return true;
}

void MyGames::_make_game_card(const GameLibrary::GameRecord& game, const QColor& color) {
    // Holds everything the card shows and does that can differ between records, so a change in any
    // part leads to a new card. Anything added to a card from its record belongs in here too. The
    // separator keeps neighbouring parts apart: "ab" and "c" would otherwise read the same as "a"
    // and "bc".
    std::string key = text::join({game.path, game.name, game.description, std::to_string(game.rule_count),
                                  std::to_string(game.saved), game.is_template ? "template" : "saved",
                                  color_key(color)},
                                 "\x1f");
    if (_reuse(key)) return;
    const TableSkin& look = *_skin;
    bool clickable = desktop_cards() && !game.is_template;
    StyledPanel* card = _make_card(color, clickable);
    // This mark puts the card among cards(), and lets card_of and _touched find it.
    card->set_meta(PATH, QString::fromStdString(game.path));
    card->set_meta(KEY, QString::fromStdString(key));
    std::string path = game.path;
    auto* shelf_card = static_cast<ShelfCard*>(card);
    if (clickable) {
        card->setToolTip("Click to edit the rules.");
        card->set_meta(TapTip::NO_TIP, true);
        shelf_card->on_press = [this, path] {
            if (can_open(path)) emit open_requested(path);
        };
    } else {
        // Here the card itself has no press action, so pointer events may go on to the shelf and a
        // finger can scroll from it.
        card->set_pointer_filter(PointerFilter::PASS);
        Touch::scrolls_by_finger(card);
    }
    auto* rows = static_cast<BoxContainer*>(card->find_child(ROWS));
    _label(rows, game.name, 22, look.panel_text_color, look.pixel_art ? 4 : 0, true)->set_name("Name");
    if (!game.description.empty()) {
        TextLabel* about = _label(rows, "", 14, at_alpha(look.panel_text_color, 0.7), 0, true);
        about->set_name("Description");
        // The limit is set while the label is still empty, so the words are measured once with it
        // in place.
        about->set_most_lines(3);
        about->set_text(game.description);
    }
    QColor facts = look.pixel_art ? lightened(color, 0.45) : at_alpha(color, 0.85);
    _label(rows, facts_of(game), 14, facts, 0, true)->set_name("Facts");

    // A saved game has Play, Delete and Copy link on the desktop, which fit one row. In
    // touch-first builds with editing, Edit and Details join them and make five, in two rows. A
    // template has no Delete and no Copy link.
    auto* buttons = new BoxContainer(true);
    buttons->set_name("Buttons");
    buttons->set_separation(8);
    buttons->set_pointer_filter(PointerFilter::PASS);
    rows->add_child(buttons);
    _card_button(buttons, "▶ Play", look.main_button_color, [this, path](StyledButton*) {
        if (can_open(path)) emit play_requested(path);
    });
    if (!game.is_template && !PlayOnly::on() && PlayOnly::touch_first())
        _card_button(buttons, "✎ Edit", look.second_button_color, [this, path](StyledButton*) {
            if (can_open(path)) emit open_requested(path);
        });
    if (PlayOnly::touch_first()) {
        // Copies the record for the button, since game is a reference into a list that ends with
        // refresh.
        GameLibrary::GameRecord record = game;
        _card_button(buttons, "Details", look.second_button_color,
                     [this, record, color](StyledButton*) { open_details(record, color); });
    }
    if (!game.is_template) {
        StyledButton* del = _card_button(buttons, "Delete", look.second_button_color,
                                         [this, path](StyledButton* b) { _arm_delete(b, path); });
        del->setToolTip("Click twice to delete this game.");
        del->set_meta(TapTip::NO_TIP, true);
        StyledButton* copy = _card_button(buttons, COPY_LINK, look.table_color,
                                          [this, path](StyledButton* b) { copy_link(path, b); });
        copy->setToolTip("Copies a link to this game, to send to someone.");
    }
}

void MyGames::_make_unreadable_card(const GameLibrary::Unlisted& game, const QColor& color) {
    // The error is part of the key, so a file that fails for another reason gets a new card. The
    // leading word keeps these keys apart from those of game cards, which begin with a path.
    std::string key = text::join({"unreadable", game.path, game.error, color_key(color)}, "\x1f");
    if (_reuse(key)) return;
    const TableSkin& look = *_skin;
    StyledPanel* card = _make_card(color, false);
    card->set_meta(PATH, QString::fromStdString(game.path));
    card->set_meta(KEY, QString::fromStdString(key));
    card->set_meta("unreadable", true);
    card->set_pointer_filter(PointerFilter::PASS);
    Touch::scrolls_by_finger(card);
    auto* rows = static_cast<BoxContainer*>(card->find_child(ROWS));
    _label(rows, GameExport::shown_name(game.path), 22, look.panel_text_color, look.pixel_art ? 4 : 0, true)
        ->set_name("Name");
    TextLabel* why =
        _label(rows, game.error, 14, lightened(look.not_ready_color, look.pixel_art ? 0.3 : 0.0), 0, true);
    why->set_name("Description");
    why->set_most_lines(3);
    auto* buttons = new BoxContainer(true);
    buttons->set_name("Buttons");
    buttons->set_separation(8);
    buttons->set_pointer_filter(PointerFilter::PASS);
    rows->add_child(buttons);
    std::string path = game.path;
    // The one thing offered, since a file that can't be read can be neither played nor shared.
    StyledButton* del = _card_button(buttons, "Delete", look.second_button_color,
                                     [this, path](StyledButton* b) { _arm_delete(b, path); });
    del->setToolTip("Click twice to delete this game.");
    del->set_meta(TapTip::NO_TIP, true);
}

// Climbs from a button to the card around it and marks that card, so the next refresh makes it
// anew with its usual captions. A button on the details page has no card above it, and nothing is
// marked.
void MyGames::_touched(Control* inside) {
    for (Control* c = inside; c; c = c->parent_control())
        if (c->has_meta(PATH)) {
            c->set_meta(TOUCHED, true);
            return;
        }
}

// The first press arms the button and the second deletes. The armed state is kept on the button,
// and its card is marked as touched, so a refresh in between replaces both and disarms it.
void MyGames::_arm_delete(StyledButton* button, const std::string& path) {
    if (!button->meta("sure", false).toBool()) {
        _touched(button);
        button->set_meta("sure", true);
        button->set_text(TouchWords::say("Sure? Click again"));
        _dress_card_button(button, SURE_COLOR, button->font_size());
        _keep_row_in_card(button);
        return;
    }
    GameLibrary::delete_game(path);
    refresh();
}

// The question is longer than "Delete" and can push the row past the card's edge. The buttons
// after the armed one then go to a new row below it: Play, Delete and Copy link become Play and
// Delete, with Copy link beneath. The armed button stays where it was, so the second click meets
// it in the same place.
void MyGames::_keep_row_in_card(StyledButton* button) {
    auto* row = dynamic_cast<BoxContainer*>(button->parent_control());
    auto* buttons = row ? dynamic_cast<BoxContainer*>(row->parent_control()) : nullptr;
    auto* rows = buttons ? dynamic_cast<Container*>(buttons->parent_control()) : nullptr;
    // Compares the width the row needs with the inner width that fit_shelf gave the card. A button
    // outside the usual nesting of rows is left alone.
    if (!rows || row->content_minimum().width() <= rows->own_least().width()) return;
    std::vector<Control*> kids = row->children();
    auto after = std::find(kids.begin(), kids.end(), static_cast<Control*>(button));
    // Steps to the button after the armed one. If there is none, a new row would be empty and
    // wouldn't help.
    if (after == kids.end() || ++after == kids.end()) return;
    auto* next = new BoxContainer(false);
    next->set_separation(row->separation());
    next->set_pointer_filter(PointerFilter::PASS);
    buttons->add_child(next);
    std::vector<Control*> rows_now = buttons->children();
    // The new row was added last and belongs right under the old one: with the old row at 0 of
    // two, it arrives at 2 and is moved to 1.
    next->move_to(int(std::find(rows_now.begin(), rows_now.end(), static_cast<Control*>(row)) - rows_now.begin()) + 1);
    for (auto it = after; it != kids.end(); ++it) {
        row->remove_child(*it);
        next->add_child(*it);
    }
}

// Opens the game just to see whether it can be opened, and explains a failure in the link box. The
// callers emit their signal only on true, so the screen isn't left for a game that won't load.
bool MyGames::can_open(const std::string& path) {
    GameLibrary::OpenResult opened = GameLibrary::open_game(path, true);
    if (opened.rules) return true;
    _link_box->show_message("Can't open this game",
                            opened.error.empty() ? std::string(GameLibrary::COULDNT_OPEN) : opened.error);
    return false;
}

// ---- Sharing ----

void MyGames::copy_link(const std::string& path, StyledButton* button) {
    GameLibrary::OpenResult opened = GameLibrary::open_game(path, true);
    if (!opened.rules) {
        // A game that no longer opens says so rather than doing nothing.
        _link_box->show_message("Can't open this game",
                                opened.error.empty() ? std::string(GameLibrary::COULDNT_OPEN) : opened.error);
        return;
    }
    ShareLink::Encoded link = ShareLink::encode(*opened.rules);
    if (link.link.empty()) {
        _link_box->show_message("No link for this one", link.error);
        return;
    }
    if (!LinkBox::copy_text(link.link)) {
        _link_box->show_message("Couldn't copy the link", LinkBox::not_copied("Try Copy link again"));
        return;
    }
    // Comes after the copy has worked, so a link that never reached the clipboard earns nothing.
    std::vector<PaidRow> rows = Collection::earn_shared(*opened.rules);
    // Without a button the copy and the earnings still count; just the pop and the caption are
    // left out.
    if (!button) return;
    MoneyPop::above(this, MoneyPop::screen_rect(button), rows, _skin);
    // Read before dressing, which may set another size, so the button keeps the size of the place
    // it stands in.
    int size = button->font_size();
    bool on_card = button->meta(NARROW, false).toBool();
    auto dress = [this, on_card, size](StyledButton* b, const QColor& color) {
        if (on_card) {
            _dress_card_button(b, color, size);
        } else {
            _skin->dress_button(b, color);
            b->set_font_size(size);
        }
    };
    // Otherwise a refresh in the next moments could keep this card with "Copied" still on it.
    _touched(button);
    button->set_text(COPIED);
    dress(button, _skin->ready_color);
    // A refresh or the closing of the page can free the button before the time is up, and there is
    // then nothing to set back.
    QPointer<StyledButton> keep(button);
    // Real seconds, also while a menu pauses the game.
    tree()->after(COPIED_SECONDS, button, [keep, dress, this] {
        if (!keep) return;
        keep->set_text(COPY_LINK);
        dress(keep, _skin->table_color);
    });
}

// ---- Importing ----

void MyGames::open_import() { _link_box->open_paste(); }

void MyGames::_imported(const std::string& path, const std::string& game_name, bool replaced,
                        const std::string& from) {
    // Copied now, since the pop comes two frames later and the box may have read something else by
    // then.
    std::vector<PaidRow> rows = _link_box->earned();
    refresh();
    // Comes after refresh, which writes the count of games into the note; the other way round the
    // message would be lost at once.
    _one_line_note();
    _note->set_text(replaced ? "Replaced your " + game_name + " with the one from the " + from + "."
                             : "Added " + game_name + " from a " + from + ".");
    _lay_out();
    // The new card has its place only after the layout has run, so the pop waits two frames. If
    // the card is missing or scrolled out of view, the money rises over the screen as a whole.
    QPointer<MyGames> self = this;
    after_frames(2, [self, path, rows] {
        if (!self || rows.empty()) return;
        QRectF shown = MoneyPop::screen_rect(self->_scroll);
        StyledPanel* card = self->card_of(path);
        if (card && card->isVisible() && MoneyPop::screen_rect(card).intersects(shown))
            MoneyPop::above(self, MoneyPop::screen_rect(card), rows, self->_skin);
        else
            MoneyPop::above(self, MoneyPop::screen_rect(self), rows, self->_skin);
    });
}

// ---- The details page ----

void MyGames::open_details(const GameLibrary::GameRecord& game, const QColor& color) {
    // Keeps to one page at a time: _details holds a single overlay, and a second would leave the
    // first without an owner to close it.
    close_details();
    PlaytestLog::write("my games", "Opened " + game.name + "'s page");
    const TableSkin& look = *_skin;
    auto* overlay = new DetailsOverlay();
    overlay->set_name("GameDetails");
    overlay->closes_on_release = true;
    add_child(overlay);
    _details = overlay;
    // The import box's messages stay above the page.
    _link_box->raise_to_top();
    connect(overlay, &DimOverlay::closed, this, [this] { close_details(); });

    auto* page = new StyledPanel();
    page->set_name("Page");
    page->setCursor(Qt::ArrowCursor);
    if (look.pixel_art) {
        PixelBox box = PixelKit::game_box(color, std::max(1, look.pixel_size), SHELF_GAP / 2);
        box.set_content_margins(24, 24, 30, 28);
        page->set_panel(StyleBox::pixel(box));
    } else {
        page->set_panel(look.menu_style(color));
    }
    overlay->add_child(page);
    overlay->page = page;
    auto* rows = new BoxContainer(true);
    rows->set_separation(14);
    rows->set_least_size(QSizeF(DETAILS_WIDTH, 0));
    page->add_child(rows);
    _label(rows, game.name, 34, look.panel_text_color, look.pixel_art ? 5 : 0, true)->set_name("Name");
    if (!game.description.empty()) {
        auto* words = new ScrollBox();
        words->set_name("Words");
        rows->add_child(words);
        TextLabel* about =
            _label(words->content(), game.description, 21, at_alpha(look.panel_text_color, 0.85), 0, true);
        about->set_name("About");
        double width = DETAILS_WIDTH - 80;
        about->set_least_size(QSizeF(width, 0));
        // The height of wrapped words depends on their width, so the width is fixed first and the
        // height measured at it.
        about->set_size(QSizeF(width, about->text_size_at(width).height()));
        double tall = about->text_size_at(width).height();
        words->content()->set_size(QSizeF(width, tall));
        // A short description takes the height it needs. A longer one stops at DETAILS_MOST_WORDS
        // and is scrolled inside.
        words->set_least_size(QSizeF(width, std::min(tall, DETAILS_MOST_WORDS)));
        Touch::scrolls_text(words);
    }
    _label(rows, facts_of(game), 18, look.pixel_art ? lightened(color, 0.45) : at_alpha(color, 0.85), 0, true)
        ->set_name("Facts");
    auto* buttons = new BoxContainer(false);
    buttons->set_name("Buttons");
    buttons->set_separation(14);
    rows->add_child(buttons);
    std::string path = game.path;
    StyledButton* play = shell::button("▶ Play", "Play", look, look.main_button_color, 24);
    buttons->add_child(play);
    connect(play, &Button::pressed, this, [this, path] {
        // The page goes first, so the screen is uncovered before it is left or a message opens.
        // Closing frees this button later, not during its own press.
        close_details();
        if (can_open(path)) emit play_requested(path);
    });
    // Stays null for a template, which has no link to copy; the shares below leave it out.
    StyledButton* copy = nullptr;
    if (!game.is_template) {
        copy = shell::button(COPY_LINK, "CopyLink", look, look.table_color, 18);
        buttons->add_child(copy);
        QPointer<StyledButton> keep(copy);
        connect(copy, &Button::pressed, this, [this, keep, path] {
            if (keep) copy_link(path, keep);
        });
    }
    StyledButton* back = shell::button("‹ Back", "Back", look, look.second_button_color, 22);
    buttons->add_child(back);
    connect(back, &Button::pressed, this, [this] { close_details(); });
    // Play takes twice the share of each other button.
    std::vector<std::pair<StyledButton*, int>> shares{{play, 2}, {copy, 1}, {back, 1}};
    int parts = 0;
    for (auto& [b, share] : shares)
        if (b) parts += share;
    // The width without the gaps: three buttons have two gaps of 14, so 28 goes off. If 600 were
    // left, Play would get 600 * 2 / 4 = 300 and the others 150 each; without Copy link there are
    // three parts, and it would be 400 and 200.
    double room = DETAILS_WIDTH - buttons->separation() * double((copy ? 3 : 2) - 1);
    for (auto& [b, share] : shares)
        if (b) b->set_custom_minimum_size(QSizeF(std::floor(room * share / parts), 72));

    // Layouts still waiting are done now, or the page would take its size from contents that
    // aren't arranged yet.
    Container::sort_pending();
    page->set_size(page->least_size());
    shell::centre_in_parent(page);
    // Tied to the page, so the connection ends with it and a later resize can't reach a freed
    // page.
    connect(overlay, &Control::resized, page, [page] { shell::centre_in_parent(page); });
    emit covered(true);
    if (look.moves()) Motion::fade_in(overlay, 0.15);
}

// Does nothing without an open page, so refresh and the buttons may call it freely, and
// covered(false) goes out just once for each covered(true).
void MyGames::close_details() {
    if (!_details) return;
    Control* page = _details;
    // Cleared before the rest, so a call that comes back here while the page is being removed ends
    // at once.
    _details = nullptr;
    remove_child(page);
    // Freed later, because the overlay's own signal or a button on the page may be what called
    // this.
    page->queue_free();
    emit covered(false);
}

bool MyGames::unhandled_key(QKeyEvent* event) {
    // Keys other than Escape, and Escape while the screen is hidden, are left for others. Escape
    // goes one step at a time: it closes an open page first, and a further press asks for the
    // menu.
    if (!shell::is_escape(event) || !is_visible_in_tree()) return false;
    if (_details)
        close_details();
    else
        emit menu_requested();
    return true;
}

}  // namespace velloran
