#pragma once

// What the engine's two HTTP backends (engine/curl, engine/web) share: a request waiting for its answer, the
// count of requests in flight, and the way an answer reaches the frame loop that sent the request.

#include "engine/FrameTaskQueue.h"
#include "engine/HttpClient.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace engine::http {

// An answer larger than this is refused: nothing the game asks for comes close.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

// Counts one request as in flight for as long as it lives: whichever way the request ends (delivered,
// dropped from the queue, or its delivery task thrown away with the Director), the count goes down.
class InFlightTicket {
public:
    InFlightTicket();
    ~InFlightTicket();
    InFlightTicket(const InFlightTicket&) = delete;
    InFlightTicket& operator=(const InFlightTicket&) = delete;
};

struct Pending {
    HttpRequest request;
    std::shared_ptr<InFlightTicket> ticket;
    // The frame loop that was running when the request was sent; its answer goes there or nowhere.
    std::shared_ptr<FrameTaskQueue> answerQueue;
};

// A request sent now: in flight from here, its answer for the running frame loop.
Pending pendingFor(HttpRequest request);

// Hands the answer to the request's frame loop, where the callback runs unless the client was discarded in
// the meantime. Never looks the Director up: on a worker thread it may be in the middle of its destruction.
template <class Client> void deliver(std::shared_ptr<Client> client, Pending pending, HttpResponse response) {
    pending.answerQueue->post([client = std::move(client), callback = std::move(pending.request.callback),
                               ticket = std::move(pending.ticket), response = std::move(response)]() mutable {
        if (!client->discarded && callback)
            callback(response);
        ticket.reset();
    });
}

} // namespace engine::http
