/*
 * Accepts connections on a loopback port, reads one request from each, applies a fault to it and
 * passes the server's answer back. One thread accepts, and each connection is served by a thread
 * of its own. The threads share the request log, the fault queue and the hold and partition state
 * under `_mutex`, and a change that a waiter may depend on is announced through `_changed`. Faults
 * are chosen once a request has been read whole, then take effect before, during or after the
 * exchange with the server.
 */
#include "FaultProxy.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

namespace rovix::test {
namespace {

// Bounds each poll(), because notifying `_changed` does not wake a thread that sits in one. The
// socket loops thus look at `_stopping` again about every 20 ms.
constexpr int kPollMilliseconds = 20;
// The longest the proxy waits for the server's answer before it gives the exchange up.
constexpr auto kServerAnswerLimit = std::chrono::seconds(60);

// Loops because send() may take only part of the data. MSG_NOSIGNAL makes a closed peer show up as
// an error here instead of a SIGPIPE that would end the test process.
bool sendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Gives a connected socket that the caller must close, or -1 when the server does not accept, as
// while it is stopped.
int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

std::string lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The request head without its own connection headers and asking the server to close after its answer.
std::string closingHead(const std::string& head) {
    std::istringstream lines(head);
    std::string line;
    std::string rewritten;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // A line without a colon, such as a plain request line, gives npos and is compared whole,
        // so it is kept.
        const std::string name = lower(line.substr(0, line.find(':')));
        if (name == "connection" || name == "keep-alive")
            continue;
        rewritten += line + "\r\n";
    }
    // With the server closing after its answer, the end of the stream marks the end of the answer
    // and its length need not be parsed.
    return rewritten + "Connection: close\r\n\r\n";
}

// Expects a head that still has the line break before each header: the search includes it, so the
// name matches only at the start of a line. A request without the header counts as having no body.
std::size_t contentLength(const std::string& head) {
    const std::string text = lower(head);
    const std::size_t at = text.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // 17 is the length of the searched text, 2 for the line break and 15 for the name with its
    // colon. strtoul skips the space that may follow.
    return static_cast<std::size_t>(std::strtoul(text.c_str() + at + 17, nullptr, 10));
}

} // namespace

const char* Fault::nameOf(Kind kind) {
    switch (kind) {
    case Pass:
        return "pass";
    case HoldRequest:
        return "hold the request";
    case DelayAnswer:
        return "delay the answer";
    case HoldAnswer:
        return "hold the answer";
    case CutRequest:
        return "cut the request";
    case CutAnswer:
        return "cut the answer";
    case Drop:
        return "drop";
    case Refuse:
        return "refuse";
    }
    return "?";
}

// A DelayAnswer of 0.25 seconds reads "delay the answer by 250 ms"; a CutAnswer of 10 bytes reads
// "cut the answer after 10 bytes".
std::string Fault::describe() const {
    std::string text = nameOf(kind);
    if (kind == DelayAnswer)
        text += " by " + std::to_string(static_cast<int>(seconds * 1000)) + " ms";
    if (kind == CutRequest || kind == CutAnswer)
        text += " after " + std::to_string(bytes) + " bytes";
    return text;
}

FaultProxy::FaultProxy(int serverPort) : _serverPort(serverPort) {
    // Started in the body, when the members are constructed. `_acceptor` is declared before the
    // mutex and the queues, so starting it in the initialiser list would let the thread use them
    // too early.
    _acceptor = std::thread([this] { acceptLoop(); });
}

FaultProxy::~FaultProxy() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock so that a waiter cannot test the flag, miss the notification and then
        // sleep on.
        _stopping = true;
    }
    _changed.notify_all();
    // The acceptor is joined first, since it appends to `_connections`; only then can the vector
    // be walked without the lock.
    _acceptor.join();
    for (std::thread& connection : _connections)
        connection.join();
}

std::string FaultProxy::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_listener.port()) + "/";
}

void FaultProxy::inject(Fault fault, const std::string& msgId) {
    std::lock_guard<std::mutex> lock(_mutex);
    _injected.push_back({fault, msgId});
}

void FaultProxy::setChooser(std::function<Fault(const ProxiedRequest&)> chooser) {
    std::lock_guard<std::mutex> lock(_mutex);
    _chooser = std::move(chooser);
}

