// Every request has a deadline: a save that cannot be stored by then stores nothing, is answered as a failure
// while the game still waits, and is not stored later either.

#include "Database.h"
#include "ServerFixture.h"

#include <atomic>
#include <future>
#include <pqxx/pqxx>
#include <thread>

namespace rovix::server::test {
namespace {

using namespace std::chrono_literals;

class DeadlineTest : public ServerFixture {
protected:
    void configure(ServerOptions& options) override { options.deadlineMilliseconds = 1000; }

    // Another connection takes the lock that saves need, until the function returned is called.
    std::function<void()> holdSaves() {
        if (GetParam() == Backend::Sqlite) {
            std::string error;
            auto holder = std::shared_ptr<Database>(Database::open(dbPath(), error));
            EXPECT_TRUE(holder && holder->exec("BEGIN IMMEDIATE")) << error;
            return [holder] { EXPECT_TRUE(holder->exec("COMMIT")); };
        }
        auto connection = std::make_shared<pqxx::connection>(dbPath());
        auto transaction = std::make_shared<pqxx::work>(*connection);
        transaction->exec("LOCK TABLE game_data IN EXCLUSIVE MODE");
        return [connection, transaction] { transaction->commit(); };
    }

    std::size_t historyLength(const SignedIn& player) const {
        auto answer = client().Get("/api/history", {{"Authorization", "Bearer " + player.token}});
        EXPECT_TRUE(answer && answer->status == 200);
        return answer && answer->status == 200 ? nlohmann::json::parse(answer->body).at("revisions").size()
                                               : 0;
    }
};

// Saves once waited for a lock as long as it was held, and committed when it went, long after the game had
// given up on them and gone on: a save it had since made was then overwritten by the older one.
TEST_P(DeadlineTest, SavesHeldPastTheDeadlineFailInTimeAndNeverCommit) {
    const SignedIn ann = signIn("device-deadline-0000001", "Ann");
    const auto level = [&](int value) { return gameDocument(value, 0, ann.playerId, "Ann"); };
    ASSERT_EQ(save(ann, level(4)).code(), "0");

    auto release = holdSaves();
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(2500ms);
        released = true;
        release();
    });
    // A second save comes while the first waits, and waits behind it.
    auto second = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(200ms);
        const Envelope answer = save(ann, level(6));
        return std::make_pair(answer.code(), released.load());
    });
    const Envelope first = save(ann, level(5));
    const bool firstBeforeRelease = !released;
    const auto [secondCode, secondAfterRelease] = second.get();
    EXPECT_EQ(first.code(), "5") << first.message();
    EXPECT_TRUE(firstBeforeRelease);
    EXPECT_EQ(secondCode, "5");
    EXPECT_FALSE(secondAfterRelease);
    releaser.join();

    // Once the lock is gone, saves store again; the held ones never show up.
    ASSERT_EQ(save(ann, level(7)).code(), "0");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(storedDocument(ann), level(7));
    EXPECT_EQ(historyLength(ann), 1u);
    EXPECT_EQ(load(ann).code(), "0");
}

ROVIX_FOR_EACH_BACKEND(DeadlineTest);

} // namespace
} // namespace rovix::server::test
