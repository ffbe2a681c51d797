#pragma once
// The café table: the screen on which one ruleset is played (PLAY) or
// playtested (PLAYTEST) by the player, seat 0, against computer seats. It
// deals, asks the engine what it waits for again and again, offers the
// player controls for every kind of choice, paces the computer seats, tells
// the game in its status message and feed, flies the cards, shows each
// hand's result, pays what the hand earned and, in a playtest, asks the
// creator what should happen where the rules say nothing.
//
// The table never moves a card control itself: every change is followed by
// a redraw that empties the rows and fills them from the engine; one frame
// later the differences fly as lifeless copies on a layer of their own.
//
// Every wait is a coroutine on the scene tree's pausable timers. A deal
// counter makes stale waits give up; a table freed mid-wait ends its waits
// without effect.
#include <QImage>
#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/card.h"
#include "engine/choice.h"
#include "engine/game_event.h"
#include "engine/rule_block.h"
#include "engine/ruleset.h"
#include "engine/trick_game.h"
#include "platform/control.h"
#include "platform/task.h"
#include "screens/table/info_card.h"
#include "screens/table/table_helpers.h"
#include "screens/table/table_layout.h"

class QGraphicsSceneHoverEvent;

namespace velloran {

struct StampRecord;

class BoardView;
class BoxContainer;
class FlowContainer;
class Button;
class CafePicture;
class CardView;
class ColorBox;
class Feed;
class PictureBox;
class RichText;
class StyledButton;
class StyledPanel;
class TableSkin;
class TextLabel;
class TrackView;
class Tween;

class TableScreen : public Control {
    Q_OBJECT
public:
    enum Mode : int { PLAYTEST = 0, PLAY = 1 };

    static constexpr int YOU = 0;
    static constexpr int COMPUTER = 1;
    static const std::vector<std::string>& ACTION_WORDS();  // "Next Hand", "Play Again"
    static constexpr const char* NOBODY_TAKES_IT = "Nothing decides this trick, so nobody takes it.";
    static constexpr double TROPHY_AFTER_JINGLE = 2.2;
    // Layout
    static constexpr double SEAT_CARD_SCALE = 0.5;
    static constexpr double SEAT_WIDTH = 200.0;
    static constexpr double SEAT_MAX_WIDTH = 256.0;
    static constexpr double SEAT_FAN_WIDTH = 200.0;
    static constexpr double MESSAGE_CLEARANCE = 10.0;
    static constexpr double MESSAGE_LEAST_ROOM = 240.0;
    // The smallest the raised top row is drawn beside the open book on the short screen.
    static constexpr double LEAST_RAISED_SCALE = 0.5;
    // Between the two lines of a trick row beside the open rulebook.
    static constexpr double TRICK_LINE_GAP = 4.0;
    // Hand fan
    static constexpr double HAND_WIDTH = 760.0;
    static constexpr double HAND_FAN_SPREAD = 36.0;
    static constexpr double HAND_FAN_SPREAD_PACKED = 22.0;
    static constexpr double HAND_SCALE_SMALL = 1.0;
    static constexpr double HAND_SCALE_BIG = 0.85;
    static constexpr double FAN_OVERLAP = 0.42;
    static constexpr double HAND_CLEARANCE = 12.0;
    // Card motion
    static constexpr double FLIGHT_SECONDS = 0.28;
    static constexpr double REST_SECONDS = 0.12;
    static constexpr double SWEPT_SCALE = 0.3;
    static constexpr double ARC_HEIGHT = 18.0;
    // Most time a frame spends drawing pictures (or making card controls) ahead, once it has made one.
    static constexpr double AHEAD_SECONDS = 0.001;
    // Cards in flight that still leave a frame room for one picture drawn ahead.
    static constexpr int FEW_IN_FLIGHT = 4;
    // Dressing
    static constexpr double GLOW_SECONDS = 1.4;
    static constexpr QPointF TOP_LEFT{24, 24};
    // Playmat
    static constexpr double MAT_SLIDE_SECONDS = 0.3;
    static constexpr double MAT_UNROLL_SECONDS = 0.6;
    // Frames a trick's end waits for its cards at most.
    static constexpr int LANDING_FRAMES = 240;