void FaultProxy::releaseHeld() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A count rather than a flag: a request recorded at count 2 goes on once the count differs
        // from 2, while one recorded at 3 waits for the next release.
        ++_releases;
    }
    _changed.notify_all();
}

void FaultProxy::partition(bool on) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Only a change from off to on counts, so repeating partition(true) does not let go of
        // requests held by the current partition.
        if (on && !_partitioned)
            ++_partitions;
        _partitioned = on;
    }
    _changed.notify_all();
}

std::vector<ProxiedRequest> FaultProxy::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

// A connection counts from its accept until its socket is closed. One the acceptor has not yet
// taken is not counted, so this can return true at once.
bool FaultProxy::waitUntilIdle(double seconds) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _busy == 0; });
}

bool FaultProxy::waitForRequest(const std::string& msgId, std::size_t from, double seconds) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
        // Clamped because a `from` beyond the log would give an iterator past its end; it then
        // means an empty range and the wait goes on.
        return std::any_of(_requests.begin() + static_cast<std::ptrdiff_t>(std::min(from, _requests.size())),
                           _requests.end(),
                           [&](const ProxiedRequest& request) { return request.msgId == msgId; });
    });
}

void FaultProxy::acceptLoop() {
    pollfd listening{_listener.socket(), POLLIN, 0};
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping)
                return;
        }
        if (::poll(&listening, 1, kPollMilliseconds) <= 0)
            continue;
        const int client = ::accept(_listener.socket(), nullptr, nullptr);
        if (client < 0)
            continue;
        std::lock_guard<std::mutex> lock(_mutex);
        // Counted before the thread starts, so waitUntilIdle() cannot see zero between the accept
        // and the start of serve(). Finished threads stay in `_connections` until the destructor
        // joins them.
        ++_busy;
        _connections.emplace_back([this, client] {
            // serve() has many early returns and leaves `client` open on each; the socket is
            // closed once, after it.
            serve(client);
            ::close(client);
            {
                std::lock_guard<std::mutex> done(_mutex);
                --_busy;
            }
            _changed.notify_all();
        });
    }
}

// Takes the oldest queued fault whose id is empty or equal to the request's, and removes it. With
// "a" and then "" queued, a request "b" uses the second and leaves the first.
Fault FaultProxy::faultFor(const ProxiedRequest& request) {
    std::function<Fault(const ProxiedRequest&)> chooser;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto injected = _injected.begin(); injected != _injected.end(); ++injected) {
            if (injected->msgId.empty() || injected->msgId == request.msgId) {
                const Fault fault = injected->fault;
                _injected.erase(injected);
                return fault;
            }
        }
        chooser = _chooser;
    }
    // The copied chooser is called without the lock, so it may call methods of the proxy that take
    // it. Calls from several connections can overlap.
    return chooser ? chooser(request) : Fault{};
}

bool FaultProxy::waitForRelease(int releases) {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [&] { return _stopping || _releases != releases; });
    return !_stopping;
}

void FaultProxy::waitWhilePartitioned() {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [this] { return _stopping || !_partitioned; });
}

std::size_t FaultProxy::record(const ProxiedRequest& request, int* releases) {
    std::size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(request);
        index = _requests.size() - 1;
        if (releases)
            *releases = _releases;
    }
    _changed.notify_all();
    return index;
}

// Requests are addressed by index because push_back() may move them, while entries are never
// removed. `change` runs under the lock and must not call a method that takes it.
void FaultProxy::update(std::size_t index, const std::function<void(ProxiedRequest&)>& change) {
    std::lock_guard<std::mutex> lock(_mutex);
    change(_requests[index]);
}

FaultProxy::Finish::~Finish() {
    proxy->update(index, [](ProxiedRequest& seen) { seen.finished = true; });
}

