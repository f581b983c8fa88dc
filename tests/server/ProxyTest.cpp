// The nginx configuration of server/deploy in front of two servers: players are served over TLS only, while
// hundreds of slow clients drip their request heads, since those wait on nginx and not on the servers' worker
// threads; sign-ins are limited per client address.

#include "ServerFixture.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/HttpClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The program has to declare this itself under POSIX; it hands the test's own environment on to
// nginx.
extern char** environ;

namespace rovix::server::test {
namespace {

// A full path is needed, since posix_spawn does not search PATH.
constexpr const char* kNginx = "/usr/sbin/nginx";

// A certificate authority and a certificate for 127.0.0.1 that it signed, made with openssl for the test.
struct TestCertificates {
    std::string authority;
    std::string certificate;
    std::string key;

    static std::optional<TestCertificates> make(const TempDir& dir) {
        std::ofstream(dir.file("server.ext"))
            << "subjectAltName = IP:127.0.0.1\nbasicConstraints = CA:FALSE\nextendedKeyUsage = serverAuth\n";
        const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        const std::string commands[] = {
            "openssl req -x509 " + key + " -keyout " + dir.file("ca.key") + " -out " + dir.file("ca.pem") +
                " -days 2 -subj '/CN=Rovix test authority'",
            "openssl req " + key + " -keyout " + dir.file("server.key") + " -out " + dir.file("server.csr") +
                " -subj '/CN=127.0.0.1'",
            "openssl x509 -req -in " + dir.file("server.csr") + " -CA " + dir.file("ca.pem") + " -CAkey " +
                dir.file("ca.key") + " -CAcreateserial -days 2 -extfile " + dir.file("server.ext") +
                " -out " + dir.file("server.pem"),
        };
        for (const std::string& command : commands) {
            if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
                return std::nullopt;
        }
        return TestCertificates{dir.file("ca.pem"), dir.file("server.pem"), dir.file("server.key")};
    }
};

// The deploy configuration with the test's addresses and certificate, under a private nginx that runs until
// destroyed.
class PrivateNginx {
public:
    bool start(const TempDir& dir, int plainPort, int tlsPort, const std::vector<int>& serverPorts,
               const TestCertificates& certificates) {
        std::ifstream deployed(ROVIX_SERVER_DEPLOY_DIR "/rovix-nginx.conf");
        std::stringstream text;
        text << deployed.rdbuf();
        std::string servers;
        for (const int serverPort : serverPorts)
            servers += "    server 127.0.0.1:" + std::to_string(serverPort) + ";\n";
        const struct {
            const char* pattern;
            std::string replacement;
        } edits[] = {
            {R"(( *server 127\.0\.0\.1:\d+[^\n]*\n)+)", servers},
            {R"(listen 80;)", "listen 127.0.0.1:" + std::to_string(plainPort) + ";"},
            {R"(listen 443 ssl;)", "listen 127.0.0.1:" + std::to_string(tlsPort) + " ssl;"},
            {R"(ssl_certificate [^;]*;)", "ssl_certificate " + certificates.certificate + ";"},
            {R"(ssl_certificate_key [^;]*;)", "ssl_certificate_key " + certificates.key + ";"},
        };
        std::string site = text.str();
        for (const auto& edit : edits) {
            const std::string before = site;
            site = std::regex_replace(site, std::regex(edit.pattern), edit.replacement);
            if (site == before)
                return false;
        }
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
            httplib::Client client("127.0.0.1", plainPort);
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

// Binds to port 0, which makes the system choose a free port, and reads the choice back with
// getsockname. The socket is closed before returning so that nginx can bind the same port.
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
    // Binding before connecting sets the source address that nginx sees; the source port stays 0
    // and is chosen by the system.
    if (bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(socket);
        return -1;
    }
    // Set only after connecting, so that connect still waits for its result. From here on a read
    // with nothing to fetch returns at once.
    fcntl(socket, F_SETFL, O_NONBLOCK);
    // There is no blank line at the end, so the head stays unfinished. The send leaves out the
    // terminating null of the array, and MSG_NOSIGNAL turns a closed connection into an error
    // instead of a SIGPIPE that would end the test.
    const char start[] = "POST /request.php HTTP/1.1\r\nHost: x\r\n";
    ::send(socket, start, sizeof start - 1, MSG_NOSIGNAL);
    return socket;
}

// The fixture's server and a second one over the same database behind a private nginx, with a certificate of
// the test's own authority.
class ProxyTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped())
            return;
        if (access(kNginx, X_OK) != 0)
            GTEST_SKIP() << "nginx is not installed (scripts/setup installs it)";
        const auto certificates = TestCertificates::make(_nginxDir);
        ASSERT_TRUE(certificates) << "openssl could not make the test's certificates";
        _certificates = *certificates;
        // Few worker threads, so that slow clients reaching the servers directly would take them all.
        ServerOptions options;
        options.dbPath = dbPath();
        options.catalogPath = defaultCatalogPath();
        options.port = 0;
        options.workerThreads = 8;
        options.signInBurst = kManySignIns;
        _second = std::make_unique<Server>(options);
        ASSERT_TRUE(_second->start()) << _second->error();
        _plainPort = freePort();
        do
            _tlsPort = freePort();
        while (_tlsPort == _plainPort);
        ASSERT_TRUE(
            _nginx.start(_nginxDir, _plainPort, _tlsPort, {_server->port(), _second->port()}, _certificates))
            << "nginx did not start";
    }

