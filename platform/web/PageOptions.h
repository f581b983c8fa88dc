#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace rovix::web {

// What the page's address asks for, from its query string:
//   seed=N     the random generator's seed (as the desktop's --seed)
//   lang=CODE  the language, in place of the browser's (as --lang)
//   epoch=S    the game clock follows the frames' simulated time from this second (as --epoch)
//   autoplay=1 the game plays by itself (as --autoplay), for demonstrations and the benchmarks
//   step=test  no frame loop of its own: frames are stepped by rovix_step(), one 1/60 s each, as a
//              headless desktop run steps them (tests compare the two)
// Unknown names are ignored; a bad value leaves its option unset, with one line in `error`.
struct PageOptions {
    std::optional<long> seed;
    std::string language;
    std::optional<std::time_t> epoch;
    bool testStepping = false;
    bool autoplay = false;
    std::string error;

    // `query` is the address's search part, with or without its leading '?'.
    static PageOptions parse(const std::string& query);
};

} // namespace rovix::web
