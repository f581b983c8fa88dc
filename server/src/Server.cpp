#include "rovix/server/Server.h"

#include "Catalog.h"
#include "ClientAddress.h"
#include "DeviceSignInEndpoint.h"
#include "Envelope.h"
#include "GameRequestEndpoint.h"
#include "HistoryEndpoint.h"
#include "HttpBody.h"
#include "HttpServer.h"
#include "JsonReply.h"
#include "LeaderboardEndpoint.h"
#include "Logger.h"
#include "RequestDeadline.h"
#include "RequestLog.h"
#include "SignInLimiter.h"
#include "Storage.h"
#include "WebSite.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/socket.h>
#include <thread>

namespace rovix::server {

namespace {

// The longest any one wait for a client's bytes, or for room to write to it, may last.
constexpr int kPauseSeconds = 5;
// Requests one connection may carry before it is closed; keep-alive saves a handshake per request.
constexpr std::size_t kKeepAliveRequests = 10000;

// The paths the routes serve; any other is logged as "(unknown path)".
const std::set<std::string> kRoutedPaths = {"/request.php",     "/auth/device",  "/leaderboard",
                                            "/api/leaderboard", "/leaderboards", "/api/history",
                                            "/api/restore",     "/health"};

// Address reuse lets a restarted server bind while old connections linger; port sharing stays off, so a port
// held by another server makes start() fail instead of splitting the traffic.
void listeningSocketOptions(socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Answers and closes the connection, whose unread body would otherwise be taken for the next request.
void answerAndClose(httplib::Response& response, int status, const std::string& body, const char* type) {
    response.status = status;
    closeAfterAnswer(response);
    response.set_content(body, type);
}

// The refusal of a request whose declared body is over the limit or whose length cannot be read. The game's
// endpoint answers every refusal as HTTP 200 with its envelope; the others with the HTTP status.
void refuseDeclaredBody(const httplib::Request& request, httplib::Response& response,
                        DeclaredLength declared) {
    const std::string reason = declared == DeclaredLength::OverLimit
                                   ? "the body is longer than " + std::to_string(kMaxBodyBytes) + " bytes"
                               : declared == DeclaredLength::Ambiguous
                                   ? "a body must not have both a Content-Length and a Transfer-Encoding"
                                   : "unreadable Content-Length or Transfer-Encoding";
    if (request.path == "/request.php") {
        RequestLog::note("result=" + std::to_string(static_cast<int>(ResultCode::BadRequest)) + " (" +
                         reason + ")");
        answerAndClose(response, 200, Envelope::encode(ResultCode::BadRequest, reason), "text/plain");
        return;
    }
    answerAndClose(response, declared == DeclaredLength::OverLimit ? 413 : 400,
                   nlohmann::json{{"error", reason}}.dump(), "application/json");
}

} // namespace

class Server::Impl {
public:
    explicit Impl(ServerOptions options) : _options(std::move(options)), _logger(_options.log) {}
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

