#include "engine/HttpClient.h"

#include "EngineFixture.h"
#include "LoopbackListener.h"
#include "SilentServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

// A port on loopback that nothing listens on: a listener's, once it is closed.
int closedPort() {
    return rovix::test::LoopbackListener(0).port();
}

// A real HTTP server on loopback:
//   /echo    answers "<body>|<X-Rovix header>|<Content-Type>"
//   /binary  answers bytes that include NUL and high bytes
//   /busy    answers 503 with the body "busy"
//   /stall   answers nothing until the test releases it
class HttpClientTest : public rovix::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        _server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body + "|" + request.get_header_value("X-Rovix") + "|" +
                                     request.get_header_value("Content-Type"),
                                 "text/plain");
        });
        _server.Post("/binary", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string("\0\x01\xff\xfe zero", 9), "application/octet-stream");
        });
        _server.Post("/busy", [](const httplib::Request&, httplib::Response& response) {
            response.status = 503;
            response.set_content("busy", "text/plain");
        });
        _server.Post("/stall", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(_stallMutex);
            ++_stalled;
            _stallChanged.notify_all();
            _stallChanged.wait_for(lock, std::chrono::seconds(30), [this] { return _released; });
            response.set_content("late", "text/plain");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(_port, 0);
        _serverThread = std::thread([this] { _server.listen_after_bind(); });
    }
    void TearDown() override {
        releaseStalledAnswers();
        _server.stop();
        _serverThread.join();
        EngineFixture::TearDown();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    HttpRequest post(const std::string& path, const std::string& body = "", const std::string& tag = "") {
        HttpRequest request;
        request.url = url(path);
        request.body = body;
        request.tag = tag.empty() ? path : tag;
        request.callback = [this](const HttpResponse& response) {
            answers.push_back(response);
            answerThreads.push_back(std::this_thread::get_id());
        };
        return request;
    }

    // Steps frames until `count` answers arrived or the requests in flight ran out, waiting for the worker
    // between frames.
    void pumpUntilAnswers(size_t count, std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto end = Clock::now() + limit;
        while (answers.size() < count && Clock::now() < end) {
            engine::Director::getInstance()->waitForFrameTasks(std::chrono::milliseconds(20));
            stepFrames(1);
        }
    }
    void waitForStalledRequests(int count) {
        std::unique_lock<std::mutex> lock(_stallMutex);
        _stallChanged.wait_for(lock, std::chrono::seconds(10), [&] { return _stalled >= count; });
    }
    void releaseStalledAnswers() {
        std::lock_guard<std::mutex> lock(_stallMutex);
        _released = true;
        _stallChanged.notify_all();
    }

    std::vector<HttpResponse> answers;
    std::vector<std::thread::id> answerThreads;

private:
    httplib::Server _server;
    std::thread _serverThread;
    int _port = 0;
    std::mutex _stallMutex;
    std::condition_variable _stallChanged;
    int _stalled = 0;
    bool _released = false;
};

TEST_F(HttpClientTest, AnswersArriveOnTheFrameThreadInOrder) {
    HttpClient client;
    HttpRequest form = post("/echo", "playerId=&playerName=&msgId=getBaseInappInfo&sendData=&bTest=false",
                            "getBaseInappInfo");
    form.headers = {"X-Rovix: 1"};
    client.send(form);
    client.send(post("/binary"));
    // Larger than a form may be for the test server, so sent under a content type of its own.
    HttpRequest large = post("/echo", std::string(70000, 'x'), "large");
    large.headers = {"Content-Type: application/octet-stream"};
    client.send(large);

    // Nothing is answered before the frame loop runs its tasks, however long the worker had.
    while (HttpClient::requestsInFlight() > 0 && !engine::Director::getInstance()->waitForFrameTasks({}))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(answers.empty());

    pumpUntilAnswers(3);
    ASSERT_EQ(answers.size(), 3u);
    struct Expected {
        const char* tag;
        std::string body;
    };
    const Expected expected[] = {
        {"getBaseInappInfo", form.body + "|1|application/x-www-form-urlencoded"},
        {"/binary", std::string("\0\x01\xff\xfe zero", 9)},
        {"large", large.body + "||application/octet-stream"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].tag);
        EXPECT_TRUE(answers[i].succeeded) << answers[i].errorBuffer;
        EXPECT_EQ(answers[i].responseCode, 200);
        EXPECT_EQ(answers[i].tag, expected[i].tag);
        EXPECT_EQ(answers[i].body.size(), expected[i].body.size());
        EXPECT_TRUE(answers[i].body == expected[i].body) << "bodies differ";
        EXPECT_TRUE(answers[i].errorBuffer.empty()) << answers[i].errorBuffer;
        EXPECT_EQ(answerThreads[i], std::this_thread::get_id());
    }
    EXPECT_EQ(HttpClient::requestsInFlight(), 0);
}

