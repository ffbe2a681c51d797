#include <cstring>

int run_headless_scaffold(int argc, char** argv);

int main(int argc, char** argv) {
    // Until the window exists every start is headless.
    return run_headless_scaffold(argc, argv);
}
