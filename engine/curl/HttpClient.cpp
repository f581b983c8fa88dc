#include "engine/HttpClient.h"

#include "engine/Log.h"

#include "HttpPending.h"

#include <curl/curl.h>

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace engine {

using http::kMaxBodyBytes;
using http::Pending;

namespace {

// The worker checks for a discard at least this often while a transfer waits on the network.
constexpr int kPollMilliseconds = 1000;

struct ReceivedBody {
    std::string bytes;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target) {
    auto* body = static_cast<ReceivedBody*>(target);
    const size_t bytes = size * count;
    if (body->bytes.size() + bytes > kMaxBodyBytes) {
        body->tooLarge = true;
        return 0; // makes the transfer fail
    }
    body->bytes.append(data, bytes);
    return bytes;
}

// The options of one POST; the header list lives as long as the handle uses it.
class CurlPost {
public:
    explicit CurlPost(const HttpRequest& request) : _handle(curl_easy_init()) {
        for (const std::string& header : request.headers)
            _headers = curl_slist_append(_headers, header.c_str());
        // Without this curl waits for a "100 Continue" before sending a larger body.
        _headers = curl_slist_append(_headers, "Expect:");
        _error[0] = '\0';
        curl_easy_setopt(_handle, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(_handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(_handle, CURLOPT_POST, 1L);
        curl_easy_setopt(_handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(_handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(_handle, CURLOPT_HTTPHEADER, _headers);
        curl_easy_setopt(_handle, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
        if (request.readTimeoutSeconds > 0) {
            curl_easy_setopt(_handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(_handle, CURLOPT_LOW_SPEED_TIME, request.readTimeoutSeconds);
        }
        if (const char* authorities = std::getenv("ROVIX_CA_BUNDLE"); authorities && *authorities)
            curl_easy_setopt(_handle, CURLOPT_CAINFO, authorities);
        curl_easy_setopt(_handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_handle, CURLOPT_ERRORBUFFER, _error);
        curl_easy_setopt(_handle, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(_handle, CURLOPT_WRITEDATA, &_body);
    }
    ~CurlPost() {
        curl_easy_cleanup(_handle);
        curl_slist_free_all(_headers);
    }
    CurlPost(const CurlPost&) = delete;
    CurlPost& operator=(const CurlPost&) = delete;

    CURL* handle() const { return _handle; }

    HttpResponse response(CURLcode result, const std::string& tag) {
        HttpResponse response;
        response.tag = tag;
        curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &response.responseCode);
        response.body = std::move(_body.bytes);
        if (result != CURLE_OK) {
            response.errorBuffer = _body.tooLarge ? "answer larger than 16 MiB"
                                   : _error[0]    ? _error
                                                  : curl_easy_strerror(result);
        } else if (response.responseCode < 200 || response.responseCode > 299) {
            response.errorBuffer = "HTTP status " + std::to_string(response.responseCode);
        } else {
            response.succeeded = true;
        }
        return response;
    }

private:
    CURL* _handle;
    curl_slist* _headers = nullptr;
    char _error[CURL_ERROR_SIZE];
    ReceivedBody _body;
};

} // namespace

struct HttpClient::Worker : std::enable_shared_from_this<Worker> {
    Worker() : multi(curl_multi_init()) {}
    ~Worker() { curl_multi_cleanup(multi); }

    void run() {
        for (;;) {
            Pending pending;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return discarded || !queue.empty(); });
                if (discarded)
                    return;
                pending = std::move(queue.front());
                queue.pop_front();
            }
            HttpResponse response = transfer(pending.request);
            if (!discarded)
                http::deliver(shared_from_this(), std::move(pending), std::move(response));
        }
    }

    // Runs the POST on the multi handle, so that discard() can wake it from its wait on the network.
    HttpResponse transfer(const HttpRequest& request) {
        CurlPost post(request);
        curl_multi_add_handle(multi, post.handle());
        CURLcode result = CURLE_OK;
        bool finished = false;
        while (!finished && !discarded) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    finished = true;
                }
            }
            if (!finished && running == 0) {
                result = CURLE_RECV_ERROR;
                finished = true;
            }
            if (!finished)
                curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
        curl_multi_remove_handle(multi, post.handle());
        return post.response(result, request.tag);
    }

    void discard() {
        std::deque<Pending> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            discarded = true;
            dropped.swap(queue);
        }
        wake.notify_all();
        curl_multi_wakeup(multi);
    }

    CURLM* const multi;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Pending> queue;
    std::atomic<bool> discarded{false};
};

HttpClient::HttpClient() : _worker(std::make_shared<Worker>()) {
    static std::once_flag curlStarted;
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    _worker->discard();
    if (_thread.joinable())
        _thread.join();
}

void HttpClient::send(HttpRequest request) {
    if (_worker->discarded) {
        assert(false && "HttpClient: send on a discarded client");
        log("http: request \"%s\" sent on a discarded client; dropped", request.tag.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_worker->mutex);
        _worker->queue.push_back(http::pendingFor(std::move(request)));
    }
    _worker->wake.notify_one();
    if (!_thread.joinable())
        _thread = std::thread([worker = _worker] { worker->run(); });
}

void HttpClient::discard() {
    _worker->discard();
}

bool HttpClient::isDiscarded() const {
    return _worker->discarded;
}

} // namespace engine
