/*
 * Serves each client connection on a worker thread under deadlines of its own, in place of the
 * HTTP library's connection loop. The queue stamps a connection when it is accepted, the worker
 * restores that stamp, and process_and_close_socket then waits for requests and passes them to the
 * library through a buffered Connection. The head and the body of a request have separate
 * deadlines; headReceived switches from one to the other. The stamp, the current connection and
 * the close request are thread-local, so headReceived and closeAfterAnswer take effect only on the
 * thread that is serving the request.
 */
#include "HttpServer.h"

#include "RequestLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rovix::server {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// When the connection a worker is about to serve was accepted: the first request's head is timed from then,
// so a connection that waited in the queue behind slow ones has no more time than they had.
thread_local Clock::time_point acceptedAt;
// Set by closeAfterAnswer while a request is handled and read once it has been answered.
thread_local bool closeRequested = false;

// Runs each accepted connection on the worker pool, noting when it was accepted.
class StampingQueue final : public httplib::TaskQueue {
public:
    explicit StampingQueue(std::size_t workers) : _pool(workers) {}

    void enqueue(std::function<void()> task) override {
        // The time is taken now, on the accepting thread, and carried along with the task; taken
        // inside the task it would leave out the wait in the queue.
        _pool.enqueue([task = std::move(task), accepted = Clock::now()] {
            acceptedAt = accepted;
            task();
        });
    }
    void shutdown() override { _pool.shutdown(); }

private:
    httplib::ThreadPool _pool;
};

void describe(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    // Numeric forms only, so no name lookup can hold up the worker. On failure ip and port keep
    // what the caller put there.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

// One client connection: reads buffered, every wait for the client bounded by the pause and every read by the
// deadline of the part of the request being read.
class Connection final : public httplib::Stream {
public:
    Connection(socket_t socket, const ClientTimeouts& timeouts) : _socket(socket), _timeouts(timeouts) {}

    const ClientTimeouts& timeouts() const { return _timeouts; }
    void readUntil(Clock::time_point deadline) { _readDeadline = deadline; }

    // Waits until the next request can be read, at most until `until` or until the server stops listening.
    bool awaitRequest(Clock::time_point until, const std::atomic<socket_t>& listening) {
        // The start of a following request may have arrived with the last one. Those bytes have
        // left the socket, so poll would not report them.
        if (_begin < _end)
            return true;
        // Waits in slices of at most 100 ms, so that a server that stops listening is noticed
        // soon. With 250 ms left the slices are about 100, 100 and 50; a deadline already past
        // still gets one poll without waiting.
        while (listening != INVALID_SOCKET) {
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
            if (wait(POLLIN, std::clamp(left, milliseconds(0), milliseconds(100))))
                return true;
            if (left <= milliseconds(0))
                return false;
        }
        return false;
    }

    bool is_readable() const override { return _begin < _end || wait(POLLIN, readWait()); }
    bool is_writable() const override { return wait(POLLOUT, _timeouts.pause); }

    ssize_t read(char* data, size_t size) override {
        // The socket is asked only when the buffer is empty, so buffered bytes are handed out even
        // after the deadline.
        if (_begin == _end) {
            if (!wait(POLLIN, readWait()))
                return -1;
            // A read at least as large as the buffer goes straight into the caller's memory, which
            // saves a copy.
            if (size >= sizeof _buffer)
                return receive(data, size);
            const ssize_t got = receive(_buffer, sizeof _buffer);
            // End of stream (0) and errors (-1) pass through, and the buffer stays empty.
            if (got <= 0)
                return got;
            _begin = 0;
            _end = static_cast<std::size_t>(got);
        }
        // May give less than was asked. With 300 bytes buffered and 100 wanted, 100 are copied and
        // 200 stay for the next read.
        const std::size_t length = std::min(size, _end - _begin);
        std::memcpy(data, _buffer + _begin, length);
        _begin += length;
        return static_cast<ssize_t>(length);
    }

    ssize_t write(const char* data, size_t size) override {
        if (!is_writable())
            return -1;
        ssize_t sent;
        // MSG_NOSIGNAL turns a vanished client into an error result; without it, SIGPIPE could end
        // the whole process. The count returned may be below size.
        do
            sent = ::send(_socket, data, size, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, length, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, length, ip, port);
    }
    socket_t socket() const override { return _socket; }

private:
    // The pause, cut short by the read deadline. Past the deadline, only bytes already here are read.
    milliseconds readWait() const {
        // With 3 s to the deadline and a pause of 5 s the wait is 3 s; with 20 s to go it is 5 s.
        const auto left = std::chrono::duration_cast<milliseconds>(_readDeadline - Clock::now());
        return std::clamp(left, milliseconds(0), _timeouts.pause);
    }

    bool wait(short events, milliseconds timeout) const {
        pollfd entry{_socket, events, 0};
        int ready;
        do
            ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
        while (ready < 0 && errno == EINTR);
        // A hang-up or socket error counts as ready too; the read or send that follows then
        // reports it.
        return ready > 0;
    }

    ssize_t receive(char* data, std::size_t size) {
        ssize_t got;
        do
            got = ::recv(_socket, data, size, 0);
        while (got < 0 && errno == EINTR);
        return got;
    }

    // Not owned: process_and_close_socket closes it.
    socket_t _socket;
    ClientTimeouts _timeouts;
    // Until readUntil is first called, only the pause limits a read.
    Clock::time_point _readDeadline = Clock::time_point::max();
    char _buffer[4096];
    // The unread bytes are _buffer[_begin, _end); equal positions mean none.
    std::size_t _begin = 0;
    std::size_t _end = 0;
};

// Points into the stack frame of process_and_close_socket, and is null while this thread serves no
// connection.
thread_local Connection* current = nullptr;

} // namespace

