// The one log line per request: its own duration, and the path only when a route serves it.

#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rovix::server::test {
namespace {

class RequestLogTest : public ServerFixture {
protected:
    // One worker: every request is served on the same thread, after the ones before it.
    void configure(ServerOptions& options) override { options.workerThreads = 1; }

    // Sends the bytes on a connection of their own and waits for it to end.
    void sendRaw(const std::string& bytes) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(_server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(socket, SHUT_WR);
        char buffer[1024];
        while (::recv(socket, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(socket);
    }
};

TEST_P(RequestLogTest, EachLineTimesItsOwnRequestAndNamesOnlyServedPaths) {
    ASSERT_TRUE(client().Get("/health"));
    // Refusals that the HTTP layer makes before routing, after a pause since the last request served.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::string refusedByTheHttpLayer[] = {
        "NOT-A-REQUEST-LINE\r\n\r\n",
        "GET /secret-bad-header HTTP/1.1\r\nHost: x\r\nno colon here\r\n\r\n",
        "BREW /secret-method HTTP/1.1\r\nHost: x\r\n\r\n",
    };
    for (const std::string& bytes : refusedByTheHttpLayer)
        sendRaw(bytes);
    // Paths no route serves, whatever the status.
    ASSERT_TRUE(client().Get("/secret-unknown"));
    ASSERT_TRUE(client().Post("/secret-post", std::string(20000, 'x'), "text/plain"));
    ASSERT_TRUE(client().Delete("/secret-delete"));
    // A routed path answered 404 is still named.
    const SignedIn player = signIn("device-log-0000000001", "Lu");
    ASSERT_EQ(client()
                  .Post("/api/restore", {{"Authorization", "Bearer " + player.token}},
                        R"({"revision": "99"})", "application/json")
                  ->status,
              404);

    const std::vector<std::string> lines = logLinesOnceOneHolds("POST /api/restore 404");
    const std::regex timing(R"( (\d+\.\d+)ms)");
    int unknown = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("secret"), std::string::npos);
        unknown += line.find("(unknown path)") != std::string::npos;
        std::smatch found;
        if (std::regex_search(line, found, timing)) {
            EXPECT_LT(std::stod(found[1]), 1000.0);
        }
    }
    EXPECT_GE(unknown, 6);
    const bool restoreNamed = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("POST /api/restore 404") != std::string::npos;
    });
    EXPECT_TRUE(restoreNamed);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, RequestLogTest, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace rovix::server::test