    // Whether the rulebook panel is open; one table hands it to the next.
    static inline bool rulebook_open = false;
    static inline bool mats_roll_in = true;
    // The mascot and the rulebook the table gets (the real ones when unset).
    static std::function<std::unique_ptr<TableMascot>()> make_mascot;
    static std::function<std::unique_ptr<TableBook>()> make_rulebook;
    // When set, each redraw and each animation pass adds its seconds here
    // (the frames benchmark reads them); the game itself never sets it.
    struct Timings {
        std::vector<double> redraws;
        std::vector<double> passes;
        // For each pass, how many redraws had been made when it began (the
        // redraws since the pass before share it).
        std::vector<size_t> redraws_before_pass;
    };
    static inline Timings* timings_for_checks = nullptr;
    // Off: no card control is made ahead, each is made when a row wants it (for comparisons).
    static inline bool makes_cards_ahead = true;
    // Off: every flight's picture is drawn when it takes off (for comparisons).
    static inline bool draws_pictures_ahead = true;
    // Desk props under a point of the screen, and a click on one (the desk's
    // own hit test and click dispatch); unset: no desk things.
    static std::function<Control*(QPointF screen_point, Control* table, const TableSkin& look)> desk_thing_at;
    static std::function<bool(Control* thing, const TableSkin& look, QPointF screen_point)> desk_click;

    // ---- Set before the screen enters the tree ----
    std::shared_ptr<Ruleset> ruleset;
    double pause_seconds = 0.8;
    bool show_edit_button = false;
    bool show_menu_button = false;
    bool asks_creator = false;
    bool mat_arrives = false;
    double mat_delay = 0.0;
    Mode mode = PLAYTEST;
    std::string game_path;
    std::string cafe_area = "table";

    TableScreen();
    ~TableScreen() override;

    const std::shared_ptr<const TableSkin>& skin() const { return _skin; }
    void set_skin(std::shared_ptr<const TableSkin> skin);

    TrickGame* game() const { return _game.get(); }
    Feed* feed() const { return _feed; }

    void restart_game();
    bool is_settled() const;
    bool awaits_you() const;
    bool awaits_your_card() const;
    bool is_busy() const { return _busy; }

    // Where the table's controls may stand on a screen of a size, whatever
    // the seats and however far they grow: the desk keeps its things clear.
    // A seat takes three lines, or as many as a seat of the table in the
    // tree shows now (a prediction game's totals wrap to four).
    static std::vector<QRectF> control_room(QSizeF screen);
    // The same with the tallest seat box that tall.
    static std::vector<QRectF> control_room(QSizeF screen, double tallest);
    // The tallest seat box (panel and fan) the table shows; 0 for none.
    double tallest_seat() const;

    // The menu button of every place (the café places and My Games use it too).
    static void dress_menu_button(StyledButton* button, const TableSkin& look);
    // One frame later: the widest of the words as captions of main buttons of the look.
    static Task<double> widest_button(Control* host, std::shared_ptr<const TableSkin> look,
                                      std::vector<std::string> words);
    static QImage _menu_icon(const QColor& ink, const QColor& edge, int outline);

    void show_rulebook(bool on);
    std::string rulebook_text() const;

