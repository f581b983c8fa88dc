// What the HTTP layer refuses before any body is read, and how long a client may take to send a request.

#include "ServerFixture.h"

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rovix::server::test {
namespace {

class HttpLimitsTest : public ServerFixture {
protected:
    // As many workers as the program has; idle connections kept long, so that only a close the server
    // chose ends them within the test's waits.
    void configure(ServerOptions& options) override {
        options.workerThreads = 128;
        options.keepAliveSeconds = 10;
    }

    int connectToServer() const {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(_server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket);
            return -1;
        }
        return socket;
    }

    // Sends the request head and no body; answers what came back until the server closed the connection,
    // or "(still open)" after it when the server kept it open for more than two seconds (it waits five for a
    // body that never comes).
    std::string sendHead(const std::string& head) {
        const int socket = connectToServer();
        if (socket < 0)
            return "(no connection)";
        const timeval wait{2, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::send(socket, head.data(), head.size(), MSG_NOSIGNAL);
        std::string answer;
        char buffer[1024];
        for (;;) {
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got == 0)
                break;
            if (got < 0) {
                answer += "(still open)";
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(socket);
        return answer;
    }
};

TEST_P(HttpLimitsTest, DeclaredBodyOverTheLimitOrUnreadableLengthIsAnsweredAtOnceAndTheConnectionClosed) {
    const struct {
        const char* headers;
        const char* status;
    } cases[] = {
        {"Content-Length: 16385", "413"},
        {"Content-Length: 100000000", "413"},
        {"Content-Length: 99999999999999999999999", "413"},
        {"Content-Length: -1", "400"},
        {"Content-Length: 12abc", "400"},
        {"Content-Length: 10\r\nContent-Length: 10", "400"},
        // A proxy in front could end the body where the one says and this server where the other does.
        {"Content-Length: 10\r\nTransfer-Encoding: chunked", "400"},
        {"Transfer-Encoding: chunked\r\nContent-Length: 10", "400"},
        {"Transfer-Encoding: gzip, chunked", "400"},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked", "400"},
    };
    for (const char* path : {"/request.php", "/auth/device", "/leaderboard", "/api/restore"}) {
        const bool gameEndpoint = std::string(path) == "/request.php";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " with " + c.headers);
            const std::string answer =
                sendHead(std::string("POST ") + path + " HTTP/1.1\r\nHost: x\r\n" +
                         "Content-Type: application/json\r\n" + c.headers + "\r\n\r\n");
            // The game's endpoint refuses in its own envelope, with HTTP 200 as ever.
            EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + (gameEndpoint ? "200" : c.status), 0), 0u)
                << answer;
            if (gameEndpoint) {
                const std::string envelope = answer.substr(answer.find("\r\n\r\n") + 4);
                EXPECT_EQ(
                    nlohmann::json::parse(decodeBase64(envelope), nullptr, false).value("resultCode", ""),
                    "3");
            }
            EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
            EXPECT_EQ(answer.find("(still open)"), std::string::npos) << answer;
        }
    }
    // A body within the limit is still read and served.
    const std::string health =
        sendHead("GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(health.rfind("HTTP/1.1 200", 0), 0u) << health;
}

// Slow clients straight at the server, no proxy in front: each drips one byte a second, half of them into
// their request head and half into the body after a whole head. Each holds a worker only until its head or
// body is past its time, and /health is answered meanwhile.
TEST_P(HttpLimitsTest, SlowClientsAreDroppedWithinTheirTimeAndHealthAnswersMeanwhile) {
    constexpr int kSlowClients = 300;
    std::vector<int> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        const int socket = connectToServer();
        ASSERT_GE(socket, 0);
        const std::string start = i % 2 ? "POST /auth/device HTTP/1.1\r\nHost: x\r\nX-Slow: "
                                        : "POST /auth/device HTTP/1.1\r\nHost: x\r\n"
                                          "Content-Type: application/json\r\nContent-Length: 1000\r\n\r\n";
        ::send(socket, start.data(), start.size(), MSG_NOSIGNAL);
        fcntl(socket, F_SETFL, O_NONBLOCK);
        slow.push_back(socket);
    }
    std::atomic<bool> done{false};
    std::thread drip([&] {
        while (!done) {
            for (const int socket : slow)
                ::send(socket, "a", 1, MSG_NOSIGNAL);
            for (int i = 0; i < 10 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    httplib::Client health("127.0.0.1", _server->port());
    health.set_connection_timeout(std::chrono::milliseconds(ServerOptions().deadlineMilliseconds));
    health.set_read_timeout(std::chrono::milliseconds(ServerOptions().deadlineMilliseconds));
    const auto answer = health.Get("/health");
    EXPECT_TRUE(answer && answer->status == 200) << "no answer within the deadline";

    // Every slow client is dropped, however steadily it drips.
    std::size_t dropped = 0;
    std::vector<bool> gone(slow.size(), false);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dropped < slow.size() && std::chrono::steady_clock::now() < giveUp) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            char buffer[512];
            const ssize_t got = gone[i] ? 1 : ::recv(slow[i], buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                gone[i] = true;
                ++dropped;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    done = true;
    drip.join();
    for (const int socket : slow)
        ::close(socket);
    EXPECT_EQ(dropped, slow.size());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HttpLimitsTest, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace rovix::server::test
