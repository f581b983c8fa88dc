// Every text of the popups and of the shop's cards stays inside its box in the languages with the longest
// texts; screenshots of the continue popup and the shop are kept beside the other screenshots (build
// folder/screenshots) for a person to look at.
#include "ShopFixture.h"
#include "TestPaths.h"

#include "popups/Popup_ExitGame.h"
#include "popups/Popup_LowBattery.h"
#include "popups/Popup_Notice.h"
#include "popups/Popup_SignIn.h"
#include "popups/Popup_UseContinueItem.h"

#include "app/LocalizedString.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/Label.h"
#include "engine/sdl/OffscreenView.h"

#include <filesystem>
#include <functional>
#include <vector>

using rovix::test::GameHarness;
using rovix::test::HarnessOptions;

namespace {

namespace fs = std::filesystem;

// Walks the whole tree, the given node included. A hidden node ends its branch, because its
// children are not drawn either, even if their own visible flag is set.
void collectLabels(engine::Node* node, std::vector<engine::Label*>& labels) {
    if (!node->isVisible())
        return;
    if (auto* label = dynamic_cast<engine::Label*>(node))
        labels.push_back(label);
    for (engine::Node* child : node->getChildren())
        collectLabels(child, labels);
}

// The label's left and right edges in the space of `box`.
std::pair<float, float> edgesIn(const engine::Label* label, const engine::Node* box) {
    // Both corners go through world space, so the position and scale of every node between the
    // label and the box are counted in. Only x is kept: the test checks width, not height.
    const engine::Size size = label->getContentSize();
    const float left = box->convertToNodeSpace(label->convertToWorldSpace({0, 0})).x;
    const float right = box->convertToNodeSpace(label->convertToWorldSpace({size.width, 0})).x;
    return {left, right};
}

// Half a unit of overhang is allowed on either side for rounding: in a box 100 wide, a right edge
// at 100.4 passes and one at 100.6 fails. The popup is searched for labels, while the box gives
// the space they are measured in.
void expectLabelsInside(engine::Node* popup, engine::Node* box, float width) {
    std::vector<engine::Label*> labels;
    collectLabels(popup, labels);
    ASSERT_FALSE(labels.empty());
    for (const engine::Label* label : labels) {
        SCOPED_TRACE(label->getString());
        const auto [left, right] = edgesIn(label, box);
        EXPECT_GE(left, -0.5f);
        EXPECT_LE(right, width + 0.5f);
    }
}

void saveShot(GameHarness& harness, const std::string& name) {
    const fs::path resources = rovix::test::resourceDir();
    // Without the picture sheet no screenshot is kept, and the function returns without failing
    // the test; the width checks do not depend on it.
    if (!fs::exists(resources / "Textures/image_00.plist"))
        return;
    // The folder lies beside the resource folder: resources in build/Resources put the pictures in
    // build/screenshots.
    const fs::path shots = fs::absolute(resources).parent_path() / "screenshots";
    fs::create_directories(shots);
    // Runs one more frame, so the saved picture shows the scene as it is now.
    engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, true);
    EXPECT_TRUE(harness.view().saveScreenshot((shots / name).string())) << name;
}

class PopupTextsFit : public ::testing::TestWithParam<const char*> {};

// Each language gets its own harness, because the language and the catalogue are options handed
// over before the launch. The popups come first, at the title; the shop and the continue offer
// follow after the sign-in.
TEST_P(PopupTextsFit, InTheWindowAndOnTheCards) {
    const std::string language = GetParam();
    const std::string catalogDir = rovix::test::makeTempDir("rovix-texts-catalog");
    HarnessOptions options;
    options.language = language;
    options.catalogPath = rovix::test::writeShopCatalog(catalogDir);
    GameHarness harness(options);
    harness.launchToTitle();
    GameScene* scene = harness.scene();
    const float W = engine::Director::getInstance()->getWinSize().width;

    struct Popup {
        const char* name;
        std::function<engine::Node*()> show;
        std::function<void()> hide;
    };
    // The lambdas hold the scene pointer taken at the title, so they are meant for use before the
    // sign-in below, after which the scene is fetched again.
    const Popup popups[] = {
        {"sign-in", [scene] { return scene->showSignInPopup(), scene->getSignInPopup(); },
         [scene] { scene->hideSignInPopup(); }},
        {"low battery", [scene] { return scene->showLowBatteryPopup(), scene->getLowBatteryPopup(); },
         [scene] { scene->hideLowBatteryPopup(); }},
        {"notice",
         [scene] {
             return scene->showNoticePopup(getLocalizedString("error_network"), nullptr),
                    scene->getNoticePopup();
         },
         [scene] { scene->hideNoticePopup(); }},
        {"skin notice",
         [scene] {
             return scene->showNoticePopup(getLocalizedString("noti_not_change_skin"), nullptr),
                    scene->getNoticePopup();
         },
         [scene] { scene->hideNoticePopup(); }},
    };
    for (const Popup& popup : popups) {
        SCOPED_TRACE(popup.name);
        engine::Node* shown = popup.show();
        harness.stepSeconds(1.5);
        expectLabelsInside(shown, shown, W);
        // Each popup is closed before the next one is opened, so the labels collected belong to
        // one popup at a time.
        popup.hide();
    }

    harness.signIn();
    scene = harness.scene();
    scene->selectorItemButton(nullptr);
    Popup_ItemShop* shop = scene->getItemShopPopup();
    ASSERT_NE(shop, nullptr);
    // Every slot must have a card here. Labels are measured in the card's own space, so cards
    // scrolled out of sight are checked as well.
    for (long slot = 0; slot < User::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        ItemCard* card = shop->getItemCard(slot);
        ASSERT_NE(card, nullptr);
        expectLabelsInside(card, card, ItemCard::kWidth);
    }
    saveShot(harness, "item_shop_" + language + ".png");
    scene->hideItemShopPopup();

    // The continue offer, as a crash leaves the scene.
    g_user->setItemCount(4, 1);
    // The item is put in use before the run starts, and the crash status and cracked glass are set
    // before the offer is opened, which is the order a real run would follow.
    g_user->setUsedItem(1, 4, true);
    UI_Watch* watch = scene->getUiWatch();
    watch->startGame(watch);
    scene->setUiStatus(UI_STATUS_CRASH);
    watch->showCreakScreen();
    scene->showUseContinueItemPopup();
    harness.stepSeconds(1.5);
    expectLabelsInside(scene->getUseContinueItemPopup(), scene->getUseContinueItemPopup(), W);
    saveShot(harness, "continue_popup_" + language + ".png");
    // The error code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    std::error_code ignored;
    fs::remove_all(catalogDir, ignored);
}

INSTANTIATE_TEST_SUITE_P(LongestLanguages, PopupTextsFit,
                         ::testing::Values("en", "de", "fi", "ru", "el-GR", "hi-IN", "th"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "el-GR" becomes "el_GR". The screenshot names
                             // keep the hyphen.
                             std::string name = param.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
