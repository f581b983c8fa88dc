#pragma once

#include "LoopbackListener.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rovix::test {

// What the wire does to one request and its answer.
struct Fault {
    enum Kind {
        Pass,        // through unchanged
        HoldRequest, // the request waits in the proxy until releaseHeld(), then goes on to the server
        DelayAnswer, // the server answers at once; the answer reaches the game `seconds` later
        HoldAnswer,  // the server answers at once; the answer waits until releaseHeld()
        CutRequest,  // only the first `bytes` of the request reach the server, then both ends close
        CutAnswer, // the server answers; only the first `bytes` of the answer reach the game, then it closes
        Drop,      // nothing reaches the server; the connection hangs until releaseHeld(), then closes
        Refuse,    // the connection is closed as soon as the request is in
    };
    Kind kind = Pass;
    double seconds = 0;
    std::size_t bytes = 0;

    static const char* nameOf(Kind kind);
    std::string describe() const;
};

// One request through the proxy, as the game sent it.
struct ProxiedRequest {
    std::string msgId;
    std::string playerId;
    std::string sendData;
    std::string saveNumber; // a save's number, "" for other messages
    Fault fault;
    bool reachedServer = false; // the whole request was handed to the server
    bool answered = false;      // the whole answer was handed to the game
    bool finished = false;      // the proxy is done with its connection
};

// A TCP proxy on a loopback port in front of the real game server, for faults of the wire between the game
// and its server. Each request gets its own connection to the server (the proxy asks both ends to close after
// one exchange, so a connection the game would keep alive carries one request), and a fault: the next one
// queued by inject(), else the chooser's, else Pass. partition() holds everything for a span: requests
// arriving then use up their faults, never reach the server, and their connections close when it ends;
// answers on their way wait for its end. The server behind may be stopped and started again on its port;
// while it is down, requests are closed unanswered.
class FaultProxy {
public:
    explicit FaultProxy(int serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::string baseUrl() const;

    // The fault of the next request of this message id ("" for any), in order of arrival.
    void inject(Fault fault, const std::string& msgId = "");
    // Chooses the fault of a request that nothing was injected for.
    void setChooser(std::function<Fault(const ProxiedRequest&)> chooser);
    // Lets everything held until now go on (held requests to the server, held answers and drops to the game).
    void releaseHeld();
    void partition(bool on);

    std::vector<ProxiedRequest> requests() const;
    // Waits up to `seconds` of real time until a request of this message id has come in after the first
    // `from` requests; false on time-out. A request has come in once the proxy has read it whole and given it
    // its fault.
    bool waitForRequest(const std::string& msgId, std::size_t from, double seconds = 5) const;
    // Waits up to `seconds` of real time until no connection is in the proxy's hands; false on time-out.
    bool waitUntilIdle(double seconds = 5) const;

private:
    struct Injected {
        Fault fault;
        std::string msgId;
    };

    // Marks its request finished when the proxy is done with it.
    struct Finish {
        FaultProxy* proxy;
        std::size_t index;
        ~Finish();
    };

    void acceptLoop();
    void serve(int client);
    Fault faultFor(const ProxiedRequest& request);
    // Waits until releaseHeld() after `releases`, or the end of the proxy; true when released.
    bool waitForRelease(int releases);
    void waitWhilePartitioned();
    // Adds the request to those seen and gives its index. With `releases`, also the releases so far, read
    // at the same moment: a request is held from when it is seen, so a release that follows
    // waitForRequest() always lets it go.
    std::size_t record(const ProxiedRequest& request, int* releases = nullptr);
    void update(std::size_t index, const std::function<void(ProxiedRequest&)>& change);

    int _serverPort;
    LoopbackListener _listener{64};
    std::thread _acceptor;
    std::vector<std::thread> _connections;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    bool _stopping = false;
    bool _partitioned = false;
    int _partitions = 0; // partitions begun so far
    int _releases = 0;
    int _busy = 0; // connections being served
    std::deque<Injected> _injected;
    std::function<Fault(const ProxiedRequest&)> _chooser;
    std::vector<ProxiedRequest> _requests;
};

} // namespace rovix::test
