#pragma once

#include "LoopbackListener.h"

#include <string>
#include <vector>

namespace rovix::test {

// A loopback port that never answers. By default the kernel completes the connections and a request waits
// unanswered until the client's own read time-out. With NeverConnects the listener's small backlog is filled
// first and never accepted, so the kernel ignores the next connection attempt and a client waits in connect
// until its connect time-out.
class SilentServer {
public:
    enum class Connections { Completed, NeverConnects };

    explicit SilentServer(Connections connections = Connections::Completed);
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return _listener.port(); }
    std::string url(const std::string& path = "") const {
        return "http://127.0.0.1:" + std::to_string(port()) + "/" + path;
    }

private:
    LoopbackListener _listener;
    std::vector<int> _fillers; // the connections that fill the backlog
};

} // namespace rovix::test
