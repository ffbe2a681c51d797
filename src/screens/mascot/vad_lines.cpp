/*
 * Holds the mascot's script as constants and hands out finished lines by value, so a caller can
 * change its copy without touching the script. Lines with a gap go through filled, which puts
 * values in for %s and %d; lead_in and reaction look a line up by setting name and give an empty
 * line when nothing matches; whats_new builds its sentence from counts through number_word. The
 * constants are built at program start in the order written here, so a static object in another
 * source file must not read them while it is itself being built.
 */
#include "screens/mascot/vad_lines.h"

#include "engine/ruleset.h"
#include "engine/text_util.h"
#include "records/changelog.h"

namespace velloran {

using Poses = std::vector<std::string>;

const VadLines::Lines VadLines::MEETING{
    {"¡Hola! I'm Vad. I'm a card from a much simpler game, where you only match colours. They left me here after "
     "game night.",
     "talking"},
    {"Will you teach me trick-taking games? I'll take *notes*.", "notes"},
};

// 121 characters: the bubble stays about six seconds after this hush.
const VadLine VadLines::NOT_NOW{
    "Bueno. I'll wait over here, all by myself, in case you ever want to help me explore this strange new world. "
    "Sniff, sniff.",
    "skeptical"};

const VadLines::Lines VadLines::HELLOS{
    {"¡Bienvenido! The café is open. What are we making today?", "talking"},
    {"While you were gone I practised following suit. With napkins. The napkins won.", Poses{"talking", "wink"}},
    {"I kept your seat warm. And your games. Mostly your seat.", "heroic"},
};

// Copies two entries of HELLOS by position, so HELLOS has to be defined above and keep at least
// three entries. Reordering HELLOS also changes which greetings appear here.
const VadLines::Lines VadLines::HELLOS_PLAY{
    {"¡Bienvenido! The café is open. Shall we play a hand?", "talking"},
    HELLOS[1],
    HELLOS[2],
};

const VadLine VadLines::FIRST_HELLO{"¡Oye! Over here! Pick *New game* and we'll make a card game together.", "talking"};
const VadLine VadLines::FIRST_HELLO_PLAY{"¡Oye! Over here! Press *Play* and deal me in.", "talking"};
const VadLine VadLines::START_PAGE{"Pick a template to start from, or I can ask you a few questions.", "talking"};

// The keys must match the setting names passed to lead_in letter for letter. A mistyped key raises
// no error: the question simply gets no explanation.
const std::map<std::string, VadLine> VadLines::LEAD_INS{
    {"must_follow_suit",
     {"Following suit: when someone leads a heart, you must play a heart if you have one. No hearts? Then anything "
      "goes.",
      Poses{"talking", "wink"}}},
    {"trump_mode", {"A trump suit beats every other suit. Like a wild card, but for a whole suit. ¡Qué poder!", "talking"}},
    {"passing",
     {"Before the hand, everyone gives away a few cards they don't want. A gift exchange, without the thank-yous.",
      "talking"}},
};

const VadLines::Lines VadLines::END{
    {"¡Listo! Here is your game, as blocks. Change anything you like.", "heroic"},
    {"Press *▶ Playtest* to try it. I'll watch, and suggest the rules you forgot.", "notes"},
};

// 36 characters: the bubble stays two seconds after this hush.
const VadLine VadLines::HUSH{"Okay, okay. Click me if you need me.", "skeptical"};
const VadLine VadLines::UNHUSH{"¿Sí?", "talking"};

const VadLines::Lines VadLines::CLICKS{
    {"So a trick is everyone playing one card, and somebody takes the lot? In my old game we just made one big pile.",
     "thinking"},
    {"In my old game I could reverse the turns and skip people. Here nobody lets me skip anyone. Not even once.",
     "skeptical"},
    {"Following suit is matching colours, but with shapes. Hearts, spades... I'm still learning the shapes.",
     "thinking"},
    {"People keep saying \"trump\" at me. I don't think they mean it nicely.", "skeptical"},
    {"I tried on every suit. None of them fit me. I'm more of a... colour.", "talking"},
    {"Here the aces are high. Back home I was a special 1, and everybody feared me.", "heroic"},
};

const VadLines::Lines VadLines::EDITOR_CLICKS{
    {"Tip: click a block to add a modifier, like *except* or *only if*.", "talking"},
    {"Tip: a block higher up gets its say first.", "talking"},
    {"Tip: the rulebook says what every rule is doing right now.", "talking"},
};

// No lookup function here covers this map, unlike LEAD_INS, so a caller has to deal with an absent
// kind itself: at() throws, and operator[] doesn't compile on a const map.
const std::map<std::string, VadLine> VadLines::GAP_LEAD_INS{
    {"tie",
     {"¡Un empate! Nobody ever tied in my old game. You decide what happens, and I'll write it down.",
      Poses{"skeptical", "notes"}}},
    {"stuck",
     {"Your rules left this player with nothing to play. In my old game you drew a card. You decide, and I'll write "
      "it down.",
      Poses{"thinking", "notes"}}},
};

const VadLine VadLines::LEARNED{"¡Anotado! That's a rule now, at the bottom of %s.", "notes"};
const VadLine VadLines::LEARNED_EDITOR{
    "While you played, I wrote your answer down as a rule at the bottom of %s. Move it anywhere you like.", "heroic"};
// The wording is fixed in the plural: filled with 1 it would read "1 new rules". LEARNED_EDITOR is
// the wording for a single rule, and it takes a section title instead of a number.
const VadLine VadLines::LEARNED_EDITOR_MANY{"While you played, I wrote down %d new rules. They glow in the rulebook.",
                                            "heroic"};
// Takes two values in this order. With "Passing" and "Try three cards." it becomes "*Passing.* Try
// three cards.", the title emphasised together with its full stop.
const VadLine VadLines::TIP{"*%s.* %s", "talking"};
const VadLine VadLines::BEFORE_PLAYTEST_ONE{"¡Espera! One thing in my notes looks off:", Poses{"thinking", "notes"}};
// Like REPORT_SHORT_MANY, this suits counts other than 1, because filled swaps in the number and
// never adjusts the words around it. The matching ONE line has no placeholder.
const VadLine VadLines::BEFORE_PLAYTEST_MANY{"¡Espera! %d things in my notes look off:", Poses{"thinking", "notes"}};
const VadLine VadLines::CANT_PLAY_YET{"¡Alto! This game can't be played yet:", "skeptical"};
const VadLine VadLines::REPORT_RUNNING{
    "I'm running the numbers: playing your game against myself, over and over. Keep editing if you like.", "notes"};
const VadLine VadLines::REPORT_DONE{"¡Ya está! The numbers are in. Open the report when you're ready.", "excited"};
const VadLine VadLines::REPORT_OFFER{"Too many numbers? Click me for the short version.", "talking"};
const VadLine VadLines::REPORT_SHORT_ONE{"The short version: one thing stands out.", Poses{"thinking", "talking"}};
const VadLine VadLines::REPORT_SHORT_MANY{"The short version: %d things stand out.", Poses{"thinking", "talking"}};
const VadLine VadLines::REPORT_NOTHING{
    "Nothing stands out. No seat has a clear edge, and every rule did something. Mind you, I play like a sensible "
    "beginner.",
    "heroic"};
const VadLine VadLines::REPORT_MISSING_RULE{"A *%s* rule would go here. You'll find it in the list.", "talking"};

const std::vector<std::string> VadLines::NUMBER_WORDS{"no",   "one", "two",   "three",  "four",  "five",  "six",
                                                      "seven", "eight", "nine", "ten", "eleven", "twelve"};

namespace {

// Reactions to interview answers.
const VadLine PLAYERS_TWO{"Just you and the computer. Cosy.", "talking"};
const VadLine PLAYERS_SIX{"Six players? ¡Una fiesta!", "excited"};
const VadLine NO_LOW_CARDS{"No low cards at all? Careful. I'm a 1, you know.", "skeptical"};
const VadLine ONE_CARD{"One card each! Now that's my kind of game.", "excited"};
const VadLine MANY_CARDS{"That many cards? Plenty of maths. I'm more of a literary card.", "thinking"};
const VadLine PASSING{"In my old game, a draw four was how you gave people cards. This is much politer.", "wink"};
const VadLine FOLLOW{"Matching colours, with consequences. I like it. No wild cards, no draw four... fine, fine.", "notes"};
const VadLine NO_FOLLOW{"Anything goes! You're the wild card now.", "heroic"};
const VadLine TURN_UP{"Turn up a card for trump? A surprise every hand. ¡Me encanta!", "excited"};
const VadLine LOW_WINS{"The lowest card wins? So a lowly 1 could win... ¡Por fin!", Poses{"thinking", "excited"}};
const VadLine FEWEST{"Losing to win. And they call *me* crazy.", "thinking"};

// Null when the setting holds another type. The pointer reaches into v itself, so it is valid only
// while v lives and keeps its type.
const int* int_of(const SettingValue& v) { return std::get_if<int>(&v); }
const bool* flag_of(const SettingValue& v) { return std::get_if<bool>(&v); }

}  // namespace

// Copies the text byte by byte, which is fine for the accented letters, since a '%' byte never
// occurs inside a UTF-8 sequence. %s and %d are treated alike and take the next value in turn.
VadLine VadLines::filled(const VadLine& line, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    const std::string& t = line.text;
    for (size_t i = 0; i < t.size(); ++i) {
        // Once the values run out, later placeholders stay in the text as written; surplus values
        // are ignored. A '%' at the very end or before another letter is copied as is, and there
        // is no escape for a literal %s.
        if (t[i] == '%' && i + 1 < t.size() && (t[i + 1] == 's' || t[i + 1] == 'd') && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += t[i];
        }
    }
    return {out, line.pose};
}

VadLine VadLines::filled(const VadLine& line, const std::string& value) {
    // The vector type is spelled out on purpose: a bare {value} would match this same string
    // overload and call itself forever.
    return filled(line, std::vector<std::string>{value});
}

// Gives digits, so 3 becomes "3". For "three", pass number_word(3) to the string overload; a %d
// accepts it too.
VadLine VadLines::filled(const VadLine& line, int value) { return filled(line, std::to_string(value)); }

VadLine VadLines::lead_in(const std::string& setting) {
    auto it = LEAD_INS.find(setting);
    return it == LEAD_INS.end() ? VadLine{} : it->second;
}

// A value of an unexpected type makes its branch fail and falls through to the empty line, so no
// pointer is read while null. Most answers get no remark: 2 or 6 players do, 3 to 5 don't.
VadLine VadLines::reaction(const std::string& setting, const SettingValue& value) {
    const int* n = int_of(value);
    const bool* on = flag_of(value);
    if (setting == "players" && n) {
        if (*n == 2) return PLAYERS_TWO;
        if (*n == 6) return PLAYERS_SIX;
    } else if (setting == "lowest_rank" && n) {
        if (*n > 2) return NO_LOW_CARDS;
    } else if (setting == "hand_size" && n) {
        if (*n == 1) return ONE_CARD;
        // A hand of 12 passes without comment, 13 gets the remark.
        if (*n >= 13) return MANY_CARDS;
    } else if (setting == "passing" && n) {
        if (*n > 0) return PASSING;
    } else if (setting == "must_follow_suit" && on) {
        // The one setting where both answers have a line; low_cards_win reacts only to true.
        return *on ? FOLLOW : NO_FOLLOW;
    } else if (setting == "trump_mode" && n) {
        if (*n == Ruleset::TURN_UP_CARD) return TURN_UP;
    } else if (setting == "low_cards_win" && on) {
        if (*on) return LOW_WINS;
    } else if (setting == "goal" && n) {
        if (*n == Ruleset::FEWEST_TRICKS) return FEWEST;
    }
    return {};
}

std::string VadLines::number_word(int n) {
    // The index is the number itself, so the list must start at zero with no gaps. The sign is
    // tested before the cast, as a negative n would turn into a huge index; -1 comes back as "-1".
    if (n >= 0 && n < int(NUMBER_WORDS.size())) return NUMBER_WORDS[size_t(n)];
    return std::to_string(n);
}

VadLine VadLines::whats_new(const std::string& version, int affects, int added) {
    std::string head = Changelog::is_release(version)
                           ? "¡Mira! Velloran is new: *" + Changelog::short_version(version) + "*."
                           : std::string("¡Mira! Velloran has been updated.");
    // The before text brings its own trailing space: things(1, "new ") gives "one new thing",
    // things(3, "") gives "three things".
    auto things = [](int n, const char* before) {
        return number_word(n) + " " + before + (n == 1 ? "thing" : "things");
    };
    std::vector<std::string> said;
    // Counts of zero or less add no clause, so "no things" is never said. With affects 3 and added
    // 1 the body becomes "Three things play differently in your games, and there is one new
    // thing."
    if (affects > 0) said.push_back(things(affects, "") + " play" + (affects == 1 ? "s" : "") + " differently in your games");
    if (added > 0) said.push_back(std::string("there ") + (added == 1 ? "is" : "are") + " " + things(added, "new "));
    std::string body;
    if (said.empty())
        body = "Everything that changed is in *Settings*, under *About*.";
    else
        body = text::capitalize_first(text::join(said, ", and ")) + ".";
    return {head + " " + body, Poses{"excited", "talking"}};
}

}  // namespace velloran
