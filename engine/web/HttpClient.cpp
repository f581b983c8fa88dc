#include "engine/HttpClient.h"

#include "engine/Log.h"

#include "HttpPending.h"

#include <emscripten/fetch.h>

#include <cassert>
#include <cstring>
#include <deque>

// The browser's HTTP client, through emscripten_fetch: the same contract as the libcurl one, with the
// browser's event loop in place of the worker thread. What the browser cannot do: tell a slow connection
// from a slow answer, so one limit (connect + read timeouts) covers the whole exchange; and stop a fetch
// that has begun, so a discarded client lets it finish and drops its answer.

namespace engine {

using http::kMaxBodyBytes;
using http::Pending;

namespace {

bool hasContentType(const std::vector<std::string>& headers) {
    for (const std::string& header : headers) {
        if (header.size() >= 13 && strncasecmp(header.c_str(), "Content-Type:", 13) == 0)
            return true;
    }
    return false;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

struct HttpClient::Worker : std::enable_shared_from_this<Worker> {
    // Starts the next queued request unless one is under way.
    void startNext() {
        if (busy || discarded || queue.empty())
            return;
        current = std::move(queue.front());
        queue.pop_front();
        busy = true;

        // Names and values, then the terminating null, as emscripten_fetch wants them; read at the call.
        std::vector<std::string> strings;
        for (const std::string& header : current.request.headers) {
            const size_t colon = header.find(':');
            if (colon == std::string::npos)
                continue;
            strings.push_back(trimmed(header.substr(0, colon)));
            strings.push_back(trimmed(header.substr(colon + 1)));
        }
        if (!hasContentType(current.request.headers)) {
            strings.push_back("Content-Type");
            strings.push_back("application/x-www-form-urlencoded");
        }
        std::vector<const char*> headers;
        for (const std::string& text : strings)
            headers.push_back(text.c_str());
        headers.push_back(nullptr);

        emscripten_fetch_attr_t attributes;
        emscripten_fetch_attr_init(&attributes);
        std::strcpy(attributes.requestMethod, "POST");
        attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attributes.requestHeaders = headers.data();
        attributes.requestData = current.request.body.data();
        attributes.requestDataSize = current.request.body.size();
        const long seconds = current.request.connectTimeoutSeconds + current.request.readTimeoutSeconds;
        attributes.timeoutMSecs =
            current.request.readTimeoutSeconds > 0 ? static_cast<unsigned>(seconds * 1000) : 0;
        // The fetch holds the worker until its answer comes, even past the client's end.
        attributes.userData = new std::shared_ptr<Worker>(shared_from_this());
        attributes.onsuccess = finished;
        attributes.onerror = finished;
        emscripten_fetch(&attributes, current.request.url.c_str());
    }

    static void finished(emscripten_fetch_t* fetch) {
        auto* holder = static_cast<std::shared_ptr<Worker>*>(fetch->userData);
        std::shared_ptr<Worker> self = std::move(*holder);
        delete holder;
        HttpResponse response = responseOf(fetch, self->current.request.tag);
        emscripten_fetch_close(fetch);
        self->busy = false;
        Pending pending = std::move(self->current);
        if (!self->discarded)
            http::deliver(self, std::move(pending), std::move(response));
        self->startNext();
    }

    static HttpResponse responseOf(const emscripten_fetch_t* fetch, const std::string& tag) {
        HttpResponse response;
        response.tag = tag;
        response.responseCode = fetch->status;
        if (fetch->data && fetch->numBytes > 0) {
            if (fetch->numBytes > kMaxBodyBytes) {
                response.errorBuffer = "answer larger than 16 MiB";
                return response;
            }
            response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
        if (fetch->status == 0) {
            // The browser says no more than that the exchange failed (refused, unreachable, timed out).
            response.errorBuffer = fetch->statusText[0] ? fetch->statusText : "no answer";
        } else if (fetch->status < 200 || fetch->status > 299) {
            response.errorBuffer = "HTTP status " + std::to_string(fetch->status);
        } else {
            response.succeeded = true;
        }
        return response;
    }

    void discard() {
        discarded = true;
        queue.clear();
    }

    std::deque<Pending> queue;
    Pending current;
    bool busy = false;
    bool discarded = false;
};

HttpClient::HttpClient() : _worker(std::make_shared<Worker>()) {}

HttpClient::~HttpClient() {
    _worker->discard();
}

void HttpClient::send(HttpRequest request) {
    if (_worker->discarded) {
        assert(false && "HttpClient: send on a discarded client");
        log("http: request \"%s\" sent on a discarded client; dropped", request.tag.c_str());
        return;
    }
    _worker->queue.push_back(http::pendingFor(std::move(request)));
    _worker->startNext();
}

void HttpClient::discard() {
    _worker->discard();
}

bool HttpClient::isDiscarded() const {
    return _worker->discarded;
}

} // namespace engine
