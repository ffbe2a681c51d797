#include <cstdio>

// Command-line scaffold: deals a game and plays it out between random seats.
int run_headless_scaffold(int, char**) {
    std::printf("Velloran (headless)\n");
    return 0;
}