void FaultProxy::serve(int client) {
    const auto stopping = [this] {
        std::lock_guard<std::mutex> lock(_mutex);
        return _stopping;
    };
    // Reads from `socket` into `into` until `complete` holds or the other end closes.
    const auto readUntil = [&](int socket, std::string& into, const std::function<bool()>& complete,
                               std::chrono::steady_clock::duration limit) {
        // The limit covers the whole read and is not renewed when data arrives.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        pollfd readable{socket, POLLIN, 0};
        while (!complete() && !stopping() && std::chrono::steady_clock::now() < deadline) {
            if (::poll(&readable, 1, kPollMilliseconds) <= 0)
                continue;
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            into.append(buffer, static_cast<std::size_t>(got));
        }
        return complete();
    };

    std::string received;
    std::size_t headEnd = std::string::npos;
    // For "POST / HTTP/1.1" with "Content-Length: 5", the blank line is found at 34, so the
    // request is complete at 34 + 4 + 5 = 43 bytes. The head keeps its last line break through the
    // + 2.
    const auto requestIn = [&] {
        headEnd = received.find("\r\n\r\n");
        return headEnd != std::string::npos &&
               received.size() >= headEnd + 4 + contentLength(received.substr(0, headEnd + 2));
    };
    if (!readUntil(client, received, requestIn, kServerAnswerLimit))
        return;
    const std::string head = received.substr(0, headEnd + 2);
    const std::string body = received.substr(headEnd + 4);

    ProxiedRequest request;
    httplib::Params form;
    httplib::detail::parse_query_text(body, form);
    const auto field = [&form](const char* name) {
        auto found = form.find(name);
        return found == form.end() ? std::string() : found->second;
    };
    request.msgId = field("msgId");
    request.playerId = field("playerId");
    request.sendData = field("sendData");
    request.saveNumber = field("saveNumber");

    int releases = 0;
    int partitions = 0;
    bool partitioned = false;
    {
        // The flag and the number are read together, so the number belongs to the partition this
        // request ran into.
        std::lock_guard<std::mutex> lock(_mutex);
        partitioned = _partitioned;
        partitions = _partitions;
    }
    if (partitioned) {
        faultFor(request); // the partition takes the place of the fault meant for this request
        request.fault = {Fault::Drop};
        // Declared before the lock below and so destroyed after it. Its destructor takes `_mutex`
        // through update(), which would deadlock if the lock were still held.
        const Finish finish{this, record(request)};
        std::unique_lock<std::mutex> lock(_mutex);
        // Comparing the number also frees the request when the partition ended and a new one began
        // before this thread woke.
        _changed.wait(lock, [&] { return _stopping || !_partitioned || _partitions != partitions; });
        return;
    }
    request.fault = faultFor(request);
    const Fault fault = request.fault;
    // The fault is stored before this call, so whoever finds the request in the log sees its fault
    // too.
    const std::size_t index = record(request, &releases);
    const Finish finish{this, index};

    switch (fault.kind) {
    case Fault::Refuse:
        return;
    case Fault::Drop:
        waitForRelease(releases);
        return;
    case Fault::HoldRequest:
        if (!waitForRelease(releases))
            return;
        break;
    default:
        break;
    }

    const std::string forwarded = closingHead(head) + body;
    const int server = connectTo(_serverPort);
    if (server < 0)
        return;
    if (fault.kind == Fault::CutRequest) {
        // A limit beyond the request sends all of it, yet `reachedServer` stays false for this
        // fault.
        sendAll(server, forwarded.data(), std::min(fault.bytes, forwarded.size()));
        ::close(server);
        return;
    }
    const bool sent = sendAll(server, forwarded.data(), forwarded.size());
    if (sent)
        update(index, [](ProxiedRequest& seen) { seen.reachedServer = true; });
    std::string answer; // read until the server closes, as the head asked it to
    if (sent)
        readUntil(
            server, answer, [] { return false; }, kServerAnswerLimit);
    ::close(server);
    // readUntil() cannot report success here, as its condition never holds, so the bytes received
    // decide. With none, the game's connection closes unanswered.
    if (answer.empty())
        return;

    if (fault.kind == Fault::DelayAnswer) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(fault.seconds);
        std::unique_lock<std::mutex> lock(_mutex);
        // Waits on the condition instead of sleeping, so the destructor can cut the delay short;
        // releaseHeld() does not.
        _changed.wait_until(lock, until, [this] { return _stopping; });
    } else if (fault.kind == Fault::HoldAnswer) {
        // Compares with the count taken when the request was recorded, so a release given while
        // the server was still answering already lets it go.
        waitForRelease(releases);
    }
    // Comes after the delay and the hold, so a partition that began during either still keeps the
    // answer back.
    waitWhilePartitioned();
    if (fault.kind == Fault::CutAnswer) {
        sendAll(client, answer.data(), std::min(fault.bytes, answer.size()));
        return;
    }
    if (sendAll(client, answer.data(), answer.size()))
        update(index, [](ProxiedRequest& seen) { seen.answered = true; });
}

} // namespace rovix::test
