// GET /api/history and POST /api/restore: each player's last documents, and making one of them current again.

#include "ServerFixture.h"

namespace rovix::server::test {
namespace {

// The helpers that return an httplib::Result leave the status to the caller, so they serve refused
// requests as well as successful ones.
class HistoryTest : public ServerFixture {
protected:
    httplib::Result history(const std::string& token) {
        return client().Get("/api/history", {{"Authorization", "Bearer " + token}});
    }
    // The revisions' documents, newest first.
    std::vector<std::string> documents(const SignedIn& player) {
        // An empty list is returned for a failed request too, but the expectation has then already
        // failed the test, so an empty history and an error cannot be confused.
        auto answer = history(player.token);
        EXPECT_TRUE(answer && answer->status == 200);
        std::vector<std::string> texts;
        if (!answer || answer->status != 200)
            return texts;
        const auto json = nlohmann::json::parse(answer->body);
        EXPECT_EQ(json.at("playerId"), player.playerId);
        for (const auto& revision : json.at("revisions")) {
            EXPECT_EQ(revision.at("savedAt").get<std::string>().size(), 20u) << revision.at("savedAt");
            texts.push_back(revision.at("document"));
        }
        return texts;
    }
    // Index 0 is the newest revision. The request must succeed and the index must exist, so call
    // this only after saves have put something in the history. The id arrives as a JSON string and
    // is sent back unchanged.
    std::string revisionId(const SignedIn& player, std::size_t index) {
        auto answer = history(player.token);
        return nlohmann::json::parse(answer->body).at("revisions").at(index).at("revision");
    }
    // Takes the body as raw text so that malformed requests can be sent; the overload below builds
    // a proper one.
    httplib::Result restore(const std::string& token, const std::string& body) {
        return client().Post("/api/restore", {{"Authorization", "Bearer " + token}}, body,
                             "application/json");
    }
    httplib::Result restore(const SignedIn& player, const std::string& revision) {
        return restore(player.token, nlohmann::json{{"revision", revision}}.dump());
    }
};

TEST_P(HistoryTest, KeepsTheLastTwentyReplacedDocumentsNewestFirst) {
    const SignedIn ann = signIn("device-history-00000001", "Ann");
    EXPECT_TRUE(documents(ann).empty());
    // The first save replaces nothing, so 22 saves leave 21 replaced documents, numbers 1 to 21.
    // Keeping twenty of them drops number 1.
    for (int number = 1; number <= 22; ++number)
        ASSERT_EQ(save(ann, gameDocument(number, 0, ann.playerId, "Ann")).code(), "0");
    // Saving the text already stored replaces nothing worth keeping.
    ASSERT_EQ(save(ann, gameDocument(22, 0, ann.playerId, "Ann")).code(), "0");

    std::vector<std::string> expected;
    // Number 22 is the current document and so is not in the history; the list runs from 21 down
    // to 2.
    for (int number = 21; number >= 2; --number)
        expected.push_back(gameDocument(number, 0, ann.playerId, "Ann"));
    EXPECT_EQ(documents(ann), expected);
}

TEST_P(HistoryTest, RestoreMakesARevisionCurrentAndCanItselfBeUndone) {
    const SignedIn ann = signIn("device-history-00000002", "Ann");
    const std::string newer = gameDocument(30, 5, ann.playerId, "Ann");
    const std::string stale = gameDocument(3, 0, ann.playerId, "Ann");
    ASSERT_EQ(save(ann, newer).code(), "0");
    // A second device saves stale data over the newer progress.
    ASSERT_EQ(save(ann, stale).code(), "0");
    // The history holds what was replaced, not what was saved, so after two saves only the first
    // document is there.
    ASSERT_EQ(documents(ann), std::vector<std::string>{newer});

    auto restored = restore(ann, revisionId(ann, 0));
    ASSERT_TRUE(restored);
    ASSERT_EQ(restored->status, 200) << restored->body;
    EXPECT_EQ(nlohmann::json::parse(restored->body).at("document"), newer);
    EXPECT_EQ(storedDocument(ann), newer);
    // Restoring pushed the stale document on top, and the restored revision stays in the list
    // although it is current again. Index 0 is therefore now the stale one, which the next restore
    // relies on.
    EXPECT_EQ(documents(ann), (std::vector<std::string>{stale, newer}));

    // The restore was a save: the stale document it replaced can be brought back the same way.
    ASSERT_EQ(restore(ann, revisionId(ann, 0))->status, 200);
    EXPECT_EQ(storedDocument(ann), stale);
}

TEST_P(HistoryTest, OnlyThePlayersOwnTokenReachesItsHistory) {
    const SignedIn ann = signIn("device-history-00000003", "Ann");
    const SignedIn bob = signIn("device-history-00000004", "Bob");
    ASSERT_EQ(save(ann, gameDocument(1, 0, ann.playerId, "Ann")).code(), "0");
    ASSERT_EQ(save(ann, gameDocument(2, 0, ann.playerId, "Ann")).code(), "0");
    // A real revision id, so that the refusals below are due to the token or the player and not to
    // an id that does not exist.
    const std::string annsRevision = revisionId(ann, 0);

    EXPECT_TRUE(documents(bob).empty());
    for (const std::string& token : {std::string(), std::string(64, '0'), std::string("not-a-token")}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(history(token)->status, 401);
        EXPECT_EQ(restore(token, nlohmann::json{{"revision", annsRevision}}.dump())->status, 401);
    }
    // Another player's revision is refused as if it did not exist, and changes nobody's document.
    auto stolen = restore(bob, annsRevision);
    ASSERT_TRUE(stolen);
    // The same 404 that an unknown revision gets in BadRestoreRequestsAreRefused, so the answer
    // does not reveal that the revision exists.
    EXPECT_EQ(stolen->status, 404);
    EXPECT_EQ(storedDocument(bob), "");
    EXPECT_EQ(storedDocument(ann), gameDocument(2, 0, ann.playerId, "Ann"));
    // A retired token is refused too.
    const SignedIn again = signIn("device-history-00000003", "Ann");
    EXPECT_EQ(history(ann.token)->status, 401);
    EXPECT_EQ(documents(again).size(), 1u);
}

TEST_P(HistoryTest, BadRestoreRequestsAreRefused) {
    const SignedIn ann = signIn("device-history-00000005", "Ann");
    ASSERT_EQ(save(ann, gameDocument(1, 0, ann.playerId, "Ann")).code(), "0");
    ASSERT_EQ(save(ann, gameDocument(2, 0, ann.playerId, "Ann")).code(), "0");
    // 400 is for an id that cannot be read, 404 for a well-formed one that matches nothing. The
    // long run of nines exceeds even an unsigned 64-bit number, which ends near 1.8e19. The last
    // id would be unreadable as well, but 413 shows that the size is judged first.
    const struct {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"not JSON", "revision=1", 400},
        {"no revision", "{}", 400},
        {"revision of letters", R"({"revision": "abc"})", 400},
        {"negative revision", R"({"revision": -1})", 400},
        {"revision zero", R"({"revision": "0"})", 400},
        {"revision past 64 bits", R"({"revision": "99999999999999999999"})", 400},
        {"unknown revision", R"({"revision": "999999"})", 404},
        {"body over 16 KiB", R"({"revision": ")" + std::string(17000, '1') + "\"}", 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = restore(ann.token, c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // Parsing without exceptions gives a discarded value for text that is not JSON, and
        // contains() is false for that, so such an answer fails the check instead of throwing.
        EXPECT_TRUE(nlohmann::json::parse(answer->body, nullptr, false).contains("error")) << answer->body;
    }
    EXPECT_EQ(storedDocument(ann), gameDocument(2, 0, ann.playerId, "Ann"));
    // Two saves left one revision; a second one would mean that a refused restore had still
    // replaced the document.
    EXPECT_EQ(documents(ann).size(), 1u);
}

ROVIX_FOR_EACH_BACKEND(HistoryTest);

} // namespace
} // namespace rovix::server::test