TEST_F(HttpClientTest, FailuresReportWhyWithTheirStatus) {
    struct Case {
        const char* name;
        std::string url;
        long responseCode;
        std::string body;
        const char* errorPart;
    };
    const Case cases[] = {
        {"closed port", "http://127.0.0.1:" + std::to_string(closedPort()) + "/request.php", 0, "",
         "Couldn't connect"},
        {"server error", url("/busy"), 503, "busy", "HTTP status 503"},
        {"not found", url("/missing"), 404, "", "HTTP status 404"},
        {"file URL", "file:///etc/hostname", 0, "", "file"},
        {"no URL", "", 0, "", "URL"},
    };
    HttpClient client;
    for (const Case& c : cases) {
        HttpRequest request = post("");
        request.url = c.url;
        request.tag = c.name;
        client.send(request);
    }
    pumpUntilAnswers(std::size(cases));
    ASSERT_EQ(answers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(answers[i].tag, cases[i].name);
        EXPECT_FALSE(answers[i].succeeded);
        EXPECT_EQ(answers[i].responseCode, cases[i].responseCode);
        EXPECT_EQ(answers[i].body, cases[i].body);
        EXPECT_NE(answers[i].errorBuffer.find(cases[i].errorPart), std::string::npos)
            << answers[i].errorBuffer;
    }
}

TEST_F(HttpClientTest, AServerThatNeverAnswersHitsTheReadTimeout) {
    HttpClient client;
    HttpRequest request = post("/stall");
    request.readTimeoutSeconds = 1;
    client.send(request);
    pumpUntilAnswers(1, std::chrono::seconds(15));
    ASSERT_EQ(answers.size(), 1u) << "the stalled server released its answer only after 30 s";
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_EQ(answers[0].responseCode, 0);
    EXPECT_NE(answers[0].errorBuffer.find("too slow"), std::string::npos) << answers[0].errorBuffer;
}

TEST_F(HttpClientTest, AConnectionThatNeverOpensHitsTheConnectTimeout) {
    const rovix::test::SilentServer silent(rovix::test::SilentServer::Connections::NeverConnects);
    HttpClient client;
    HttpRequest request = post("");
    request.url = silent.url("request.php");
    request.connectTimeoutSeconds = 1;
    request.readTimeoutSeconds = 0; // only the connect timeout can end this exchange
    client.send(request);
    pumpUntilAnswers(1);
    ASSERT_EQ(answers.size(), 1u) << "the connect timeout never fired";
    EXPECT_FALSE(answers[0].succeeded);
    EXPECT_EQ(answers[0].responseCode, 0);
    EXPECT_NE(answers[0].errorBuffer.find("imeout"), std::string::npos) << answers[0].errorBuffer;
}

// The worker must not look the Director up: an answer that arrives once the Director it was sent under is
// gone belongs to a frame loop that no longer exists, and must not run inside the next one.
TEST_F(HttpClientTest, AnAnswerThatOutlivesItsDirectorIsDropped) {
    HttpClient client;
    client.send(post("/stall"));
    waitForStalledRequests(1);
    engine::Director::destroyInstance();
    EngineFixture::SetUp(); // a new frame loop, as the next game session would have
    releaseStalledAnswers();

    const auto end = Clock::now() + std::chrono::seconds(10);
    while (HttpClient::requestsInFlight() > 0 && Clock::now() < end) {
        engine::Director::getInstance()->waitForFrameTasks(std::chrono::milliseconds(20));
        stepFrames(1);
    }
    stepFrames(1);
    EXPECT_TRUE(answers.empty()) << "the answer ran in a frame loop it was never sent from";
    EXPECT_EQ(HttpClient::requestsInFlight(), 0);
    EXPECT_FALSE(client.isDiscarded());
}

// Requests queued on a client that is thrown away must never call back, whether they were waiting to be
// sent, in transfer, or already answered and waiting for the frame loop.
TEST_F(HttpClientTest, ADiscardedClientAnswersNothing) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "discard()");
        auto client = std::make_unique<HttpClient>();
        client->send(post("/echo"));
        while (!engine::Director::getInstance()->waitForFrameTasks(std::chrono::seconds(10))) {
        }
        client->send(post("/stall"));
        waitForStalledRequests(destroy ? 2 : 1); // the first round's stall is still held
        client->send(post("/echo"));
        client->send(post("/echo"));
        EXPECT_EQ(HttpClient::requestsInFlight(), 4);

        const auto start = Clock::now();
        if (destroy)
            client.reset();
        else
            client->discard();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "the transfer in progress is cancelled";

        for (int frame = 0; frame < 30; ++frame) {
            engine::Director::getInstance()->waitForFrameTasks(std::chrono::milliseconds(10));
            stepFrames(1);
        }
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(HttpClient::requestsInFlight(), 0);
        if (client) {
            EXPECT_TRUE(client->isDiscarded());
        }
    }
}

TEST_F(HttpClientTest, AnAnswerMayDiscardItsClientAndSendOnAFreshOne) {
    auto client = std::make_unique<HttpClient>();
    auto fresh = std::make_unique<HttpClient>();
    HttpRequest first = post("/busy");
    first.callback = [&](const HttpResponse& response) {
        answers.push_back(response);
        client.reset(); // the way the game replaces a client after a failure
        fresh->send(post("/echo", "retry"));
    };
    client->send(first);
    pumpUntilAnswers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].responseCode, 503);
    EXPECT_EQ(answers[1].body, "retry||application/x-www-form-urlencoded");
    EXPECT_EQ(HttpClient::requestsInFlight(), 0);
}

} // namespace
