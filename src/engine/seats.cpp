/*
 * Turns a seat number into the word a message uses, trying the human first, then the deck, then
 * the lone computer of a two-seat table, then a fixed name.
 */
#include "engine/seats.h"

#include <thread>

namespace velloran {

std::atomic<int> Seats::deck_seat{-1};

namespace {
// Static initialisation runs on the thread that starts the program.
const std::thread::id MAIN_THREAD = std::this_thread::get_id();
}  // namespace

bool Seats::on_main_thread() { return std::this_thread::get_id() == MAIN_THREAD; }

std::string Seats::name_of(int seat, int seat_count, bool in_sentence, int deck) {
    if (seat == 0) return in_sentence ? "you" : "You";
    int d = deck == -2 ? deck_seat.load() : deck;
    if (d >= 0 && d < seat_count && seat == d) return in_sentence ? "the deck" : "The deck";
    if (seat_count == 2) return in_sentence ? "the computer" : "Computer";
    // Adding 5 keeps a negative remainder in range; seat 6 reads "Ada" again.
    int i = ((seat - 1) % 5 + 5) % 5;
    return NAMES[size_t(i)];
}

}  // namespace velloran
