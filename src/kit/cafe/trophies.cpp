/*
 * Holds the trophy catalogue, words the dates and tags under photos, and times the two sounds of a
 * new trophy. Rows from the ledger are matched to the catalogue by id through of(), which earned()
 * uses to leave out unknown ones. ring() records its delay, then plays the pin and leaves the
 * clink to a scene tree timer. Without a scene tree there is nothing to wait on, and both sounds
 * play at once.
 */
#include "kit/cafe/trophies.h"

#include <cctype>
#include <ctime>

#include "kit/services/sound.h"
#include "platform/scene_tree.h"

namespace velloran {

namespace {

// A whole number: digits, optionally signed.
bool whole_number(const std::string& text, long long* out) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Refuses an empty text and a lone sign. At most 12 digits are taken, which always fit a long
    // long, so the conversion can't overflow or throw.
    if (i == text.size() || text.size() - i > 12) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    *out = std::stoll(text);
    return true;
}

int local_year() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm_year counts from 1900.
    return parts.tm_year + 1900;
}

void clink_later(double seconds) {
    SceneTree* tree = SceneTree::current();
    if (!tree) {
        Sound::play(Trophies::CLINK_SOUND);
        return;
    }
    // RUNS_ALWAYS lets the clink follow its pin even when the game is paused in between.
    tree->after(seconds, nullptr, [] { Sound::play(Trophies::CLINK_SOUND); }, TimerPause::RUNS_ALWAYS);
}

void pin_then_clink() {
    Sound::play(Trophies::PIN_SOUND);
    clink_later(Trophies::CLINK_AFTER_PIN);
}

}  // namespace

const std::vector<std::string>& Trophies::MONTHS() {
    static const std::vector<std::string> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return months;
}

const std::vector<Trophies::Trophy>& Trophies::ALL() {
    // The ids tie the catalogue to the player's saved rows: with an id changed here, earned()
    // would drop the rows stored under the old one.
    static const std::vector<Trophy> all{
        {"first-win", "First win", "Won my first game!", "spade", GOLD, "excited", false, RED},
        {"over-the-moon", "Over the moon", "Shot the moon", "moon", GOLD, "heroic", true, YELLOW},
        {"called-it", "Called it", "Called it exactly", "target", SILVER, "thinking", true, BLUE},
        {"stuck-with-it", "Stuck with it", "Got stuck dealing", "heart", BRONZE, "skeptical", false, GREEN},
        {"regular", "Regular", "25 wins and counting", "star", GOLD, "wink", true, RED},
        {"house-recipe", "House recipe", "Made my first game", "pencil", SILVER, "notes", false, YELLOW},
        {"five-on-the-menu", "Five on the menu", "Five games on the menu", "five", GOLD, "talking", true, BLUE},
        {"your-game-my-win", "Your game, my win", "Beat a game from a link", "link", BRONZE, "talking", false, GREEN},
        {"good-home", "Good home", "Someone new lives here", "paw", SILVER, "wink", false, RED},
        {"full-house", "Full house", "Five pets. No regrets.", "house", SILVER, "excited", true, YELLOW},
        {"a-stupid-amount", "A stupid amount", "99 dice. Why not.", "die", BRONZE, "skeptical", true, BLUE},
    };
    return all;
}

const Trophies::Trophy* Trophies::of(const std::string& id) {
    for (const auto& t : ALL())
        if (t.id == id) return &t;
    return nullptr;
}

std::vector<TrophyRow> Trophies::earned() {
    std::vector<TrophyRow> out;
    // Filtering keeps the ledger's order.
    for (auto& row : Collection::earned_trophies())
        if (of(row.id)) out.push_back(std::move(row));
    return out;
}

FaceParts Trophies::face_in(const TrophyRow& row) {
    if (row.face) return PlayerFace::from_saved(*row.face);
    return PlayerFace::mine();
}

std::string Trophies::feed_line(const std::string& id) {
    const Trophy* t = of(id);
    // An unknown id is shown as it stands, so the line is never left without a name.
    return "Trophy: " + (t ? t->name : id);
}

void Trophies::ring(const Award& award, double after) {
    if (award.is_empty()) return;
    // The delay is recorded before the choice below, so it is noted even when the sounds play at
    // once. An empty award has already returned and leaves no record.
    rung.push_back(after);
    SceneTree* tree = SceneTree::current();
    if (after <= 0 || !tree) {
        pin_then_clink();
        return;
    }
    // With a delay of 1 second the pin sounds at 1 and the clink at 1.25.
    tree->after(after, nullptr, [] { pin_then_clink(); }, TimerPause::RUNS_ALWAYS);
}

std::string Trophies::day_words(const std::string& when, int this_year) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dash = when.find('-', start);
        // Cuts the text at every dash: "2023-03-07" gives "2023", "03" and "07". An empty text
        // gives one empty part and so ends as NO_DATE, as does a day followed by a time.
        parts.push_back(when.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    long long year = 0, month = 0, day = 0;
    if (parts.size() != 3 || !whole_number(parts[0], &year) || !whole_number(parts[1], &month) ||
        !whole_number(parts[2], &day))
        return NO_DATE;
    // The month indexes MONTHS() below, so it must be known to lie in 1 to 12 first.
    if (month < 1 || month > 12) return NO_DATE;
    // A negative this_year, the default, means the year on the player's own clock.
    int now = this_year >= 0 ? this_year : local_year();
    // The day is written from its number, so "07" reads "7"; the year is added as it was stored.
    std::string words = MONTHS()[size_t(month - 1)] + " " + std::to_string(day);
    if (year == now) return words;
    return words + ", " + parts[0];
}

std::string Trophies::tag_words(const TrophyRow& row, int this_year) {
    std::string words = day_words(row.when, this_year);
    // A row for "Hearts" dated March 7 of this year reads "Mar 7, Hearts".
    if (!row.game.empty()) words += ", " + row.game;
    return words;
}

}  // namespace velloran
