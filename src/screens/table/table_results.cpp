// The hand's result and what it earned: payouts through the ledger, the
// feed's money and trophy lines, the trophies' ring, the headline and notes,
// the result sound and the result shown in the middle of the table.
#include <QFontMetricsF>

#include <algorithm>

#include "base/play_only.h"
#include "engine/blocks/game_end_blocks.h"
#include "engine/blocks/scoring_more_blocks.h"
#include "engine/text_util.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/cafe/trophies.h"
#include "kit/look/table_skin.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/rich_text.h"
#include "records/collection.h"
#include "screens/table/feed.h"
#include "screens/table/table_screen.h"

namespace velloran {

namespace {

// Settles a finished hand and puts it into words. _earn_trick counts paid tricks while the hand
// runs, and _announce_hand_result pays out the rest before it builds a headline, notes and a list
// of winners from the game. An empty winners list means a tie, which picks the sound and hides the
// faces. _show_result gets all of this and writes it twice, once with tags for the label and once
// as plain lines for _say. _build_result has to run first, because _show_result uses the faces row
// and the label without checking them.
const char* MINUS = "\u2212";

// Goes through QString so that accented letters in names are raised too; a byte by byte toupper
// would miss them in UTF-8.
std::string upper(const std::string& s) { return QString::fromStdString(s).toUpper().toStdString(); }

// Gives the #rrggbb form that the colour tags below take, so any transparency in the skin's colour
// is dropped.
std::string hex(const QColor& c) { return c.name(QColor::HexRgb).toStdString(); }

}  // namespace

// Needs _status_panel to exist. The stack and the faces row both start hidden; _show_result later
// sets the visibility of the faces row but not that of the stack.
void TableScreen::_build_result() {
    _result_stack = new BoxContainer(true);
    _result_stack->set_name("ResultStack");
    _result_stack->set_separation(4);
    _result_stack->set_pointer_filter(PointerFilter::IGNORE);
    _result_stack->hide();
    _status_panel->add_child(_result_stack);
    _result_faces = new BoxContainer(false);
    _result_faces->set_name("Faces");
    _result_faces->set_separation(8);
    _result_faces->set_alignment(BoxContainer::Align::CENTER);
    _result_faces->hide();
    _result_stack->add_child(_result_faces);
    _result = new RichText();
    _result->set_name("Result");
    _result->set_wraps(false);
    _result->set_fit_content(true);
    _result->set_alignment(Qt::AlignHCenter);
    _result->set_pointer_filter(PointerFilter::IGNORE);
    Container::set_place(_result, Place::CENTER, Place::FILL);
    _result_stack->add_child(_result);
    _dress_result();
}

// Can run before the label or the skin exists, and then does nothing. A skin without a text font
// falls back to the default font, and one without a heading font uses the text font for bold as
// well.
void TableScreen::_dress_result() {
    if (!_result || !_skin) return;
    QFont f = _skin->text_font.is_none() ? QFont() : _skin->text_font.at(20);
    f.setPixelSize(20);
    _result->set_font(f);
    QFont bold = _skin->font.is_none() ? f : _skin->font.at(20);
    // Weight is set on the copy, so the plain font keeps its own weight.
    bold.setWeight(QFont::Bold);
    _result->set_bold_font(bold);
    _result->set_color(_skin->panel_text_color);
}

// ---- Money ----

void TableScreen::_earn_trick() {
    // _tricks_paid rises only when the ledger reports the trick as paid, so the row built from it
    // at the end of the hand matches what was earned.
    if (mode != PLAY) return;
    if (Collection::earn_trick()) ++_tricks_paid;
}

void TableScreen::_earn_at_hand_end() {
    // Paying happens once per hand: a second call returns here, and the next hand is paid only if
    // the flag has been cleared by then.
    if (_hand_paid) return;
    _hand_paid = true;
    std::vector<PaidRow> rows;
    // Held apart from rows so the sort by amount can't move it: the trick line follows the other
    // money lines, however large it is.
    std::vector<PaidRow> tricks;
    auto add = [&rows](std::vector<PaidRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
    if (mode == PLAY) {
        add(Collection::earn_moments(*_game, YOU));
        add(Collection::earn_given_away(*_game, YOU));
        // Only the tricks the ledger really saved make the row.
        tricks = Collection::tricks_row(_tricks_paid);
    }
    // Under rules that don't play a longer game each hand is a whole game, so this branch runs at
    // the end of every hand there.
    if (!_rules->plays_a_game() || _game->is_game_over()) {
        _game_ended = true;
        if (mode == PLAY) {
            std::vector<int> winners = _rules->plays_a_game() ? _game->game_winners() : _game->hand_winners();
            // Being one of several winners is enough, so a shared win pays too.
            if (std::find(winners.begin(), winners.end(), YOU) != winners.end()) {
                add(Collection::earn_win(_tricks_this_game));
                add(Collection::earn_link_win(ruleset.get(), _tricks_this_game));
            }
        }
        // Outside the check on mode and winners: it is asked for at the end of a game, won or
        // lost, unless PlayOnly is on.
        if (!PlayOnly::on()) add(Collection::earn_built(ruleset.get(), game_path, _tricks_this_game));
    }
    Award award = Collection::award(_rules->game_name);
    add(award.paid);
    // Largest amount first, and equal amounts keep the order they were added in: 5, 20, 5 becomes
    // 20, then the first 5, then the second.
    std::stable_sort(rows.begin(), rows.end(), [](const PaidRow& a, const PaidRow& b) { return a.amount > b.amount; });
    for (const PaidRow& r : rows) _feed->money(Collection::money_line(r));
    for (const PaidRow& r : tricks) _feed->money(Collection::money_line(r));
    for (const std::string& id : award.ids) _feed->say(Trophies::feed_line(id));
    Trophies::ring(award, TROPHY_AFTER_JINGLE);
}

// ---- The announcement ----

std::string TableScreen::_tie_ending(int tied) {
    // Gives the tail of a tie sentence. Callers add the full stop, so each tail brings its own
    // leading comma or space and no stop. Three tied seats under ALL give ", and all 3 win it";
    // one replay under PLAY_ON gives " after playing 1 more hand, so nobody wins it".
    switch (_game->tie_rule()) {
    case TiesBlock::NOBODY: return ", so nobody wins it";
    case TiesBlock::ALL: return tied == 2 ? ", and both win it" : text::format(", and all %d win it", tied);
    case TiesBlock::PLAY_ON: {
        int r = _game->tie_replays();
        return text::format(" after playing %d more hand%s, so nobody wins it", r, r == 1 ? "" : "s");
    }
    default: return "";
    }
}

// Pays first, then sets the action button, gathers the notes, decides headline and winners, and
// ends with the sound and the display. The notes appear in the order they are pushed here.
void TableScreen::_announce_hand_result() {
    _earn_at_hand_end();
    bool longer = _rules->plays_a_game();
    bool over = longer && _game->is_game_over();
    // Word 0 is for a longer game that still goes on; a finished game and a single-hand ruleset
    // both take word 1.
    _deal_button->set_text(longer && !over ? ACTION_WORDS()[0] : ACTION_WORDS()[1]);
    _show_action_button(true);
    _clear_choice_row();

    std::vector<std::string> notes;
    int stuck = _game->stuck_seat();
    if (stuck != -1) notes.push_back(_name(stuck) + " couldn't play any card, so the hand ended early.");
    SweepResult sweep = _game->sweep_result();
    if (sweep.present && sweep.seat >= 0) {
        std::string amount = text::format("%d %s%s", sweep.amount, _rules->counts_points() ? "point" : "trick",
                                          sweep.amount == 1 ? "" : "s");
        std::vector<int> team = _game->teammates(sweep.seat);
        std::string who = _names(team);
        bool with_you = std::find(team.begin(), team.end(), YOU) != team.end();
        // The sweep either costs the sweeper or pays everyone else. With THEY_LOSE, 26 points and
        // you alone as the sweeper, the note ends "took all 26 points: you score −26."; the sign
        // is written in front, so amount itself is expected to be positive.
        if (sweep.payout == SweepBlock::THEY_LOSE) {
            std::string scorer;
            if (team.size() == 1)
                scorer = sweep.seat == YOU ? "you score" : _in_sentence(sweep.seat) + " scores";
            else
                scorer = with_you ? "your team scores" : "they score";
            notes.push_back(text::format("%s took all %s: %s %s%d.", who.c_str(), amount.c_str(), scorer.c_str(), MINUS,
                                         sweep.amount));
        } else {
            notes.push_back(text::format("%s took all %s: everyone else gets %d.", who.c_str(), amount.c_str(),
                                         sweep.amount));
        }
    }
    std::vector<std::string> exact;
    for (int s = 0; s < _game->state.seat_count; ++s) {
        int b = _game->bonus(s);
        // The stuck seat already has its own note and is left out here, whatever its bonus.
        if (b == 0 || s == stuck) continue;
        exact.push_back(text::format("%s +%d", exact.empty() ? _name(s).c_str() : _in_sentence(s).c_str(), b));
    }
    if (!exact.empty()) notes.push_back("Exact predictions: " + text::join(exact, ", ") + ".");

    bool race = longer && _rules->track_race();
    // Chosen once, so the top seats, the tie notes and the score lines all read the same measure:
    // track position in a race, running total in a longer game, else this hand's score.
    std::function<int(int)> standing;
    if (race)
        standing = [this](int s) { return _game->position(s); };
    else if (longer)
        standing = [this](int s) { return _game->total(s); };
    else
        standing = [this](int s) { return _game->hand_score(s); };
    // Joins two seats as "A & B" and three as "A, B & C".
    auto side_names = [this](const std::vector<int>& seats) {
        std::string out;
        for (size_t i = 0; i < seats.size(); ++i) {
            if (i > 0) out += i + 1 == seats.size() ? " & " : ", ";
            out += _name(seats[i]);
        }
        return out;
    };
    auto standing_text = [&](int value) {
        return race ? text::format("%d space%s", value, value == 1 ? "" : "s") : std::to_string(value);
    };
    std::vector<int> top = _game->best_seats(standing, _game->game_fewest());
    std::string headline;
    // Stays empty in both tie branches, which is how the sound and _show_result recognise a tie.
    std::vector<int> winners;
    if (over) {
        // Several seats at the top are no tie when they belong to one team; that team wins
        // together.
        if (_game->one_team(top)) {
            headline = upper(side_names(top)) + " WON THE GAME!";
            winners = top;
        } else {
            headline = "IT'S A TIE";
            notes.push_back(text::format("%s tie at the top with %s%s.", _names(top).c_str(),
                                         standing_text(top.empty() ? 0 : standing(top.front())).c_str(),
                                         _tie_ending(int(top.size())).c_str()));
        }
    } else {
        // A negative winner means the hand is tied.
        int winner = _game->hand_winner();
        auto hand_score = [this](int s) { return _game->hand_score(s); };
        if (winner < 0) {
            headline = "IT'S A TIE";
            std::vector<int> tied = _game->best_seats(hand_score);
            int score = tied.empty() ? 0 : _game->hand_score(tied.front());
            std::string amount = text::format("%d %s%s", score, _rules->counts_points() ? "point" : "trick",
                                              score == 1 ? "" : "s");
            // The tie ending tells how a tied game is settled, so it is added only when this hand
            // is the whole game.
            notes.push_back(text::format("%s tie for the hand with %s each%s.", _names(tied).c_str(), amount.c_str(),
                                         longer ? "" : _tie_ending(int(tied.size())).c_str()));
        } else {
            std::vector<int> team = _game->teammates(winner);
            int score = _game->hand_score(winner);
            std::string amount;
            // A score of 12 reads "+12" when the goal is most points; otherwise a score of 1
            // counted in tricks reads "WITH 1 TRICK".
            if (_rules->goal() == Ruleset::MOST_POINTS)
                amount = text::format("+%d", score);
            else
                amount = "WITH " + upper(text::format("%d %s%s", score, _rules->counts_points() ? "point" : "trick",
                                                      score == 1 ? "" : "s"));
            headline = upper(side_names(team)) + " WON" + (winner == _game->alone_seat() ? " ALONE" : "") + " " + amount;
            winners = team;
        }
        // The end was reached but the game isn't over, so the top is tied and another hand
        // decides. The count names the coming replay: none played and two allowed gives "replay 1
        // of 2".
        if (longer && _game->game_reached(standing)) {
            notes.push_back(text::format("%s tie at the top with %s: play another hand (replay %d of %d).",
                                         _names(top).c_str(), standing_text(top.empty() ? 0 : standing(top.front())).c_str(),
                                         _game->tie_replays() + 1, _game->most_tie_replays()));
        }
    }
    // The sound.
    bool you_won = std::find(winners.begin(), winners.end(), YOU) != winners.end();
    // Combines with the prefix into names such as game_won, hand_lost or hand_tie.
    std::string outcome = winners.empty() ? "tie" : you_won ? "won" : "lost";
    _sound(std::string(over ? "game_" : "hand_") + outcome);
    _show_result(headline, notes, standing, longer, race, winners);
}

void TableScreen::_show_result(const std::string& headline, const std::vector<std::string>& notes,
                               const std::function<int(int)>& score_of, bool totals, bool race,
                               const std::vector<int>& winners) {
    // 1. The winners' faces.
    for (Control* k : std::vector<Control*>(_result_faces->children())) {
        // Hidden at once because queue_free deletes later, and until then the old faces would sit
        // beside the new ones. The loop walks a copy of the child list.
        k->hide();
        k->queue_free();
    }
    for (int w : winners) _result_faces->add_child(_face_view(w, true));
    _result_faces->setVisible(!winners.empty());
    // 2. Sides.
    int n = _game->state.seat_count;
    std::vector<std::vector<int>> sides;
    // Marks seats that already have a line, so each seat is shown exactly once.
    std::vector<bool> placed(size_t(n), false);
    for (int s = 0; s < n; ++s) {
        if (placed[size_t(s)]) continue;
        std::vector<int> side = _game->teammates(s);
        // Teammates share a line only while one number is true for all of them. Partners on 12 and
        // 12 get one line; on 12 and 9 they are split, as they are for totals when the lone seat
        // rotates.
        bool alone = totals && _game->alone_rotates();
        for (int m : side)
            if (score_of(m) != score_of(s)) alone = true;
        if (alone) side = {s};
        std::vector<int> kept;
        for (int m : side)
            if (m >= 0 && m < n && !placed[size_t(m)]) kept.push_back(m);
        // Makes sure the side holds at least its own seat even if teammates gives an empty list,
        // since number reads side.front().
        if (std::find(kept.begin(), kept.end(), s) == kept.end()) kept.insert(kept.begin(), s);
        for (int m : kept) placed[size_t(m)] = true;
        sides.push_back(kept);
    }
    // Puts your side first for the "vs" below; the other sides keep their seat order.
    std::stable_partition(sides.begin(), sides.end(), [](const std::vector<int>& side) {
        return std::find(side.begin(), side.end(), YOU) != side.end();
    });
    auto number = [&](const std::vector<int>& side) {
        int v = score_of(side.front());
        return race ? text::format("%d space%s", v, v == 1 ? "" : "s") : std::to_string(v);
    };
    auto side_names = [this](const std::vector<int>& seats) {
        std::string out;
        for (size_t i = 0; i < seats.size(); ++i) {
            if (i > 0) out += i + 1 == seats.size() ? " & " : ", ";
            out += _name(seats[i]);
        }
        return out;
    };
    // 4. Score lines: plain and marked.
    std::vector<std::string> plain, marked;
    std::string ready = hex(_skin->ready_color), not_ready = hex(_skin->not_ready_color),
                you = hex(_skin->player_color);
    // Opponents who sit alone share one line. With four single seats, your line ends in "vs" and
    // the next reads "A 9 · B 7 · C 4".
    std::vector<std::string> lone_plain, lone_marked;
    for (const auto& side : sides) {
        bool yours = std::find(side.begin(), side.end(), YOU) != side.end();
        std::string names = side_names(side);
        std::string num = number(side);
        // Names are escaped so that a bracket in one isn't read as a tag; the plain lines keep
        // them as they are.
        std::string shown_names = yours ? "[color=" + you + "]" + escape_bbcode(names) + "[/color]" : escape_bbcode(names);
        std::string shown_num = "[font_size=24][color=" + (yours ? ready : not_ready) + "]" + num + "[/color][/font_size]";
        if (yours || side.size() > 1) {
            plain.push_back(names + " " + num);
            marked.push_back(shown_names + " " + shown_num);
        } else {
            lone_plain.push_back(names + " " + num);
            lone_marked.push_back(shown_names + " " + shown_num);
        }
    }
    if (!lone_plain.empty()) {
        plain.push_back(text::join(lone_plain, " · "));
        marked.push_back(text::join(lone_marked, " · "));
    }
    if (plain.size() > 1) {
        plain.front() += " vs";
        marked.front() += " vs";
    }
    // 5. The words, said.
    std::vector<std::string> lines{headline};
    lines.insert(lines.end(), notes.begin(), notes.end());
    lines.insert(lines.end(), plain.begin(), plain.end());
    // The untagged twin of the label: headline, notes, then scores, one to a line.
    _result_words = text::join(lines, "\n");
    // 6. The label.
    std::string shown = "[b][font_size=34]" + escape_bbcode(headline) + "[/font_size][/b]";
    // Notes are escaped here, but the marked lines are not: their names already were, and escaping
    // again would print the tags.
    for (const auto& note : notes) shown += "\n" + escape_bbcode(note);
    for (const auto& line : marked) shown += "\n" + line;
    _result->set_bbcode(shown);
    _say(_result_words);
}

}  // namespace velloran
