// The nginx configuration of server/deploy in front of two servers: players are served while hundreds of slow
// clients drip their request heads, since those wait on nginx and not on the servers' worker threads.

#include "ServerFixture.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <regex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rovix::server::test {
namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// The deploy configuration with the test's addresses, under a private nginx that runs until destroyed.
class PrivateNginx {
public:
    bool start(const TempDir& dir, int port, const std::vector<int>& serverPorts) {
        std::ifstream deployed(ROVIX_SERVER_DEPLOY_DIR "/rovix-nginx.conf");
        std::stringstream text;
        text << deployed.rdbuf();
        std::string servers;
        for (const int serverPort : serverPorts)
            servers += "    server 127.0.0.1:" + std::to_string(serverPort) + ";\n";
        std::string site =
            std::regex_replace(text.str(), std::regex(R"(( *server 127\.0\.0\.1:\d+[^\n]*\n)+)"), servers);
        site = std::regex_replace(site, std::regex(R"(listen 80;)"),
                                  "listen 127.0.0.1:" + std::to_string(port) + ";");
        if (site.find(servers) == std::string::npos || site.find("listen 127.0.0.1:") == std::string::npos)
            return false;
        std::ofstream(dir.file("rovix.conf")) << site;
        std::ofstream(dir.file("nginx.conf"))
            << "daemon off;\nworker_processes 1;\npid " << dir.file("nginx.pid") << ";\nerror_log "
            << dir.file("error.log")
            << ";\nevents { worker_connections 4096; }\nhttp {\n    access_log off;\n"
            << "    client_body_temp_path " << dir.file("body") << ";\n    proxy_temp_path "
            << dir.file("proxy") << ";\n    fastcgi_temp_path " << dir.file("fastcgi")
            << ";\n    uwsgi_temp_path " << dir.file("uwsgi") << ";\n    scgi_temp_path " << dir.file("scgi")
            << ";\n    include " << dir.file("rovix.conf") << ";\n}\n";
        std::vector<std::string> argv{kNginx,       "-e", dir.file("error.log"), "-p",
                                      dir.file(""), "-c", dir.file("nginx.conf")};
        std::vector<char*> pointers;
        for (auto& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        if (posix_spawn(&_pid, kNginx, nullptr, nullptr, pointers.data(), environ) != 0) {
            _pid = -1;
            return false;
        }
        // Ready once it accepts connections.
        for (int i = 0; i < 100; ++i) {
            httplib::Client client("127.0.0.1", port);
            client.set_connection_timeout(0, 100000);
            if (client.Get("/health"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ~PrivateNginx() {
        if (_pid <= 0)
            return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }

private:
    pid_t _pid = -1;
};

int freePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

// A connection from the loopback address 127.0.0.<host> that has sent the start of a request head.
int slowClient(int port, int host) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(host - 1));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(socket);
        return -1;
    }
    fcntl(socket, F_SETFL, O_NONBLOCK);
    const char start[] = "POST /request.php HTTP/1.1\r\nHost: x\r\n";
    ::send(socket, start, sizeof start - 1, MSG_NOSIGNAL);
    return socket;
}

class ProxyTest : public ServerFixture {};

TEST_P(ProxyTest, PlayersAreServedWhileThreeHundredSlowClientsDripTheirHeads) {
    if (access(kNginx, X_OK) != 0)
        GTEST_SKIP() << "nginx is not installed (scripts/setup installs it)";
    // Few worker threads, so that slow clients reaching the servers directly would take them all.
    ServerOptions options;
    options.dbPath = dbPath();
    options.catalogPath = defaultCatalogPath();
    options.port = 0;
    options.workerThreads = 8;
    Server second(options);
    ASSERT_TRUE(second.start()) << second.error();
    const int port = freePort();
    TempDir nginxDir("rovix-nginx");
    PrivateNginx nginx;
    ASSERT_TRUE(nginx.start(nginxDir, port, {_server->port(), second.port()})) << "nginx did not start";

    // 300 clients from ten addresses (each under the per-address limit), one header line a second each.
    constexpr int kSlowClients = 300;
    std::vector<int> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        const int socket = slowClient(port, 2 + i % 10);
        ASSERT_GE(socket, 0);
        slow.push_back(socket);
    }
    std::atomic<bool> done{false};
    std::thread drip([&] {
        for (int line = 0; !done; ++line) {
            const std::string header = "X-Line-" + std::to_string(line) + ": 1\r\n";
            for (const int socket : slow)
                ::send(socket, header.data(), header.size(), MSG_NOSIGNAL);
            for (int i = 0; i < 10 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    const SignedIn player = signIn("device-proxy-00000001", "Pat");
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1);
    client.set_read_timeout(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        auto health = client.Get("/health");
        ASSERT_TRUE(health) << "no answer within a second";
        EXPECT_EQ(health->status, 200);
        const GameForm form{player.playerId, "Pat", "saveGameData",
                            gameDocument(1 + rounds % 99, rounds, player.playerId, "Pat")};
        auto saved = client.Post("/request.php", {{"Authorization", "Bearer " + player.token}}, form.body(),
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(saved) << "no answer within a second";
        EXPECT_EQ(nlohmann::json::parse(decodeBase64(saved->body)).value("resultCode", ""), "0");
        ++rounds;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    done = true;
    drip.join();

    EXPECT_GT(rounds, 10);

    // nginx drops each slow client once its head is past the deadline, however steadily it drips.
    std::vector<bool> dropped(slow.size(), false);
    std::size_t droppedCount = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (droppedCount < slow.size() && std::chrono::steady_clock::now() < deadline) {
        for (std::size_t i = 0; i < slow.size(); ++i) {
            char buffer[512];
            const ssize_t got = dropped[i] ? 1 : ::recv(slow[i], buffer, sizeof buffer, 0);
            if (!dropped[i] && (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))) {
                dropped[i] = true;
                ++droppedCount;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(droppedCount, slow.size());
    for (const int socket : slow)
        ::close(socket);
}

// nginx must wait for a server's answer a little longer than the server's deadline, or a save the server
// refuses in time shows as nginx's own timeout; and less than the game's 20 s, or the game gives up first.
TEST(ProxyConfigTest, NginxWaitsForAnAnswerPastTheServersDeadlineAndWithinTheGames) {
    std::ifstream deployed(ROVIX_SERVER_DEPLOY_DIR "/rovix-nginx.conf");
    std::stringstream text;
    text << deployed.rdbuf();
    std::smatch found;
    const std::string conf = text.str();
    ASSERT_TRUE(std::regex_search(conf, found, std::regex(R"(proxy_read_timeout (\d+)s;)")));
    const int readTimeoutMs = std::stoi(found[1]) * 1000;
    EXPECT_GT(readTimeoutMs, ServerOptions().deadlineMilliseconds);
    EXPECT_LT(readTimeoutMs, 20000);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProxyTest, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace rovix::server::test
