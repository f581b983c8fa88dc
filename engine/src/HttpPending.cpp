/*
 * Keeps a process-wide atomic count that each ticket raises and lowers; pendingFor gives a request
 * its ticket and the Director's task queue at that moment.
 */
#include "HttpPending.h"

#include "engine/Director.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int> inFlight{0};
} // namespace

namespace http {

InFlightTicket::InFlightTicket() {
    ++inFlight;
}

InFlightTicket::~InFlightTicket() {
    --inFlight;
}

Pending pendingFor(HttpRequest request) {
    return {std::move(request), std::make_shared<InFlightTicket>(),
            Director::getInstance()->getFrameTaskQueue()};
}

} // namespace http

int HttpClient::requestsInFlight() {
    return inFlight.load();
}

} // namespace engine
