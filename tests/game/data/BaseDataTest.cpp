// The item catalog: fetched each time the watch enters the scene, checked once a second, then handing over
// to the sign-in or the load. Against the real game server, with a scripted one in front for other catalogs
// and failures.
#include "GameHarness.h"
#include "ScriptedServer.h"

#include "app/GameApp.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/Request.h"
#include "data/User.h"
#include "popups/Popup_Notice.h"
#include "scene/GameScene.h"

#include "engine/FrameStep.h"

#include <gtest/gtest.h>

#include <climits>

using rovix::test::envelopeBody;
using rovix::test::GameHarness;
using rovix::test::ScriptedServer;

namespace {

// Launching is left to the tests, because the launch itself fetches the catalog: a test that wants
// a scripted answer must queue it first.
class Catalog : public testing::Test {
protected:
    void SetUp() override {
        // The scripted server takes the real server's port and passes on what no test has
        // scripted. The URL has to point at it before the launch, or the first fetch would bypass
        // it and countOf() would come out one short.
        scripted = std::make_unique<ScriptedServer>(harness.server()->port());
        Request::setServerUrl(scripted->baseUrl());
    }
    // Null until the launch has created the base data, so a test waits for g_baseData before it
    // dereferences the result.
    BaseDataInappInfo* catalog() const { return g_baseData ? g_baseData->getBaseDataInappInfo() : nullptr; }

    // Declared before the scripted server, so it is built first, when its port is needed, and
    // destroyed last, after the server that forwards to it.
    GameHarness harness;
    std::unique_ptr<ScriptedServer> scripted;
};

} // namespace

TEST_F(Catalog, EachWatchEntryFetchesItAndTheNextWholeSecondCompletesIt) {
    harness.launch();
    // The base data appears with the fetch, so this moment is the start of the one-second
    // measurement below.
    ASSERT_TRUE(harness.stepUntil([] { return g_baseData != nullptr; }));
    const double fetched = harness.seconds();
    // Two separate states: isResponsed() turns true when the answer arrives, isAllResponsed() only
    // when the once-a-second check finds it. Between the two the loading indicator stays up.
    ASSERT_TRUE(harness.stepUntil([this] { return catalog()->isResponsed(); }));
    EXPECT_FALSE(g_baseData->isAllResponsed()) << "the answer alone does not complete it";
    EXPECT_GT(harness.scene()->getLoadingCount(), 0);
    ASSERT_TRUE(harness.stepUntil([] { return g_baseData->isAllResponsed(); }));
    EXPECT_NEAR(harness.seconds() - fetched, 1.0, 2.5 * engine::kFrameSeconds)
        << "the first check, a second after the fetch";
    // The loading count is expected to be back at zero one frame after completion, not in the same
    // one.
    harness.step(1);
    EXPECT_EQ(harness.scene()->getLoadingCount(), 0);

    // Nothing was scripted, so these are the real server's entries, with 15 as the first index
    // that finds none.
    ASSERT_EQ(catalog()->getInappInfos().size(), 15u);
    const InappInfo* link = catalog()->getInappInfo(0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getTitle(), getLocalizedString("item_title_00"));
    EXPECT_EQ(link->getDesc(), "More LCD games\nfor your watch") << "its <br> is a line break";
    EXPECT_EQ(link->getPrice(), getLocalizedString("item_price_00"));
    const InappInfo* unlimited = catalog()->getInappInfo(9);
    ASSERT_NE(unlimited, nullptr);
    EXPECT_EQ(unlimited->getId(), "rovix.battery.unlimited");
    EXPECT_TRUE(unlimited->isInfinity());
    EXPECT_EQ(unlimited->getItemType(), ITEM_TYPE_BATTERY);
    EXPECT_EQ(catalog()->getInappInfo(15), nullptr);

    // Kept only to compare addresses; the old catalog is not read again after the restart. No
    // frame is stepped before the comparison, so restartGame() must replace the catalog within the
    // call.
    const BaseDataInappInfo* first = catalog();
    harness.scene()->restartGame(harness.scene());
    EXPECT_NE(catalog(), first) << "a new catalog for the new watch";
    EXPECT_FALSE(g_baseData->isAllResponsed());
    ASSERT_TRUE(harness.stepUntil([] { return g_baseData->isAllResponsed(); }));
    EXPECT_EQ(scripted->countOf("getBaseInappInfo"), 2);
}

