/*
 * Opens a listening TCP socket on the loopback address and closes it again on destruction.
 */
#include "LoopbackListener.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rovix::test {

LoopbackListener::LoopbackListener(int backlog) {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(_socket, backlog);
    socklen_t length = sizeof address;
    // The address was bound with port 0, so the kernel picked a free one; getsockname tells which.
    getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
    close(_socket);
}

} // namespace rovix::test