    ServerOptions _options;
    Logger _logger;
    std::optional<Catalog> _catalog;
    std::unique_ptr<Storage> _storage;
    std::unique_ptr<GameRequestEndpoint> _gameRequests;
    std::unique_ptr<DeviceSignInEndpoint> _signIn;
    std::unique_ptr<LeaderboardEndpoint> _leaderboard;
    std::unique_ptr<HistoryEndpoint> _history;
    std::optional<ClientAddress> _clients;
    std::optional<SignInLimiter> _signInLimiter;
    std::unique_ptr<WebSite> _site;
    std::unique_ptr<HttpServer> _http;
    std::thread _listener;
};

bool Server::Impl::fail(const std::string& reason) {
    error = reason;
    _logger.line(reason);
    releaseParts();
    return false;
}

void Server::Impl::releaseParts() {
    _http.reset();
    _gameRequests.reset();
    _signIn.reset();
    _leaderboard.reset();
    _history.reset();
    _signInLimiter.reset();
    _clients.reset();
    _site.reset();
    _storage.reset();
    _catalog.reset();
}

bool Server::Impl::start() {
    if (running) {
        assert(!"Server::start called on a running server");
        return true;
    }
    error.clear();
    if (_options.catalogPath.empty())
        return fail("no catalog file given");
    if (!_options.webRoot.empty() && !std::filesystem::is_directory(_options.webRoot))
        return fail("--web " + _options.webRoot + ": no such folder");
    _catalog = Catalog::load(_options.catalogPath, error);
    if (!_catalog)
        return fail(error);
    _storage = Storage::open(_options.dbPath, _logger, error);
    if (!_storage)
        return fail(error);
    _storage->setTokenLifetime(_options.tokenLifetimeSeconds);
    _clients.emplace(_options.trustedProxies);
    _signInLimiter.emplace(_options.signInBurst, _options.signInsPerMinute);
    _gameRequests = std::make_unique<GameRequestEndpoint>(*_catalog, *_storage);
    _signIn = std::make_unique<DeviceSignInEndpoint>(*_storage, *_clients, *_signInLimiter);
    _leaderboard = std::make_unique<LeaderboardEndpoint>(*_storage);
    _history = std::make_unique<HistoryEndpoint>(*_storage);

    ClientTimeouts timeouts;
    timeouts.head = std::chrono::milliseconds(_options.headerTimeoutMilliseconds);
    timeouts.body = std::chrono::milliseconds(_options.bodyTimeoutMilliseconds);
    timeouts.pause = std::chrono::seconds(kPauseSeconds);
    timeouts.idle = std::chrono::seconds(_options.keepAliveSeconds);
    const int workers = _options.workerThreads > 0 ? _options.workerThreads : 1;
    _http = std::make_unique<HttpServer>(timeouts, static_cast<std::size_t>(workers));
    route();
    // Without it, small answers wait for the client's delayed acknowledgement.
    _http->set_tcp_nodelay(true);
    _http->set_socket_options(listeningSocketOptions);
    _http->set_payload_max_length(kMaxBodyBytes);
    _http->set_read_timeout(kPauseSeconds);
    _http->set_write_timeout(kPauseSeconds);
    _http->set_keep_alive_timeout(_options.keepAliveSeconds);
    _http->set_keep_alive_max_count(kKeepAliveRequests);

    errno = 0;
    if (_options.port == 0) {
        port = _http->bind_to_any_port(_options.host);
    } else {
        port = _http->bind_to_port(_options.host, _options.port) ? _options.port : -1;
    }
    if (port <= 0) {
        const std::string why = errno ? std::strerror(errno) : "cannot bind";
        return fail("cannot listen on " + _options.host + ":" + std::to_string(_options.port) + ": " + why);
    }
    _http->widenBacklog();
    _listener = std::thread([this] { _http->listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    while (!_http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running = true;
    _logger.line("serving " + std::to_string(_catalog->size()) + " catalog items on " + _options.host + ":" +
                 std::to_string(port) + ", database " + Storage::describe(_options.dbPath));
    return true;
}

void Server::Impl::route() {
    // A declared length is judged before the body is read: the client may never send what it declared, and
    // waiting for it would hold a worker until the read timeout.
    const auto deadline = std::chrono::milliseconds(_options.deadlineMilliseconds);
    _http->set_pre_routing_handler([deadline](const httplib::Request& request, httplib::Response& response) {
        HttpServer::headReceived();
        RequestDeadline::begin(deadline);
        const DeclaredLength declared = declaredLength(request);
        if (declared == DeclaredLength::Absent || declared == DeclaredLength::WithinLimit)
            return httplib::Server::HandlerResponse::Unhandled;
        refuseDeclaredBody(request, response, declared);
        return httplib::Server::HandlerResponse::Handled;
    });
    if (_options.logRequests) {
        _http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            _logger.line(RequestLog::line(request, response, kRoutedPaths.count(request.path) > 0));
        });
    }
    // Only answers that have no body of their own (an unknown path, a request the HTTP layer refused); a body
    // from a provider shows in its length alone. A request the HTTP layer refused may have left bytes unread
    // that would be taken for the next request: its connection is closed.
    _http->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty() || response.content_length_ > 0)
                return httplib::Server::HandlerResponse::Unhandled;
            if (response.status != 404)
                closeAfterAnswer(response);
            response.set_content(response.status == 404 ? "not found\n" : "request refused\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }));
    _http->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            _logger.line("a request failed with an exception");
            response.status = 500;
        });

    _http->Post("/request.php", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        _gameRequests->handle(request, response, reader);
    });
    _http->Post("/auth/device",
                [this](const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) { _signIn->handle(request, response, reader); });
    _http->Post("/leaderboard", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        _leaderboard->submit(request, response, reader);
    });
    _http->Get("/api/leaderboard", [this](const httplib::Request& request, httplib::Response& response) {
        _leaderboard->top(request, response);
    });
    _http->Get("/leaderboards", [this](const httplib::Request& request, httplib::Response& response) {
        _leaderboard->page(request, response);
    });
    _http->Get("/api/history", [this](const httplib::Request& request, httplib::Response& response) {
        _history->list(request, response);
    });
    _http->Post("/api/restore", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        _history->restore(request, response, reader);
    });
    _http->Get("/health", [this](const httplib::Request&, httplib::Response& response) {
        if (_storage->isHealthy())
            replyJson(response, {{"status", "ok"}});
        else
            replyError(response, 503, "storage failure");
    });
    if (!_options.webRoot.empty()) {
        _site = std::make_unique<WebSite>(_options.webRoot);
        _http->Get("/.*", [this](const httplib::Request& request, httplib::Response& response) {
            _site->serve(request, response);
        });
    }
}

void Server::Impl::stop() {
    if (!running)
        return;
    _http->stop();
    _listener.join();
    releaseParts();
    running = false;
    _logger.line("stopped");
}

Server::Server(ServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() = default;

bool Server::start() {
    return _impl->start();
}

void Server::stop() {
    _impl->stop();
}

bool Server::isRunning() const {
    return _impl->running;
}

int Server::port() const {
    return _impl->port;
}

const std::string& Server::error() const {
    return _impl->error;
}

} // namespace rovix::server
