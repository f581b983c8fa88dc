#pragma once

namespace rovix::test {

// A TCP socket listening on a free port of the loopback address that accepts nothing itself: the kernel
// completes up to `backlog` connections, which then wait unanswered until the listener closes.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return _port; }
    // The listening socket, for a listener that does accept (it stays owned here).
    int socket() const { return _socket; }

private:
    int _socket = -1;
    int _port = 0;
};

} // namespace rovix::test
