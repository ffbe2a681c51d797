// The laid-out table scene: the named controls the table's code fills and
// dresses (the room, the café picture, the felt, the rows of cards, the
// message panel, the seat panels, the button column, the info card and the
// rulebook panel).
#include "kit/look/cafe_backdrop.h"
#include "kit/cards/card_view.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/look/room_dressing.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "screens/table/table_screen.h"

namespace velloran {

// Runs once, from the constructor, before there is a game, so it makes only structure, names and
// fixed sizes. Children added later are drawn over earlier ones, so the order of the add_child
// calls is also the order of depth. The menu button, the choice row and the feed join later, in
// _setup_and_deal.
void TableScreen::_build_scene() {
    add_cafe_backdrop(this, _room, _cafe);
    _table_edge = new ColorBox(Qt::black);
    _table_edge->set_name("TableEdge");
    // The edge and the felt are only background; ignoring the pointer keeps them from taking
    // hovers and clicks meant for other controls.
    _table_edge->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_table_edge);
    _felt = new ColorBox(Qt::darkGreen);
    _felt->set_name("Felt");
    _felt->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_felt);

    // The rows, top to bottom.
    _layout = new BoxContainer(true);
    _layout->set_name("Layout");
    _layout->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_layout);
    _ai_hand = new BoxContainer(false);
    _ai_hand->set_name("AIHand");
    _ai_hand->set_alignment(BoxContainer::Align::CENTER);
    _ai_hand->set_pointer_filter(PointerFilter::IGNORE);
    _layout->add_child(_ai_hand);
    // Gets no children here: as a row of the layout it holds room between the computer's hand and
    // the middle.
    _trick_room = new Control();
    _trick_room->set_name("TrickRoom");
    _trick_room->set_pointer_filter(PointerFilter::IGNORE);
    _layout->add_child(_trick_room);
    _middle = new MarginContainer();
    _middle->set_name("Middle");
    _middle->set_pointer_filter(PointerFilter::IGNORE);
    // The middle is the row told to expand, so it takes the height the others leave and the
    // player's hand stays at the bottom.
    Container::set_expand(_middle, true, true);
    _layout->add_child(_middle);
    _middle_stack = new BoxContainer(true);
    _middle_stack->set_name("MiddleStack");
    _middle_stack->set_alignment(BoxContainer::Align::CENTER);
    _middle_stack->set_pointer_filter(PointerFilter::PASS);
    _middle->add_child(_middle_stack);
    // One line, or two where the open rulebook leaves too little room for one.
    _trick_area = new FlowContainer();
    _trick_area->set_name("TrickArea");
    _trick_area->set_separation(16, TRICK_LINE_GAP);
    _trick_area->set_pointer_filter(PointerFilter::IGNORE);
    // A card's height plus 20 is kept even with no card on the table, so the message below doesn't
    // jump up when a trick is cleared. The width of 0 sets no lower limit.
    _trick_area->set_least_size(QSizeF(0, CardView::CARD_SIZE.height() + 20));
    Container::set_place(_trick_area, Place::CENTER, Place::FILL);
    _middle_stack->add_child(_trick_area);
    _status_panel = new StyledPanel();
    _status_panel->set_name("StatusPanel");
    _status_panel->set_pointer_filter(PointerFilter::IGNORE);
    Container::set_place(_status_panel, Place::CENTER, Place::FILL);
    _middle_stack->add_child(_status_panel);
    _status = new TextLabel("");
    _status->set_name("Status");
    _status->set_alignment(Qt::AlignCenter);
    // QFont is a value, so the new size counts only once the font is set back on the label.
    QFont sf = _status->label_font();
    sf.setPixelSize(20);
    _status->set_font(sf);
    _status_panel->add_child(_status);
    _player_hand = new BoxContainer(false);
    _player_hand->set_name("PlayerHand");
    _player_hand->set_pointer_filter(PointerFilter::PASS);
    // A fanned hand: each card lies partly over its neighbour on purpose.
    _player_hand->set_meta("overlapping", true);
    Container::set_place(_player_hand, Place::CENTER, Place::END);
    _layout->add_child(_player_hand);
    // Sorting a container places its children anew and would undo any shift made by hand. The hand
    // row, the trick row and the choice row are therefore adjusted after each sort, on this
    // signal.
    connect(_layout, &Container::sorted, this, [this] { _place_hand_row(); });
    connect(_middle_stack, &Container::sorted, this, [this] {
        _shift_trick_row();
        _shift_choice_row();
    });

    // The seat panels.
    _player_panel = new StyledPanel();
    _player_panel->set_name("PlayerPanel");
    _player_panel->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_player_panel);
    _player_label = new TextLabel("You");
    _player_label->set_name("PlayerLabel");
    // This one font serves both seat labels, so they read at the same size.
    QFont lf = _player_label->label_font();
    lf.setPixelSize(16);
    _player_label->set_font(lf);
    _player_panel->add_child(_player_label);
    // Sized before the resized handler at the end of this method is connected, so this call
    // doesn't yet place the panel by the screen's bottom edge.
    _player_panel->set_size(QSizeF(SEAT_WIDTH, 60));
    _ai_panel = new StyledPanel();
    _ai_panel->set_name("AIPanel");
    _ai_panel->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_ai_panel);
    _ai_label = new TextLabel("Computer");
    _ai_label->set_name("AILabel");
    _ai_label->set_font(lf);
    _ai_panel->add_child(_ai_label);
    _ai_panel->set_size(QSizeF(SEAT_WIDTH, 60));

    // The button column at the right, beside the hand.
    _buttons = new BoxContainer(true);
    _buttons->set_name("Buttons");
    _buttons->set_separation(8);
    // The buttons gather at the lower end of the column, and one added later, like the menu
    // button, goes below those already there.
    _buttons->set_alignment(BoxContainer::Align::END);
    _buttons->set_pointer_filter(PointerFilter::PASS);
    add_child(_buttons);
    _button_width = new Control();
    _button_width->set_name("ButtonWidth");
    _button_width->set_pointer_filter(PointerFilter::IGNORE);
    _buttons->add_child(_button_width);
    _deal_button = new StyledButton("Next Hand");
    _deal_button->set_name("DealButton");
    // Without focus a click leaves the keyboard where it was, and Space or Enter can't press the
    // button a second time.
    _deal_button->setFocusPolicy(Qt::NoFocus);
    _buttons->add_child(_deal_button);
    _rulebook_button = new StyledButton("Rulebook");
    _rulebook_button->set_name("RulebookButton");
    _rulebook_button->setFocusPolicy(Qt::NoFocus);
    _buttons->add_child(_rulebook_button);
    _edit_button = new StyledButton("Edit rules");
    _edit_button->set_name("EditRulesButton");
    _edit_button->setFocusPolicy(Qt::NoFocus);
    _buttons->add_child(_edit_button);

    // The info card in the top right corner.
    _info = new InfoCard();
    _info->set_name("GameInfoPanel");
    add_child(_info);
    // Both signals only queue a layout, so when the card is fitted and resized in one frame the
    // table is still laid out once, at the frame's end.
    connect(_info, &InfoCard::fitted, this, [this] { _queue_layout(); });
    connect(_info, &Control::resized, this, [this] { _queue_layout(); });

    // The rulebook panel.
    _rulebook_panel = new StyledPanel();
    _rulebook_panel->set_name("RulebookPanel");
    _rulebook_panel->hide();
    add_child(_rulebook_panel);
    auto* stack = new BoxContainer(true);
    stack->set_name("Stack");
    stack->set_separation(8);
    _rulebook_panel->add_child(stack);
    _rulebook_heading = new TextLabel("Rulebook");
    _rulebook_heading->set_name("Heading");
    stack->add_child(_rulebook_heading);
    _rulebook_label = new RichText();
    _rulebook_label->set_name("Text");
    // The text takes all the room under the heading, however tall the panel is made.
    Container::set_expand(_rulebook_label, true, true);
    stack->add_child(_rulebook_label);

    // The layer of the flying copies, above everything but the mascot.
    _flight_layer = new Control();
    _flight_layer->set_name("Flights");
    _flight_layer->set_pointer_filter(PointerFilter::IGNORE);
    add_child(_flight_layer);

    // Controls tied to an edge that grow away from it.
    connect(_player_panel, &Control::resized, this, [this] {
        // Keeps the bottom edge 24 above the screen's. On a screen 720 high, a panel of 60 lies at
        // y 636; grown to 90 it moves to 606, and both end at 696. The x is left alone.
        _player_panel->set_position({_player_panel->position().x(), size().height() - 24 - _player_panel->size().height()});
    });
    connect(_buttons, &Control::resized, this, [this] {
        // Held at two edges: on a screen 1280 wide, a column of 180 lies at x 1076 and one of 200
        // at 1056, both ending at 1256.
        _buttons->set_position({size().width() - 24 - _buttons->size().width(), size().height() - 24 - _buttons->size().height()});
    });
    // The two handlers above answer only to a control's own change of size; a change of the
    // screen's size goes through _on_resized.
    connect(this, &Control::resized, this, [this] { _on_resized(); });
}

}  // namespace velloran