TEST_F(Catalog, RowsAreReadFromTheirTextsAndMissingMembersGiveZero) {
    // Members arrive as texts and are read as integers, flags being true only for the value 1. So
    // "true" holds no number and gives false, "2" gives false, and "01" gives true. The count
    // 99999999999 is beyond an int and stops at INT_MAX. The last row has only an id, so its index
    // and count are 0.
    scripted->answerNext("getBaseInappInfo", 200,
                         envelopeBody("0", {{{"index", "3"},
                                             {"id", "a.b"},
                                             {"display", "1"},
                                             {"free", "0"},
                                             {"type", "1"},
                                             {"infinity", "1"},
                                             {"continue_count", "2"},
                                             {"count", "5"}},
                                            {{"index", "4"}, {"free", "true"}, {"display", "01"}},
                                            {{"index", "5"}, {"free", "2"}, {"count", "99999999999"}},
                                            {{"id", "only"}}}));
    harness.launchToTitle();
    const std::vector<engine::RefPtr<InappInfo>>& entries = catalog()->getInappInfos();
    ASSERT_EQ(entries.size(), 4u);
    const InappInfo* full = entries[0].get();
    EXPECT_EQ(full->getIndex(), 3);
    EXPECT_EQ(full->getId(), "a.b");
    EXPECT_TRUE(full->isDisplay());
    EXPECT_FALSE(full->isFree());
    EXPECT_EQ(full->getItemType(), ITEM_TYPE_CONTINUE);
    EXPECT_TRUE(full->isInfinity());
    EXPECT_EQ(full->getContinueCount(), 2);
    EXPECT_EQ(full->getCount(), 5);
    EXPECT_FALSE(entries[1]->isFree()) << "only the value 1 counts";
    EXPECT_TRUE(entries[1]->isDisplay()) << "\"01\" is the value 1";
    EXPECT_FALSE(entries[2]->isFree());
    EXPECT_EQ(entries[2]->getCount(), INT_MAX);
    EXPECT_EQ(entries[3]->getIndex(), 0);
    EXPECT_EQ(entries[3]->getCount(), 0);
    EXPECT_FALSE(entries[3]->isDisplay());
    // The lookup goes by the entry's index member, not its position: index 3 is the first row
    // here, and no row has index 7.
    EXPECT_EQ(catalog()->getInappInfo(3), full);
    EXPECT_EQ(catalog()->getInappInfo(7), nullptr);
    EXPECT_TRUE(g_baseData->isAllResponsed()) << "every entry got its texts";

    // An answer with no entries completes as well.
    scripted->answerNext("getBaseInappInfo", 200, envelopeBody("0", nlohmann::json::array()));
    harness.scene()->restartGame(harness.scene());
    // The restart has put a fresh, incomplete base data in place, so this wait cannot be met by
    // the previous catalog.
    ASSERT_TRUE(harness.stepUntil([] { return g_baseData->isAllResponsed(); }));
    EXPECT_TRUE(catalog()->getInappInfos().empty());

    // Two breaks in one text show that every <br> is replaced, not just the first.
    InappInfo* entry = InappInfo::allocObject(1, "x", true, false, 1, false, 1, 1);
    entry->setDesc("one<br>two<br>three");
    EXPECT_EQ(entry->getDesc(), "one\ntwo\nthree");
}

TEST_F(Catalog, AFailedFetchShowsTheNetworkNoticeWhoseButtonFetchesAgain) {
    // The scripted failure is used up by one request, so the fetch from the notice's button
    // reaches the real server and brings its 15 entries.
    scripted->answerNext("getBaseInappInfo", 500, "");
    harness.launch();
    // The null check is needed because the wait starts right after the launch, before the base
    // data exists.
    ASSERT_TRUE(harness.stepUntil([] { return g_baseData && g_baseData->isAllResponsed(); }));
    EXPECT_TRUE(catalog()->getInappInfos().empty()) << "a failed answer leaves no entries but counts as one";
    harness.step(1);
    EXPECT_EQ(harness.scene()->getLoadingCount(), 0);
    ASSERT_EQ(harness.popupStatus(), POPUP_NOTICE);
    EXPECT_EQ(harness.scene()->getNoticePopup()->getText(), getLocalizedString("error_network"));

    harness.scene()->getNoticePopup()->selectorCloseButton(nullptr);
    // Completion alone is not enough to wait for, since the loading count falls a frame later.
    ASSERT_TRUE(harness.stepUntil(
        [] { return g_baseData->isAllResponsed() && g_gameScene->getLoadingCount() == 0; }));
    EXPECT_EQ(scripted->countOf("getBaseInappInfo"), 2);
    EXPECT_EQ(catalog()->getInappInfos().size(), 15u);
    EXPECT_EQ(harness.popupStatus(), POPUP_NONE);
}

TEST_F(Catalog, CompletionSignsInOrLoadsAsTheLastRunLeftIt) {
    // Nobody signed in on the last run: nothing more.
    harness.launchToTitle();
    // Sixty frames are one simulated second, time for an unwanted sign-in or load to show up
    // before the counts are read.
    harness.step(60);
    EXPECT_EQ(harness.host().countOf("signInGoogle"), 0u);
    EXPECT_EQ(scripted->countOf("getLoadGameData"), 0);

    // Signed in on the last run, signed out now: a silent sign-in, and no load of its own.
    harness.host().lastLogin = true;
    // The last run's login state must be set before the restart, as the new catalog's completion
    // acts on it.
    harness.scene()->restartGame(harness.scene());
    ASSERT_TRUE(harness.stepUntil([this] { return harness.host().countOf("signInGoogle") == 1; }));
    // The argument "false" is what makes this sign-in the silent one.
    EXPECT_EQ(harness.host().callsNamed("signInGoogle")[0].args[0], "false");
    harness.step(60);
    EXPECT_EQ(scripted->countOf("getLoadGameData"), 0);

    // Still signed in with a fresh record: the load.
    harness.signIn();
    harness.scene()->restartGame(harness.scene());
    // The restart gives a new, unloaded record, so the wait that follows can only be met by a new
    // load.
    EXPECT_FALSE(g_user->isLoadedGameData());
    ASSERT_TRUE(harness.stepUntil([] { return g_user->isLoadedGameData(); }));
    // One load came from signIn() and one from the restart. The sign-in count stays at 1 because a
    // player already signed in is not asked again.
    EXPECT_EQ(scripted->countOf("getLoadGameData"), 2);
    EXPECT_EQ(harness.host().countOf("signInGoogle"), 1u);
}
