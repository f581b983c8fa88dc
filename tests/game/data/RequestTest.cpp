// The request layer against the real game server on loopback, with a scripted server in front of it for the
// answers a real one never gives.
#include "GameHarness.h"
#include "ScriptedServer.h"

#include "app/GameApp.h"
#include "data/Request.h"
#include "data/User.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

using rovix::test::base64Encode;
using rovix::test::envelopeBody;
using rovix::test::GameHarness;
using rovix::test::ScriptedServer;

namespace {

// A sender that notes every answer it is handed.
class RecordingSender : public RequestSender {
public:
    // The rows are optional so that an answer handed over without data stays distinct from one
    // with an empty list. They are copied, so a test can read them after onResponse() has
    // returned.
    struct Answer {
        int result;
        std::string message;
        std::optional<ResponseRows> rows;
    };

    // The sender is autoreleased: a caller must take it into a RefPtr before stepping frames. The
    // kind is the message id whose answers it accepts, and an answer to another message is not
    // delivered to it.
    static RecordingSender* make(const char* kind) {
        auto* sender = new RecordingSender();
        sender->_kind = kind;
        return engine::autoreleased(sender);
    }
    const char* getAnsweredMsgId() const override { return _kind.c_str(); }
    void onResponse(Request*, int result, const std::string& message, const ResponseRows* data) override {
        // Answers are appended rather than overwritten, so a second delivery shows up as a second
        // element.
        answers.push_back({result, message, data ? std::optional<ResponseRows>(*data) : std::nullopt});
    }

    std::vector<Answer> answers;

private:
    // Owns the text, so the pointer from getAnsweredMsgId() stays valid while the sender lives.
    std::string _kind;
};

// The game at its title, its requests going through a scripted server to the real one.
class RequestLayer : public testing::Test {
protected:
    // The URL is set before the launch, so the catalog fetch is the first request the scripted
    // server sees. Tests that index or count requests have to allow for it.
    void SetUp() override {
        scripted = std::make_unique<ScriptedServer>(harness.server()->port());
        Request::setServerUrl(scripted->baseUrl());
        harness.launchToTitle();
    }

    // Built before the scripted server, which needs its port, and destroyed after it.
    GameHarness harness;
    std::unique_ptr<ScriptedServer> scripted;
};

} // namespace