    // The names of the last 100 sounds asked for, oldest first.
    const std::deque<std::string>& sounds_asked() const { return _sounds_asked; }
    // The status message now.
    std::string status_text() const;
    // The result's plain words ("" when none was shown at this deal).
    const std::string& result_words() const { return _result_words; }
    bool result_showing() const;
    StyledButton* action_button() const { return _deal_button; }
    StyledButton* menu_button() const { return _menu_button; }
    FlowContainer* choice_row() const { return _choice_row; }
    // The answers offered, in order; a long run of numbers may show only
    // some of them at once, between the two arrows that bring the others.
    std::vector<StyledButton*> choice_buttons() const;
    StyledButton* choice_earlier() const { return _choice_earlier; }
    StyledButton* choice_later() const { return _choice_later; }
    // The player's hand cards as shown, left to right.
    std::vector<CardView*> hand_views() const;
    // The cards of the trick row as shown, left to right.
    std::vector<CardView*> trick_views() const;
    InfoCard* info_card() const { return _info; }
    TableMascot* mascot() const { return _vad.get(); }
    int deal_number() const { return _deal_number; }
    int hands_dealt() const { return _hands_dealt; }
    int tricks_this_game() const { return _tricks_this_game; }
    bool laying_mat() const { return _laying_mat; }
    BoardView* board() const { return _board; }
    TrackView* track() const { return _track; }
    const std::map<int, SeatView>& seat_views() const { return _seat_views; }
    int flights_in_air() const { return int(_in_flight.size()); }
    // Waits still suspended (checks of freeing and restarting).
    size_t waits_running() const { return _tasks.running_count(); }

