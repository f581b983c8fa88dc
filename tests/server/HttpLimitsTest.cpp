// What the HTTP layer refuses before any body is read.

#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rovix::server::test {
namespace {

class HttpLimitsTest : public ServerFixture {
protected:
    // Sends the request head and no body; answers what came back until the server closed the connection,
    // or "(still open)" after it when the server kept it open for more than two seconds (it waits five for a
    // body that never comes).
    std::string sendHead(const std::string& head) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(_server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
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
        const char* length;
        const char* status;
    } cases[] = {
        {"16385", "413"}, {"100000000", "413"}, {"99999999999999999999999", "413"},
        {"-1", "400"},    {"12abc", "400"},     {"10\r\nContent-Length: 10", "400"},
    };
    for (const char* path : {"/request.php", "/auth/device", "/leaderboard", "/api/restore"}) {
        const bool gameEndpoint = std::string(path) == "/request.php";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " with Content-Length: " + c.length);
            const std::string answer =
                sendHead(std::string("POST ") + path + " HTTP/1.1\r\nHost: x\r\n" +
                         "Content-Type: application/json\r\nContent-Length: " + c.length + "\r\n\r\n");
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

INSTANTIATE_TEST_SUITE_P(Sqlite, HttpLimitsTest, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace rovix::server::test
