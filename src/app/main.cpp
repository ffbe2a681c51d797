#include <cstdio>

// Start-up scaffold: replaced by the shell once the screens exist.
int main(int argc, char** argv) {
    std::printf("Velloran %s\n", "0.1.0");
    return 0;
}
