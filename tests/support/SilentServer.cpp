#include "SilentServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rovix::test {

namespace {

// Room for the connections of a test that waits on them, or none beyond the fillers.
constexpr int kCompletedBacklog = 16;
constexpr int kFillers = 3;

} // namespace

SilentServer::SilentServer(Connections connections)
    : _listener(connections == Connections::Completed ? kCompletedBacklog : 0) {
    if (connections == Connections::Completed)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(_listener.port()));
    for (int i = 0; i < kFillers; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        _fillers.push_back(filler);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the fillers' handshakes settle
}

SilentServer::~SilentServer() {
    for (int filler : _fillers)
        close(filler);
}

} // namespace rovix::test
