#pragma once
#include <array>
#include <atomic>
#include <string>

namespace velloran {

// Names of the seats in messages. Seat 0 is the human player.
class Seats {
public:
    static constexpr std::array<const char*, 5> NAMES{"Ada", "Basil", "Cleo", "Dex", "Eno"};
    // The seat the deck plays in the game most recently made on the main
    // thread, or -1. Only the main thread writes it.
    static std::atomic<int> deck_seat;

    // `deck` -2 means the shared deck_seat.
    static std::string name_of(int seat, int seat_count, bool in_sentence = false, int deck = -2);

    // Whether the caller runs on the main thread (the thread that started the program).
    static bool on_main_thread();
};

}  // namespace velloran
