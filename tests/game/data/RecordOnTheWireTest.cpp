// The player's record over a bad network: a fault proxy between the game and the real server delays, cuts,
// drops and partitions the run's end save, or the server goes down behind it. Each time the game shows its
// save notice or carries on, and once the wire is sound the server holds the record the game showed, with no
// older document stored after a newer one.
#include "RecordOnTheWire.h"

#include <chrono>
#include <thread>

using rovix::test::Fault;
using rovix::test::Progress;
using rovix::test::WiredGame;

namespace {

// Simulated seconds past the game's own time-out of a request (its 21st check).
constexpr int kPastTheTimeoutFrames = 23 * 60;

} // namespace

TEST(RecordOnTheWire, AfterEachFaultOfTheRunsSaveTheServerHoldsTheRecordTheGameShowed) {
    WiredGame game;
    struct Case {
        const char* what;
        Fault fault;
        // What else the wire does while the save is out; the answer (if any) then comes in its own time.
        enum { Nothing, Partition, ServerDown } also;
        bool pastTheTimeout; // the game's own time-out ends the save (simulated time runs ahead of real time)
    };
    const Case cases[] = {
        {"through", {Fault::Pass}, Case::Nothing, false},
        {"an answer 1.5 s late", {Fault::DelayAnswer, 1.5}, Case::Nothing, false},
        {"an answer held past the time-out", {Fault::HoldAnswer}, Case::Nothing, true},
        {"a request cut after 60 bytes", {Fault::CutRequest, 0, 60}, Case::Nothing, false},
        {"a request cut in its body", {Fault::CutRequest, 0, 400}, Case::Nothing, false},
        {"an answer cut in its head", {Fault::CutAnswer, 0, 20}, Case::Nothing, false},
        {"an answer cut in its body", {Fault::CutAnswer, 0, 150}, Case::Nothing, false},
        {"a dropped request, held then closed", {Fault::Drop}, Case::Nothing, true},
        {"a refused connection", {Fault::Refuse}, Case::Nothing, false},
        {"a partition of 30 s", {Fault::Pass}, Case::Partition, true},
        {"the server down and back", {Fault::Pass}, Case::ServerDown, false},
    };
    // The player saves again from the notice, or closes it and leaves the record to the next load.
    for (const bool retry : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (retry ? ", saved again from the notice" : ", the notice closed"));
            game.buy();
            ASSERT_TRUE(game.harness.stepUntil(rovix::test::settled, 10));
            ASSERT_TRUE(game.runToNextLevel());
            const Progress shown{g_user->getLevel(game.mode), g_user->getItemCount(rovix::test::kBoughtSlot)};
            game.proxy.inject(c.fault, "saveGameData");
            if (c.also == Case::Partition)
                game.proxy.partition(true);
            if (c.also == Case::ServerDown)
                game.harness.server()->stop();
            const std::size_t before = game.requestsSoFar();
            ASSERT_TRUE(game.endRun());
            if (c.pastTheTimeout) {
                ASSERT_TRUE(game.stepPastTheTimeout(
                    before, c.also == Case::Partition ? 30 * 60 : kPastTheTimeoutFrames))
                    << game.wireLog();
                EXPECT_TRUE(game.saveNoticeUp()) << "the game gave the save up with its notice";
            }
            ASSERT_TRUE(game.harness.stepUntil(rovix::test::settled, 30));
            const bool saveFails = c.also != Case::Nothing ||
                                   (c.fault.kind != Fault::Pass && c.fault.kind != Fault::DelayAnswer);
            EXPECT_EQ(game.saveNoticeUp(), saveFails) << game.wireLog();
            game.proxy.partition(false);
            if (c.also == Case::ServerDown)
                game.harness.server()->start();
            game.proxy.releaseHeld();
            ASSERT_TRUE(game.proxy.waitUntilIdle()) << game.wireLog();
            if (retry) {
                game.retrySave();
                EXPECT_TRUE(Progress::of(game.stored().front(), game.mode).atLeast(shown))
                    << "the server holds " << Progress::of(game.stored().front(), game.mode).text()
                    << ", the game showed " << shown.text() << "\n"
                    << game.wireLog();
            } else {
                game.closeSaveNotice();
            }

            ASSERT_TRUE(game.restart());
            EXPECT_FALSE(game.saveNoticeUp()) << "the load's save went through\n" << game.wireLog();
            EXPECT_EQ(g_user->getLevel(game.mode), shown.level) << "the record loads as the game showed it";
            EXPECT_EQ(g_user->getItemCount(rovix::test::kBoughtSlot), shown.bought);
            EXPECT_EQ(nlohmann::json::parse(g_user->makeGameDataDocument()), game.stored().front())
                << game.wireLog();
            game.expectServerConsistent(c.what);
        }
}

// A save that reaches the server late, after the game gave it up and stored a newer record, must not
// replace that newer record: the measured sequence of a run's end save held on the wire past the game's
// time-out. The server must tell the older save from the newer one and store nothing of the late one.
TEST(RecordOnTheWire, ASaveThatArrivesAfterANewerOneDoesNotReplaceIt) {
    WiredGame game;
    ASSERT_TRUE(game.runToNextLevel()); // run 1: level 2
    game.proxy.inject({Fault::HoldRequest}, "saveGameData");
    const std::size_t before = game.requestsSoFar();
    ASSERT_TRUE(game.endRun());
    ASSERT_TRUE(game.stepPastTheTimeout(before, kPastTheTimeoutFrames)) << game.wireLog();
    ASSERT_TRUE(game.saveNoticeUp());
    ASSERT_TRUE(game.restart()); // the game restarts its root layer

    ASSERT_TRUE(game.runToNextLevel()); // run 2: level 3, answered
    const long level = g_user->getLevel(game.mode);
    ASSERT_EQ(level, 3);
    ASSERT_TRUE(game.endRun());
    ASSERT_TRUE(game.harness.stepUntil(rovix::test::settled, 10));
    ASSERT_FALSE(game.saveNoticeUp()) << game.wireLog();
    ASSERT_EQ(Progress::of(game.stored().front(), game.mode).level, 3);

    game.proxy.releaseHeld(); // run 1's save reaches the server at last
    ASSERT_TRUE(game.proxy.waitUntilIdle()) << game.wireLog();
    ASSERT_TRUE(game.restart());
    EXPECT_EQ(g_user->getLevel(game.mode), 3);
    EXPECT_EQ(Progress::of(game.stored().front(), game.mode).level, 3);
    game.expectServerConsistent("after the late save");
}