TEST_F(RequestLayer, TheFormCarriesEveryValuePercentEncodedAndTheTokenAsBearer) {
    const std::vector<rovix::test::SeenRequest> before = scripted->seen();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].body, "playerId=&playerName=&msgId=getBaseInappInfo&sendData=&bTest=false")
        << "nobody signed in yet";
    EXPECT_EQ(before[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(before[0].authorization, "");

    // The name mixes characters that have a meaning in a form with a two-byte UTF-8 letter. A
    // space becomes "+", a real plus becomes %2B, and the letter becomes one escape for each byte,
    // %C3%BC.
    const rovix::test::DeviceAccount account = harness.signIn("Ana & Bo=1+\xC3\xBC/%");
    ASSERT_TRUE(g_user->isLoadedGameData());
    // Index 0 is the launch's catalog fetch, so the load that the sign-in triggers is next.
    const rovix::test::SeenRequest load = scripted->seen()[1];
    ASSERT_EQ(load.msgId, "getLoadGameData");
    const std::string name = "Ana+%26+Bo%3D1%2B%C3%BC%2F%25";
    // The name looks the same in its own field and inside sendData: the JSON is built from the
    // plain name and encoded once as a whole. Encoding the name beforehand would turn its % signs
    // into %25 here.
    EXPECT_EQ(load.body, "playerId=" + account.playerId + "&playerName=" + name +
                             "&msgId=getLoadGameData&sendData=%7B%22playerId%22%3A%22" + account.playerId +
                             "%22%2C%22playerName%22%3A%22" + name + "%22%7D&bTest=false");
    EXPECT_EQ(load.authorization, "Bearer " + account.token);
}

TEST_F(RequestLayer, EverySaveCarriesARisingSaveNumberAfterTheFieldsEveryRequestCarries) {
    harness.signIn();
    for (int i = 0; i < 3; ++i) {
        g_user->saveData(nullptr);
        // Waiting for each save to end keeps the requests in a known order, one at a time.
        ASSERT_TRUE(harness.stepUntil([] { return Request::getWaitingCount() == 0; }, 5));
    }
    std::vector<long long> numbers;
    for (const rovix::test::SeenRequest& request : scripted->seen()) {
        // Searching for the end of the common fields together with the new field's name pins the
        // position too: the save number must directly follow bTest.
        const std::string::size_type field = request.body.find("&bTest=false&saveNumber=");
        if (request.msgId != "saveGameData") {
            EXPECT_EQ(field, std::string::npos) << request.msgId << " carries no save number";
            continue;
        }
        ASSERT_NE(field, std::string::npos) << request.body;
        const std::string number =
            request.body.substr(field + std::string("&bTest=false&saveNumber=").size());
        // The text runs to the end of the body, so allowing only digits also proves that no field
        // comes after the number.
        ASSERT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
        numbers.push_back(std::stoll(number));
    }
    ASSERT_EQ(numbers.size(), 4u) << "the fresh record's save and three more";
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_GT(numbers[i], numbers[i - 1]);
}

TEST_F(RequestLayer, EachAnswerReachesTheSenderWithItsResultCode) {
    const std::string envelope = R"({"resultCode":"0","resultMessage":"ok","data":[]})";
    // The envelope itself is valid and only the line break at position 12 spoils it, so this case
    // shows that the decoder does not skip whitespace.
    const std::string split = base64Encode(envelope).insert(12, "\n");
    struct Case {
        const char* what;
        int status;
        std::string body;
        int result;
    };
    // A resultCode is read as the leading integer of its text and held within an int: "15 of them"
    // gives 15, and 99999999999 gives INT_MAX. An unreadable answer gets a local code instead. The
    // last case carries a successful envelope under status 500, so the HTTP status must win over
    // the body.
    const Case cases[] = {
        {"success with rows", 200, envelopeBody("0", {{{"game_data", "{}"}}, {{"other", "1"}}}, "ok"), 0},
        {"no document", 200, envelopeBody("2"), 2},
        {"the server's own code", 200, envelopeBody("5"), 5},
        {"the leading integer of the text", 200, envelopeBody("15 of them"), 15},
        {"a code past an int", 200, envelopeBody("99999999999"), INT_MAX},
        {"a code below an int", 200, envelopeBody("-99999999999"), INT_MIN},
        {"garbage", 200, "garbage!!", RESULT_INVALID_ANSWER},
        {"no Base64 at all", 200, envelope, RESULT_INVALID_ANSWER},
        {"Base64 cut by a line break", 200, split, RESULT_INVALID_ANSWER},
        {"not an object", 200, base64Encode("[1,2]"), RESULT_INVALID_ANSWER},
        {"no resultCode", 200, base64Encode(R"({"resultMessage":"x"})"), RESULT_INVALID_ANSWER},
        {"an empty body", 200, "", RESULT_INVALID_ANSWER},
        {"an HTTP failure", 500, envelopeBody("0"), RESULT_HTTP_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Queued before the request goes out, or the real server would answer it.
        scripted->answerNext("getLoadGameData", c.status, c.body);
        engine::RefPtr<RecordingSender> sender = RecordingSender::make("getLoadGameData");
        Request::requestMsg(sender.get(), "getLoadGameData", "{}");
        ASSERT_TRUE(harness.stepUntil([&sender] { return !sender->answers.empty(); }, 5));
        // A few more frames would bring out a second delivery, which the exact count below
        // rejects.
        harness.step(5);
        ASSERT_EQ(sender->answers.size(), 1u);
        EXPECT_EQ(sender->answers[0].result, c.result);
        EXPECT_EQ(Request::getWaitingCount(), 0u);
    }
    // The rows of the first case, as texts by member.
    engine::RefPtr<RecordingSender> sender = RecordingSender::make("getLoadGameData");
    scripted->answerNext("getLoadGameData", 200,
                         envelopeBody("0", {{{"game_data", "{}"}, {"n", "7"}}}, "ok"));
    Request::requestMsg(sender.get(), "getLoadGameData", "{}");
    ASSERT_TRUE(harness.stepUntil([&sender] { return !sender->answers.empty(); }, 5));
    EXPECT_EQ(sender->answers[0].message, "ok");
    ASSERT_TRUE(sender->answers[0].rows);
    // One row with two members; the 7 stays a text, as the request layer does not convert values.
    EXPECT_EQ(*sender->answers[0].rows, (ResponseRows{{{"game_data", "{}"}, {"n", "7"}}}));
}

TEST_F(RequestLayer, AServerThatIsDownGivesTheHttpFailureWithTheClientsText) {
    // Replaces the fixture's URL with a port where no server is expected to answer, so the failure
    // comes from the connection and not from a status.
    Request::setServerUrl("http://127.0.0.1:9/");
    engine::RefPtr<RecordingSender> sender = RecordingSender::make("getBaseInappInfo");
    Request::requestMsg(sender.get(), "getBaseInappInfo", "");
    ASSERT_TRUE(harness.stepUntil([&sender] { return !sender->answers.empty(); }, 5));
    EXPECT_EQ(sender->answers[0].result, RESULT_HTTP_FAILURE);
    // With no envelope there is no resultMessage, so the text has to come from the HTTP client.
    EXPECT_FALSE(sender->answers[0].message.empty());
}

// Each request counts its own checks, one a second. The first is sent at 0 s and the second at 5
// s. At 20.5 s neither has failed; at 21.5 s the first has, while the second is only 16.5 s old;
// at 26.5 s the second has failed too.
TEST_F(RequestLayer, WithoutAnAnswerTheTwentyFirstCheckFailsEachRequestAndNothingComesAfter) {
    scripted->holdNext("getLoadGameData");
    engine::RefPtr<RecordingSender> held = RecordingSender::make("getLoadGameData");
    engine::RefPtr<RecordingSender> queued = RecordingSender::make("saveGameData");
    Request::requestMsg(held.get(), "getLoadGameData", "{}");
    harness.stepWithoutWaiting(5 * 60); // the second waits behind the first on the same client
    Request::requestMsg(queued.get(), "saveGameData", "{}");

    harness.stepWithoutWaiting(15 * 60 + 30); // 20.5 s after the first
    EXPECT_TRUE(held->answers.empty());
    harness.stepWithoutWaiting(60);
    ASSERT_EQ(held->answers.size(), 1u);
    EXPECT_EQ(held->answers[0].result, RESULT_LOCAL_TIMEOUT);
    EXPECT_EQ(held->answers[0].message, "local time out");
    EXPECT_TRUE(queued->answers.empty()) << "its own 21st check has not come";

    harness.stepWithoutWaiting(5 * 60);
    ASSERT_EQ(queued->answers.size(), 1u);
    EXPECT_EQ(queued->answers[0].result, RESULT_LOCAL_TIMEOUT)
        << "its client was discarded with the first time-out, so no HTTP answer ever came";

    // Both requests have already ended, so the late answer must find no sender: the counts stay at
    // one.
    scripted->releaseHeld(); // the server answers at last
    harness.stepSeconds(2);
    EXPECT_EQ(held->answers.size(), 1u);
    EXPECT_EQ(queued->answers.size(), 1u);
    EXPECT_EQ(Request::getWaitingCount(), 0u);
}

// The sender asks for the catalog but accepts only load answers. The request still ends and leaves
// the waiting count, so a mismatch does not block later waits, but the sender is never called.
TEST_F(RequestLayer, AnAnswerGoesOnlyToASenderOfItsKind) {
    engine::RefPtr<RecordingSender> loader = RecordingSender::make("getLoadGameData");
    Request::requestMsg(loader.get(), "getBaseInappInfo", "");
    harness.stepUntil([] { return Request::getWaitingCount() == 0; }, 5);
    EXPECT_EQ(Request::getWaitingCount(), 0u) << "the request ended";
    EXPECT_TRUE(loader->answers.empty()) << "a catalog answer is not for a load sender";
}

TEST_F(RequestLayer, ARestartEndsTheRequestsOfTheOldRootLayer) {
    harness.signIn();
    scripted->holdNext("getLoadGameData");
    g_user->loadData();
    // Two frames get the load on its way; the scripted server counts it although its answer is
    // held. It is the second load, after the one from signIn().
    harness.step(2);
    ASSERT_EQ(scripted->countOf("getLoadGameData"), 2);
    ASSERT_EQ(Request::getWaitingCount(), 1u);

    harness.scene()->restartGame(harness.scene());
    // Checked without stepping a frame: the restart must drop the old load and send the new
    // catalog request within the call.
    EXPECT_EQ(Request::getWaitingCount(), 1u) << "only the new root layer's catalog request";
    scripted->releaseHeld(); // the old load's answer now comes
    harness.step(30);        // half a second: before the new catalog's completion check
    ASSERT_NE(g_user, nullptr);
    // The new record starts its own load only after the catalog's check, a second after the fetch.
    // At half a second, a loaded record could only be the work of the old answer.
    EXPECT_FALSE(g_user->isLoadedGameData()) << "the old layer's answer did not reach the new record";
    EXPECT_EQ(harness.scene()->getLoadingCount(), 1) << "only the new catalog's indicator";

    ASSERT_TRUE(
        harness.stepUntil([] { return g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; }));
    // The three are the sign-in's load, the held one and the new record's.
    EXPECT_EQ(scripted->countOf("getLoadGameData"), 3) << "the new record loads by itself";
}
