// reefshot: window mode and headless mode.
#include <cstdio>

int main(int argc, char** argv) {
    std::printf("reefshot: the game is being built; nothing to show yet\n");
    return 0;
}
