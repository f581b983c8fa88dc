/*
 * Drives the leaderboard over HTTP: players sign in through the fixture, post distances with their
 * bearer token, and the results are read back as JSON or from the HTML page. A submission goes
 * through one of the two submit overloads, and top fetches one mode's board. The tests count exact
 * entries and expect untouched modes to be empty, so they rely on starting with an empty board.
 */
#include "ServerFixture.h"

namespace rovix::server::test {
namespace {

class LeaderboardTest : public ServerFixture {
protected:
    // Sends token and body exactly as given, so a test can pass a bad token or text that is not
    // JSON.
    httplib::Result submit(const std::string& token, const std::string& body) {
        return client().Post("/leaderboard", {{"Authorization", "Bearer " + token}}, body,
                             "application/json");
    }
    httplib::Result submit(const SignedIn& player, int mode, double distance) {
        return submit(player.token, nlohmann::json{{"mode", mode}, {"distance", distance}}.dump());
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used here.
    // Without an answer the result is a null JSON value, on which the callers' at("entries")
    // throws and fails the test.
    nlohmann::json top(int mode) {
        auto answer = client().Get("/api/leaderboard?mode=" + std::to_string(mode));
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? nlohmann::json::parse(answer->body) : nlohmann::json();
    }
};

TEST_P(LeaderboardTest, KeepsEachPlayersBestPerMode) {
    const SignedIn ann = signIn("device-board-000000001", "Ann");
    const SignedIn bob = signIn("device-board-000000002", "Bob");
    // The order matters: best is what the answer must report after that row. Ann's 8.0 comes after
    // 12.5 and still answers 12.5, while her 3.0 in mode 2 answers 3.0 because modes are kept
    // apart.
    const struct {
        const SignedIn* player;
        int mode;
        double distance;
        double best;
    } submissions[] = {
        {&ann, 0, 12.5, 12.5}, {&ann, 0, 8.0, 12.5},  {&ann, 0, 20.25, 20.25},
        {&ann, 2, 3.0, 3.0},   {&bob, 0, 15.0, 15.0},
    };
    for (const auto& s : submissions) {
        auto answer = submit(*s.player, s.mode, s.distance);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
        EXPECT_DOUBLE_EQ(nlohmann::json::parse(answer->body).at("best").get<double>(), s.best);
    }
    const nlohmann::json easy = top(0);
    ASSERT_EQ(easy.at("entries").size(), 2u);
    EXPECT_EQ(easy["entries"][0]["playerName"], "Ann");
    EXPECT_DOUBLE_EQ(easy["entries"][0]["distance"].get<double>(), 20.25);
    EXPECT_EQ(easy["entries"][0]["rank"], 1);
    EXPECT_EQ(easy["entries"][1]["playerName"], "Bob");
    EXPECT_TRUE(top(1).at("entries").empty());
    EXPECT_EQ(top(2).at("entries").size(), 1u);
}

TEST_P(LeaderboardTest, ShowsTheTopTwentyLongestFirst) {
    // Player i runs i * 1.5, so the distances go from 0 to 36. The twenty longest belong to
    // players 24 down to 5, which leaves P5 at index 19 with 7.5.
    for (int i = 0; i < 25; ++i) {
        char device[32];
        std::snprintf(device, sizeof device, "device-many-%010d", i);
        const SignedIn player = signIn(device, "P" + std::to_string(i));
        ASSERT_EQ(submit(player, 1, i * 1.5)->status, 200);
    }
    const nlohmann::json normal = top(1);
    ASSERT_EQ(normal.at("entries").size(), 20u);
    EXPECT_EQ(normal["entries"][0]["playerName"], "P24");
    EXPECT_EQ(normal["entries"][19]["playerName"], "P5");
}

TEST_P(LeaderboardTest, SubmissionsNeedAValidTokenAndShape) {
    const SignedIn player = signIn("device-board-000000003", "Cy");
    // Each row has one fault: the 401 rows carry a valid body, and the 400 rows a valid token.
    const struct {
        const char* name;
        std::string token;
        std::string body;
        int status;
    } cases[] = {
        {"no token", "", R"({"mode":0,"distance":1})", 401},
        {"unknown token", std::string(64, 'b'), R"({"mode":0,"distance":1})", 401},
        {"mode 3", player.token, R"({"mode":3,"distance":1})", 400},
        {"mode as text", player.token, R"({"mode":"0","distance":1})", 400},
        {"negative distance", player.token, R"({"mode":0,"distance":-1})", 400},
        {"absurd distance", player.token, R"({"mode":0,"distance":1e300})", 400},
        // No run gets near a thousand km, let alone the million the board once took.
        {"past the longest run", player.token, R"({"mode":0,"distance":4805})", 400},
        {"a million km", player.token, R"({"mode":0,"distance":999999.99})", 400},
        {"no distance", player.token, R"({"mode":0})", 400},
        {"not JSON", player.token, "mode=0&distance=1", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = submit(c.token, c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
    }
    // A refused submission must leave nothing behind on the board.
    EXPECT_TRUE(top(0).at("entries").empty());
    for (const char* mode : {"3", "-1", "x", ""}) {
        auto answer = client().Get(std::string("/api/leaderboard?mode=") + mode);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << mode;
    }
}

TEST_P(LeaderboardTest, PageEscapesNames) {
    const SignedIn player = signIn("device-board-000000004", "<script>alert('x')</script>&");
    ASSERT_EQ(submit(player, 2, 7.0)->status, 200);
    auto page = client().Get("/leaderboards");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    // Holds for the whole page, so a plain script tag in the page's own markup would fail this
    // too.
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;"), std::string::npos);
    EXPECT_NE(page->body.find("7.00 km"), std::string::npos);
    for (const char* mode : {"Easy", "Normal", "Hard"})
        EXPECT_NE(page->body.find(mode), std::string::npos);
}

TEST_P(LeaderboardTest, HealthAnswersOk) {
    auto answer = client().Get("/health");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(nlohmann::json::parse(answer->body).at("status"), "ok");
}

ROVIX_FOR_EACH_BACKEND(LeaderboardTest);

} // namespace
} // namespace rovix::server::test
