#include "rovix/server/Server.h"

#include "Catalog.h"
#include "DeviceSignInEndpoint.h"
#include "GameRequestEndpoint.h"
#include "HttpBody.h"
#include "JsonReply.h"
#include "LeaderboardEndpoint.h"
#include "Logger.h"
#include "RequestLog.h"
#include "Storage.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>

namespace rovix::server {

namespace {

constexpr int kReadTimeoutSeconds = 5;
constexpr int kWriteTimeoutSeconds = 5;
// Requests one connection may carry before it is closed; keep-alive saves a handshake per request.
constexpr std::size_t kKeepAliveRequests = 10000;
// The HTTP library listens with a backlog of 5, which drops connections when many players arrive at once.
constexpr int kListenBacklog = SOMAXCONN;

// The HTTP server, with the listening socket's backlog widened after binding.
class HttpServer : public httplib::Server {
public:
    void widenBacklog() {
        if (svr_sock_ != INVALID_SOCKET)
            ::listen(svr_sock_, kListenBacklog);
    }
};

// Address reuse lets a restarted server bind while old connections linger; port sharing stays off, so a port
// held by another server makes start() fail instead of splitting the traffic.
void listeningSocketOptions(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

} // namespace

class Server::Impl {
public:
    explicit Impl(ServerOptions options) : options_(std::move(options)), logger_(options_.log) {}
    ~Impl() { stop(); }

    bool start();
    void stop();

    bool running = false;
    int port = 0;
    std::string error;

private:
    bool fail(const std::string& reason);
    // Stops serving and closes the database; the listener thread must have ended.
    void releaseParts();
    void route();

    ServerOptions options_;
    Logger logger_;
    std::optional<Catalog> catalog_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<GameRequestEndpoint> gameRequests_;
    std::unique_ptr<DeviceSignInEndpoint> signIn_;
    std::unique_ptr<LeaderboardEndpoint> leaderboard_;
    std::unique_ptr<HttpServer> http_;
    std::thread listener_;
};

bool Server::Impl::fail(const std::string& reason) {
    error = reason;
    logger_.line(reason);
    releaseParts();
    return false;
}

void Server::Impl::releaseParts() {
    http_.reset();
    gameRequests_.reset();
    signIn_.reset();
    leaderboard_.reset();
    storage_.reset();
    catalog_.reset();
}

bool Server::Impl::start() {
    if (running) {
        assert(!"Server::start called on a running server");
        return true;
    }
    error.clear();
    if (options_.catalogPath.empty())
        return fail("no catalog file given");
    catalog_ = Catalog::load(options_.catalogPath, error);
    if (!catalog_)
        return fail(error);
    storage_ = Storage::open(options_.dbPath, logger_, error);
    if (!storage_)
        return fail(error);
    gameRequests_ = std::make_unique<GameRequestEndpoint>(*catalog_, *storage_);
    signIn_ = std::make_unique<DeviceSignInEndpoint>(*storage_);
    leaderboard_ = std::make_unique<LeaderboardEndpoint>(*storage_);

    http_ = std::make_unique<HttpServer>();
    route();
    const int workers = options_.workerThreads > 0 ? options_.workerThreads : 1;
    http_->new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<std::size_t>(workers)); };
    // Without it, small answers wait for the client's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    http_->set_socket_options(listeningSocketOptions);
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_read_timeout(kReadTimeoutSeconds);
    http_->set_write_timeout(kWriteTimeoutSeconds);
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    http_->set_keep_alive_max_count(kKeepAliveRequests);

    errno = 0;
    if (options_.port == 0) {
        port = http_->bind_to_any_port(options_.host);
    } else {
        port = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    if (port <= 0) {
        const std::string why = errno ? std::strerror(errno) : "cannot bind";
        return fail("cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + why);
    }
    http_->widenBacklog();
    listener_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    while (!http_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running = true;
    logger_.line("serving " + std::to_string(catalog_->size()) + " catalog items on " + options_.host + ":" +
                 std::to_string(port) + ", database " + options_.dbPath);
    return true;
}

void Server::Impl::route() {
    http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        RequestLog::begin();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (options_.logRequests) {
        http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            logger_.line(RequestLog::line(request, response));
        });
    }
    // Only answers that have no body of their own (an unknown path, a request the HTTP layer refused).
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(response.status == 404 ? "not found\n" : "request refused\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            logger_.line("a request failed with an exception");
            response.status = 500;
        });

    http_->Post("/request.php", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        gameRequests_->handle(request, response, reader);
    });
    http_->Post("/auth/device",
                [this](const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) { signIn_->handle(request, response, reader); });
    http_->Post("/leaderboard", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        leaderboard_->submit(request, response, reader);
    });
    http_->Get("/api/leaderboard", [this](const httplib::Request& request, httplib::Response& response) {
        leaderboard_->top(request, response);
    });
    http_->Get("/leaderboards", [this](const httplib::Request& request, httplib::Response& response) {
        leaderboard_->page(request, response);
    });
    http_->Get("/health", [this](const httplib::Request&, httplib::Response& response) {
        if (storage_->isHealthy())
            replyJson(response, {{"status", "ok"}});
        else
            replyError(response, 503, "storage failure");
    });
}

void Server::Impl::stop() {
    if (!running)
        return;
    http_->stop();
    listener_.join();
    releaseParts();
    running = false;
    logger_.line("stopped");
}

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() = default;

bool Server::start() {
    return impl_->start();
}

void Server::stop() {
    impl_->stop();
}

bool Server::isRunning() const {
    return impl_->running;
}

int Server::port() const {
    return impl_->port;
}

const std::string& Server::error() const {
    return impl_->error;
}

} // namespace rovix::server
