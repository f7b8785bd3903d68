// The ixa program. For now it only checks its arguments and exits.
#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [GAME_FOLDER]\n", argv[0]);
        return 2;
    }
    return 0;
}
