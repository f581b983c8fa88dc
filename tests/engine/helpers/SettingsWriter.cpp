// Writes the settings file in a tight loop until it is killed: each round stores "counter" = the previous
// value + 1 and then prints the value it stored, so the parent knows which values were fully written.
// A large "padding" text makes every write long enough for a kill to land in the middle of one.
#include "engine/UserDefault.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <settings file>\n", argv[0]);
        return 2;
    }
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setFilePath(argv[1]);
    settings->setStringForKey("padding", std::string(256 * 1024, 'p'));
    for (int counter = settings->getIntegerForKey("counter", 0) + 1;; ++counter) {
        settings->setIntegerForKey("counter", counter);
        // A change within the interval after a write waits; flush writes it now.
        settings->flush();
        std::printf("%d\n", counter);
        std::fflush(stdout);
    }
}