    // ---- Geometry rules of the hand row and trick row (checks read them) ----
    double _hand_scale(int count) const;
    double _fan_angle(int index, int count) const;
    double _hand_lean(int count) const;
    double _hand_width(int count) const;
    int _hand_spacing(int count) const;
    double _hand_row_width(int count) const;
    QPointF _fan_place(int index, int count) const;
    double _lift_slot_height(int index, int count) const;
    double _hand_row_height(int count);
    int _seat_order(int seat) const;
    static double _card_noise(const Card& card, int place);
    double _tilt_of(const Card& card, int place) const;
    static double deal_step(int new_cards);
    // The width a message is wrapped at ("" width 0: not wrapped).
    double message_width() const;
    // Card controls made ahead for the rows, in no scene yet.
    std::vector<CardView*> spare_cards() const;

signals:
    void edit_rules_requested();
    void menu_requested();
    void rule_learned(std::shared_ptr<RuleBlock> block);
    void stamp_fired(CardPtr card);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    bool unhandled_key(QKeyEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The table in the tree, whose seats the control room follows.
    static inline QPointer<TableScreen> _in_tree;
    double _seat_room = 0;
    // Lays the desk's things again where the seats grew or shrank.
    void _follow_seat_room();
    friend class TableScreenChecks;

    // One card's resting place on the screen.
    struct Spot {
        CardPtr card;
        QPointer<CardView> view;
        std::string zone;
        int seat = -1;
        QPointF pos;
        double scale = 1;
        double rot = 0;  // radians
        bool face_up = true;
        QPointer<Control> look_alike;
    };
    struct Flight {
        std::vector<QPointer<Control>> ghosts;
        QPointer<Tween> animation;
        int animation_id = 0;
        Spot to;
        std::string lands_with;
        std::string takes_off_with;
        bool took_off = false;
        // Where the front copy is now.
        Spot now;
        // The card it lands on and where that stood at take-off: a box that
        // moves meanwhile takes the landing along.
        QPointer<CardView> lands_on;
        QPointF lands_on_from;
    };

    // ---- Setup and scene (table_screen.cpp, table_scene.cpp) ----
    void _build_scene();
    void _place_fixed();
    Task<void> _setup_and_deal();

    // ---- Turn loop (table_screen.cpp) ----
    std::string _name(int seat) const;
    std::string _names(const std::vector<int>& seats) const;
    std::string _in_sentence(int seat) const;
    void _say(const std::string& words);
    void _log_status_later();
    void _show_phase(int section);
    void _on_deal_pressed(bool start_over = false);
    Task<void> _deal(bool start_over);
    Task<void> _take_turns();
    Task<bool> _beat(int deal, double times = 1.0);
    Task<bool> _hold(int deal, double times);
    Task<bool> _trick_over(std::vector<Play> plays, int deal);
    Task<bool> _after_the_trick(int deal);
    Task<bool> _flights_landed(int deal);
    double _pace(double times) const;
    bool _stale(int deal) const { return deal != _deal_number || !is_inside_tree(); }
    void _show_action_button(bool on);
    void _spawn(Task<void> task);
    std::string _first_lead_line();
    std::string _pass_prompt();
    std::string _set_aside_prompt();
    std::string _place_prompt(const Choice& choice);
    std::string _zone_title(const std::string& zone_id) const;
    bool _zone_face_down(const std::string& zone_id) const;

    // ---- Human choices (table_choices.cpp) ----
    // `numbers_around`: the answers are a run of numbers in order, which a
    // row too long for the room shows a few at a time, first around this one.
    void _offer(const std::vector<std::pair<std::string, QColor>>& buttons,
                const std::function<void(int)>& pressed, std::optional<int> numbers_around = std::nullopt);
    void _clear_choice_row();
    void _offer_pick(const Choice& choice);
    void _update_pick_button();
    void _offer_order(const Choice& choice);
    void _offer_predict(const Choice& choice);
    void _offer_payout(const Choice& choice);
    void _offer_ways(const std::vector<Option>& ways);
    std::optional<Choice> _human_choice(const char* kind) const;
    Task<void> _answer_and_go_on(Answer answer);
    void _on_card_clicked(CardPtr card);
    void _on_way_pressed(Option way);
    std::vector<const Card*> _playable_cards() const;
    std::vector<Option> _ways_of(const Choice& choice, const CardPtr& card) const;
    std::string _predictions_line() const;
    static std::string _pick_word(const std::string& kind);

    // ---- Events and messages (table_events.cpp) ----
    Task<bool> _show_events(std::vector<GameEvent> events);
    void _tell_feed(const GameEvent& event);
    void _explain_your_options();
    Task<void> _watch_stamp(PowerMoment power, int deal);
    std::string _cards_joined(const CardList& cards, const std::string& between) const;

    // ---- Results and earnings (table_results.cpp) ----
    void _earn_trick();
    void _earn_at_hand_end();
    void _announce_hand_result();
    void _show_result(const std::string& headline, const std::vector<std::string>& notes,
                      const std::function<int(int)>& score_of, bool totals, bool race,
                      const std::vector<int>& winners);
    std::string _tie_ending(int tied);
    void _build_result();
    void _dress_result();

    // ---- Layout (table_seats.cpp) ----
    void _build_seats();
    void _on_resized();
    void _queue_layout();
    void _lay_out_table();
    void _pack();
    void _place_seats();
    void _narrow_top_row(const std::vector<SeatView*>& row, std::vector<std::pair<double, double>>& spans, double limit,
                         double edge);
    void _keep_right_seat_clear();
    QRectF _top_right_corner() const;
    double _beside_room(Control* box) const;
    bool _laid_out() const;
    QColor _seat_color(int seat) const;
    void _set_seat_text(SeatView& view, const std::string& text);
    static std::vector<std::string> _wrap(const std::string& text, const std::string& between,
                                          const std::function<bool(const std::string&)>& fits,
                                          const std::function<std::vector<std::string>(const std::string&)>& too_long);
    double _widen_seat(SeatView& view, double wanted);
    void _make_room_for_two_lines();
    void _fit_message();
    QSizeF _message_size(const QFont& font, const std::string& text, double width) const;
    double _message_room() const;
    // The mascot's open bubble on the table (empty while it is closed).
    QRectF _bubble_rect() const;
    // The left and right edges a part of the middle (the trick row, the
    // message) keeps within: clear of the seats, the info card and the open
    // rulebook beside it.
    std::pair<double, double> _middle_span(const Control* part, bool with_info = true, bool with_book = true) const;
    std::pair<double, double> _span_beside(const QRectF& band, bool with_info, bool with_book,
                                           bool with_corners) const;
    // The choice row's lines: within the room its band leaves between the seats and controls.
    void _fit_choice_row();
    void _shift_choice_row();
    void _narrow_choice_buttons();
    // Shows `count` answers from the `first`, the arrows only when some are hidden.
    void _show_choice_window(int first, int count);
    void _page_choice_window(int pages);
    void _fit_middle();
    void _shift_trick_row();
    void _place_box(SeatView& view);
    // The open rulebook stands at the left: the left seat moves to the front
    // of the top row where the row has room for it (its left edge, else -1).
    // On the short screen the row is drawn smaller to make that room.
    // The raised seat's left edge, or -1; the scale a board or track in the
    // corner is drawn at beside the row.
    double _left_seat_front(double* corner_scale = nullptr) const;
    bool _left_seat_up() const;
    // Where a row in the top left corner starts: right of a board or track there.
    double _corner_front(double scale = 1) const;
    std::vector<Control*> _corner_things() const;
    // The scale the raised row is drawn at, in front of it at `front`.
    double _raised_row_scale(double front) const;

    // ---- Rows of cards (table_rows.cpp) ----
    // A card control for the rows: one made ahead of the same face, or a new one.
    CardView* _make_card_view(const CardPtr& card, bool face_up);
    CardView* _new_card_view(const CardPtr& card, bool face_up);
    // What a card control shows of its card: controls of the same key look the same.
    std::string _face_key(const CardPtr& card, bool face_up) const;
    // A back for every card the other seats hold, and a face for every card
    // of the deck, made ahead a few at a time in frames when nothing flies; a
    // control taken is made again.
    void _queue_spare_cards();
    void _make_spare_cards(double seconds);
    Control* _face_view(int seat, bool big = false);
    void _refresh_seats();
    std::pair<double, double> _hand_span() const;
    void _place_hand_row();
    Control* _make_lift_slot(CardView* view, int index, int count);
    // Sizes a hand card's slot and sets its card's fan pose for its place.
    void _fit_lift_slot(Control* slot, CardView* view, int index, int count);
    void _set_pose(CardView* view, double angle, double scale);
    void _straighten(CardView* view, bool straight);
    Control* _make_trick_slot(const CardPtr& card, int played_by, bool led = false);
    std::string _trick_caption(int played_by, bool led) const;
    QPointF _seat_point(int seat) const;
    QPointF _panel_point(int seat) const;
    std::vector<Spot> _card_spots() const;
    QPointF _felt_middle() const;
    QPointF _in_table(const Control* c, QPointF local) const;

    // ---- Card motion (table_motion.cpp) ----
    void _refresh(const std::vector<Play>* shown_plays = nullptr);
    void _empty_row(Control* row);
    // The two-seat computer's face-down cards, left to right, and the size they are drawn at.
    std::vector<CardView*> _computer_row() const;
    double _computer_row_scale() const;
    void _fit_computer_row();
    void _empty_one(Control* child);
    void _hide_arrivals();
    Task<void> _animate_moves(int gen);
    void _fly(const Spot& card_spot, CardView* view, std::vector<Spot> stops, double delay, Control* look = nullptr,
              bool fade = false, const std::string& takes_off_with = "", const std::string& lands_with = "");
    void _place_ghosts(Flight& flight, const Spot& a, const Spot& b, double t, bool fade);
    // How far the card a flight lands on moved since it took off.
    QPointF _landing_drift(const Flight& flight) const;
    void _sweep(const Spot& gone, int sweep_to);
    void _lay_deck_card(const Spot& deck);
    void _free_deck_card();
    void _free_stand_ins();
    void _show_arrivals(const std::vector<Spot>& spots);
    void _resync_spots();
    void _cut_flights();
    Control* _copy_of(CardView* view, bool face_up);
    Control* _picture_of_card(const CardPtr& card, bool face_up);
    // How a card control was shown, as far as its flying copy shows it too.
    struct CardMarks {
        std::optional<QColor> in_play;
        std::optional<QColor> received;
        std::optional<bool> playable;
    };
    // The copy that flies in a card control's stead, in no scene yet.
    CardView* _flight_copy(const CardPtr& card, bool face_up, const StampRecord& stamp, const CardMarks& marks) const;
    // Everything that copy is made of, as a text: its picture's recipe.
    std::string _copy_recipe(const CardPtr& card, bool face_up, const StampRecord& stamp, const CardMarks& marks) const;
    // The copy's picture on the flight layer (kept by its recipe).
    Control* _flight_picture(const CardPtr& card, bool face_up, const StampRecord& stamp, const CardMarks& marks);
    // The pictures the coming flights will want, drawn a few at a time in
    // frames when nothing flies, so no deal or play has to draw them at once.
    void _queue_pictures_ahead();
    void _draw_pictures_ahead();
    Spot _deck_spot() const;
    void _sound(const std::string& name);
    bool _arriving_left() const;
    bool _motion_done() const { return !_motion_pending; }

    // ---- Facts (table_facts.cpp) ----
    InfoCard::Row _trump_fact() const;
    std::vector<InfoCard::Row> _hand_facts() const;
    std::vector<InfoCard::Row> _game_facts() const;
    std::string _where_in_the_game() const;
    std::string _score_text(const std::string& player_name, int seat) const;

    // ---- Dressing and rulebook (table_dressing.cpp) ----
    void _apply_skin();
    void _restyle();
    void _dress_menu_button();
    Task<void> _fit_buttons();
    void _give_face(TextLabel* label, int seat);
    void _add_vad();
    void _send_vad_away();
    std::vector<Control*> _lit_middle() const;
    void _make_rulebook();
    void _on_rulebook_toggled(bool on);
    void _update_rulebook();
    void _render_rulebook();
    void _fit_rulebook();
    void _take_statuses();
    void _build_board();
    void _build_track();
    Control* _desk_thing_at(QPointF point) const;

    // ---- Playmat (table_mat.cpp) ----
    Task<void> _lay_out_mat();
    Task<void> _unroll(PictureBox* mat);

    // ---- Rule gaps (table_gaps.cpp) ----
    void _ask_creator(const Choice& choice);
    void _on_new_rule_pressed(BlockPtr block);
    Task<bool> _show_new_rule(BlockPtr block);
    std::string _gap_text(const RuleGap& gap) const;
    std::string _answer_text(const RuleBlock& block, const RuleGap& gap) const;

    // ---- State ----
    std::shared_ptr<const TableSkin> _skin;
    std::shared_ptr<Ruleset> _rules;  // the table's own copy
    std::unique_ptr<TrickGame> _game;
    bool _entered = false;
    bool _busy = false;
    int _deal_number = 0;
    int _hands_dealt = 0;
    int _tricks_this_game = 0;
    int _tricks_paid = 0;
    bool _game_ended = false;
    bool _hand_paid = false;
    CardList _picked;
    CardPtr _choosing;
    int _phase_shown = -1;
    bool _dealing = false;
    bool _trump_on_deck = false;
    bool _turn_up_moment = false;
    bool _hand_by_suit = false;
    CardPtr _turned_card;
    bool _unplayable = false;
    std::string _result_words;
    std::string _logged_status;
    bool _status_log_queued = false;
    bool _laying_mat = false;

    // Layout
    std::map<int, SeatView> _seat_views;
    SeatView _your_seat;
    SeatView _two_player_seat;
    bool _packed = false;
    bool _packing_known = false;
    bool _layout_queued = false;
    std::string _message_fitted;
    long _message_fitted_room = 0;  // the room the message was last fitted to
    double _message_width = 0;
    double _tallest_hand = 0;
    // The trick row's cards shrink and close up where the middle is narrow.
    double _trick_scale = 1.0;
    int _trick_gap = 16;
    bool _trick_wrapped = false;  // the trick row in two lines beside the open book
    double _trick_shift = 0;  // from the middle, to keep clear of what lies beside it
    double _middle_offset = 0;  // the middle's centre right of the screen's, beside the open rulebook
    bool _refresh_queued = false;

    // Card motion
    std::vector<Spot> _spots;
    std::map<const Card*, Flight> _in_flight;
    int _motion_gen = 0;
    bool _motion_pending = false;
    int _sweep_to = -1;
    bool _settle = false;
    QPointer<Control> _deck_card;
    std::optional<Spot> _deck_card_spot;
    std::deque<std::string> _sounds_asked;
    std::vector<QPointer<Control>> _stand_ins;
    std::deque<std::pair<CardPtr, CardMarks>> _pictures_ahead;
    bool _passes_cards = false;  // a deal of this game began with a pass
    std::multimap<std::string, std::unique_ptr<CardView>> _spare_cards;  // by face key
    std::deque<std::pair<CardPtr, bool>> _spares_ahead;  // card, face up

    // Controls of the scene
    ColorBox* _room = nullptr;
    CafePicture* _cafe = nullptr;
    ColorBox* _table_edge = nullptr;
    ColorBox* _felt = nullptr;
    BoxContainer* _layout = nullptr;
    BoxContainer* _ai_hand = nullptr;
    Control* _trick_room = nullptr;
    Control* _middle = nullptr;
    BoxContainer* _middle_stack = nullptr;
    FlowContainer* _trick_area = nullptr;
    StyledPanel* _status_panel = nullptr;
    TextLabel* _status = nullptr;
    FlowContainer* _choice_row = nullptr;
    double _choice_shift = 0;
    bool _choice_narrow = false;  // this offer's buttons take less room
    bool _choice_numbers = false;  // this offer's answers may show a few at a time
    int _choice_first = 0;         // the first answer shown
    int _choice_count = 0;         // how many answers show; all when the row fits
    int _choice_likeliest = 0;     // the answer the shortened row first shows in its middle
    StyledButton* _choice_earlier = nullptr;
    StyledButton* _choice_later = nullptr;
    double _choice_fit_seen = 0;  // the rows' height the choice row was last fitted to
    StyledButton* _pass_button = nullptr;
    BoxContainer* _player_hand = nullptr;
    StyledPanel* _player_panel = nullptr;
    TextLabel* _player_label = nullptr;
    StyledPanel* _ai_panel = nullptr;
    TextLabel* _ai_label = nullptr;
    BoxContainer* _buttons = nullptr;
    Control* _button_width = nullptr;
    StyledButton* _deal_button = nullptr;
    StyledButton* _rulebook_button = nullptr;
    StyledButton* _edit_button = nullptr;
    StyledButton* _menu_button = nullptr;
    InfoCard* _info = nullptr;
    StyledPanel* _rulebook_panel = nullptr;
    TextLabel* _rulebook_heading = nullptr;
    RichText* _rulebook_label = nullptr;
    Control* _flight_layer = nullptr;
    Feed* _feed = nullptr;
    BoxContainer* _result_stack = nullptr;
    BoxContainer* _result_faces = nullptr;
    RichText* _result = nullptr;
    BoardView* _board = nullptr;
    TrackView* _track = nullptr;
    std::map<int, QPointer<Control>> _faces;

    // Neighbours
    std::unique_ptr<TableMascot> _vad;
    std::unique_ptr<TableBook> _book;
    TableBook::Statuses _last_statuses;

    // Last: frees every wait still suspended before the rest goes.
    TaskScope _tasks;
};

}  // namespace velloran
