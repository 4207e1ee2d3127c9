// resgen FOLDER FONT: writes the game's generated textures, sounds and music
// into FOLDER. resgen --sheet FOLDER OUT.png: one picture of every texture.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "tools/resgen/Generator.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--sheet") {
        if (!resgen::writeContactSheet(argv[2], argv[3])) {
            std::fprintf(stderr, "error: cannot make the contact sheet %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: resgen FOLDER FONT | resgen --sheet FOLDER OUT.png\n");
        return 2;
    }
    try {
        auto start = std::chrono::steady_clock::now();
        auto files = resgen::generateAll(argv[1], argv[2]);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("resgen: %zu files in %s (%.1f s)\n", files.size(), argv[1], seconds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
