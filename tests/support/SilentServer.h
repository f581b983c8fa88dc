#pragma once

#include "LoopbackListener.h"

#include <string>

namespace rovix::test {

// A loopback port that takes connections and never answers: requests to it end only by the game's own
// time-out.
class SilentServer {
public:
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_listener.port()) + "/"; }

private:
    LoopbackListener _listener{16};
};

} // namespace rovix::test
