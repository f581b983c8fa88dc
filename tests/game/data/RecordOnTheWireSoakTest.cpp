// The soak of the record over a bad network: fifty runs, each with a level-up and some with a purchase, whose
// saves meet faults of the wire drawn from a fixed seed (answers late or held past the game's time-out,
// requests and answers cut, drops, refusals, partitions, the server going down). After every run the game
// restarts and loads; the record must be the newest the game showed, stored as such, and the server's history
// must never hold an older document after a newer one.
#include "RecordOnTheWire.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

using rovix::test::Fault;
using rovix::test::Progress;
using rovix::test::WiredGame;

TEST(RecordOnTheWireSoak, FiftyRunsThroughRandomFaultsKeepEveryLevelAndItem) {
    const auto started = std::chrono::steady_clock::now();
    WiredGame game;
    std::mt19937 random(20260101);
    const auto chance = [&random](double p) {
        return std::uniform_real_distribution<double>(0, 1)(random) < p;
    };
    // A fault for one save: the answers held, and the drops, are released once the game has given them up
    // and before it saves again, so no save of the game reaches the server after a newer one.
    const auto drawFault = [&]() -> Fault {
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
            return {Fault::DelayAnswer, std::uniform_real_distribution<double>(0.05, 1.5)(random)};
        case 1:
            return {Fault::HoldAnswer};
        case 2:
            return {Fault::CutRequest, 0, std::uniform_int_distribution<std::size_t>(1, 900)(random)};
        case 3:
            return {Fault::CutAnswer, 0, std::uniform_int_distribution<std::size_t>(1, 200)(random)};
        case 4:
            return {Fault::Drop};
        case 5:
            return {Fault::Refuse};
        case 6:
            return {Fault::HoldRequest};
        default:
            return {Fault::Pass};
        }
    };
    const auto holds = [](const Fault& fault) {
        return fault.kind == Fault::HoldAnswer || fault.kind == Fault::Drop ||
               fault.kind == Fault::HoldRequest;
    };

    std::map<std::string, int> injected;
    int partitions = 0;
    int serverRestarts = 0;
    int checks = 0;
    Progress lastStored = Progress::of(game.stored().front(), game.mode);
    constexpr int kRuns = 50;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (chance(0.4)) {
            const Fault fault = drawFault();
            ++injected["purchase: " + std::string(Fault::nameOf(fault.kind))];
            game.proxy.inject(fault, "saveGameData");
            const std::size_t before = game.requestsSoFar();
            game.buy();
            if (holds(fault)) {
                ASSERT_TRUE(game.stepPastTheTimeout(before, 23 * 60)) << game.wireLog();
            }
            ASSERT_TRUE(game.harness.stepUntil(rovix::test::settled, 30));
            game.proxy.releaseHeld();
            ASSERT_TRUE(game.proxy.waitUntilIdle()) << game.wireLog();
            game.retrySave();
        }
        ASSERT_TRUE(game.runToNextLevel()) << game.wireLog();
        const Progress shown{g_user->getLevel(game.mode), g_user->getItemCount(rovix::test::kBoughtSlot)};

        const Fault fault = drawFault();
        ++injected["run's end: " + std::string(Fault::nameOf(fault.kind))];
        game.proxy.inject(fault, "saveGameData");
        const bool partition = chance(0.1);
        const bool serverDown = !partition && chance(0.1);
        partitions += partition;
        serverRestarts += serverDown;
        if (partition)
            game.proxy.partition(true);
        if (serverDown)
            game.harness.server()->stop();
        const std::size_t before = game.requestsSoFar();
        ASSERT_TRUE(game.endRun());
        if (partition || holds(fault)) {
            ASSERT_TRUE(game.stepPastTheTimeout(before, (partition ? 30 : 23) * 60)) << game.wireLog();
        }
        ASSERT_TRUE(game.harness.stepUntil(rovix::test::settled, 30));
        game.proxy.partition(false);
        if (serverDown)
            game.harness.server()->start();
        game.proxy.releaseHeld();
        ASSERT_TRUE(game.proxy.waitUntilIdle()) << game.wireLog();
        const bool retry = chance(0.5);
        retry ? game.retrySave() : game.closeSaveNotice();
        ASSERT_TRUE(game.restart()) << game.wireLog();
        EXPECT_FALSE(game.saveNoticeUp()) << "the load's save went through\n" << game.wireLog();

        const nlohmann::json current = game.stored().front();
        const Progress stored = Progress::of(current, game.mode);
        EXPECT_EQ(g_user->getLevel(game.mode), shown.level) << "the record loads as the game showed it";
        EXPECT_EQ(g_user->getItemCount(rovix::test::kBoughtSlot), shown.bought);
        EXPECT_EQ(nlohmann::json::parse(g_user->makeGameDataDocument()), current) << "the server holds it\n"
                                                                                  << game.wireLog();
        EXPECT_TRUE(stored.atLeast(lastStored))
            << "the server went back from " << lastStored.text() << " to " << stored.text();
        game.expectServerConsistent("after run " + std::to_string(run));
        lastStored = stored;
        checks += 5;
        if (testing::Test::HasFatalFailure())
            return;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("record soak: %d runs, %zu requests through the proxy, %d partitions of 30 s, %d server "
                "restarts, in %.1f wall s\n",
                kRuns, game.proxy.requests().size(), partitions, serverRestarts, seconds);
    for (const auto& [what, count] : injected)
        std::printf("  injected %-28s %d\n", what.c_str(), count);
    std::printf(
        "  checked after each run: the record loads as shown, the server holds it, it never went back, "
        "its history never holds an older document after a newer one, every save was the player's "
        "own (%d checks); the end: %s\n",
        checks, lastStored.text().c_str());
}