    // A client of the TLS port that checks the certificate against the test's authority.
    std::unique_ptr<httplib::SSLClient> tlsClient() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", _tlsPort);
        client->set_ca_cert_path(_certificates.authority.c_str());
        client->enable_server_certificate_verification(true);
        client->set_connection_timeout(1);
        client->set_read_timeout(1);
        return client;
    }

    TempDir _nginxDir{"rovix-nginx"};
    TestCertificates _certificates;
    std::unique_ptr<Server> _second;
    PrivateNginx _nginx;
    int _plainPort = 0;
    int _tlsPort = 0;
};

TEST_P(ProxyTest, PlayersAreServedWhileThreeHundredSlowClientsDripTheirHeads) {
    const int port = _tlsPort;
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
    const auto client = tlsClient();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        auto health = client->Get("/health");
        ASSERT_TRUE(health) << "no answer within a second";
        EXPECT_EQ(health->status, 200);
        const GameForm form{player.playerId, "Pat", "saveGameData",
                            gameDocument(1 + rounds % 99, rounds, player.playerId, "Pat")};
        auto saved = client->Post("/request.php", {{"Authorization", "Bearer " + player.token}}, form.body(),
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

// What the game's HTTP client answers for one POST, the frame loop run until it arrives.
engine::HttpResponse postAsTheGame(const std::string& url, const std::string& body) {
    engine::Director::getInstance();
    std::optional<engine::HttpResponse> answer;
    engine::HttpClient client;
    engine::HttpRequest request;
    request.url = url;
    request.body = body;
    request.headers.push_back("Content-Type: application/json");
    request.connectTimeoutSeconds = 5;
    request.readTimeoutSeconds = 5;
    request.callback = [&answer](const engine::HttpResponse& response) { answer = response; };
    client.send(std::move(request));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < giveUp) {
        engine::Director::getInstance()->waitForFrameTasks(std::chrono::milliseconds(50));
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, false);
    }
    engine::Director::destroyInstance();
    return answer.value_or(engine::HttpResponse{});
}

TEST_P(ProxyTest, PlayersReachTheServersOverTlsOnlyAndTheGameChecksTheCertificate) {
    const std::string account = R"({"deviceId": "device-tls-000000000001", "name": "Tia"})";
    const std::string url = "https://127.0.0.1:" + std::to_string(_tlsPort) + "/auth/device";

    // The game's client, told of the test's authority, signs in.
    setenv("ROVIX_CA_BUNDLE", _certificates.authority.c_str(), 1);
    const engine::HttpResponse trusted = postAsTheGame(url, account);
    unsetenv("ROVIX_CA_BUNDLE");
    ASSERT_TRUE(trusted.succeeded) << trusted.errorBuffer;
    EXPECT_EQ(nlohmann::json::parse(trusted.body, nullptr, false).value("playerName", ""), "Tia");

    // With the system's authorities only, the certificate is refused and nothing is sent.
    const engine::HttpResponse untrusted = postAsTheGame(url, account);
    EXPECT_FALSE(untrusted.succeeded);
    EXPECT_EQ(untrusted.responseCode, 0) << untrusted.body;

    // Plain HTTP only points to HTTPS: no server sees the request.
    httplib::Client plain("127.0.0.1", _plainPort);
    const auto redirected = plain.Post("/auth/device", account, "application/json");
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 301);
    EXPECT_EQ(redirected->get_header_value("Location"), "https://127.0.0.1/auth/device");
    EXPECT_EQ(redirected->body.find("token"), std::string::npos);
}

// nginx limits sign-ins per client address before the servers (whose own limit the fixture raised) see them.
TEST_P(ProxyTest, NginxAnswers429PastTheSignInBurstOfAnAddress) {
    const auto client = tlsClient();
    std::vector<int> statuses;
    for (int i = 0; i < 15; ++i) {
        const nlohmann::json body{{"deviceId", "device-burst-" + std::to_string(1000000000 + i)},
                                  {"name", "B"}};
        const auto answer = client->Post("/auth/device", body.dump(), "application/json");
        ASSERT_TRUE(answer);
        statuses.push_back(answer->status);
    }
    EXPECT_EQ(std::count(statuses.begin(), statuses.begin() + 10, 200), 10);
    EXPECT_EQ(statuses.back(), 429);
    // Other requests of that address are not limited.
    const auto health = client->Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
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

// Runs with SQLite alone, so this suite does not need PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Sqlite, ProxyTest, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace rovix::server::test