HttpServer::HttpServer(ClientTimeouts timeouts, std::size_t workers) : _timeouts(timeouts) {
    // The HTTP library takes ownership of the queue. workers is captured by value because the
    // function is called after this constructor has returned.
    new_task_queue = [workers] { return new StampingQueue(workers); };
}

void HttpServer::widenBacklog() {
    // Calling listen again on a listening socket only changes its backlog. Before the socket is
    // bound there is nothing to widen, and the call does nothing.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

// Replaces the head's deadline with a fresh one counted from now, so time spent on the head does
// not shorten the body's.
void HttpServer::headReceived() {
    if (current)
        current->readUntil(Clock::now() + current->timeouts().body);
}

void HttpServer::closeAfterAnswer() {
    closeRequested = true;
}

bool HttpServer::process_and_close_socket(socket_t socket) {
    Connection connection(socket, _timeouts);
    current = &connection;
    // A thread that never ran a stamped task has the zero time here, and counts from now instead.
    const Clock::time_point accepted = acceptedAt == Clock::time_point() ? Clock::now() : acceptedAt;
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        const bool first = left == keep_alive_max_count_;
        // For the first request, waiting and reading the head share one deadline from the accept.
        // A later request may take the idle time to begin, and its head is timed from when its
        // first bytes are there.
        if (!connection.awaitRequest(first ? accepted + _timeouts.head : Clock::now() + _timeouts.idle,
                                     svr_sock_))
            break;
        connection.readUntil((first ? accepted : Clock::now()) + _timeouts.head);
        RequestLog::begin();
        // Cleared for each request, or one left over from an earlier connection on this thread
        // would close this one.
        closeRequested = false;
        bool closed = false;
        // On the last request allowed, left == 1 tells the library to close, so the client learns
        // of it in the answer.
        served = process_request(connection, left == 1, closed, nullptr);
        if (!served || closed || closeRequested)
            break;
    }
    // connection dies with this call; the thread's pointer must not outlive it.
    current = nullptr;
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return served;
}

} // namespace rovix::server
