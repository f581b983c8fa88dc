#include "ScreenFixture.h"

#include "app/GameApp.h"
#include "run/Config.h"
#include "run/ObjCar.h"
#include "run/UI_SideLineClearance.h"
#include "screens/Option.h"
#include "screens/UI_InterfaceStrip.h"
#include "screens/UI_OptionScreen.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TitleScreen.h"
#include "widgets/DigitAtlas.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

using rovix::test::ScreenFixture;

namespace {

// Frames of 1920 x 1080, so one frame pixel is one design unit.
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
// A pixel is dark road where the road makes it darker than the bare glass by more than this (of 255 levels
// of luminance). A lit segment takes some 160 levels off the glass; an unlit segment's ghost about 15 and a
// lit segment's shadow about 30, and neither counts.
constexpr int kDarkLevels = 40;
// Frame pixels around a text's box within which a segment's rim and shadow (some 8 picture pixels past its
// ink, 7 frame pixels at this size) count as crossing it.
constexpr int kNear = 10;

struct PixelBox {
    int x0, y0, x1, y1; // frame pixels, origin top left, inclusive
};

int luminance(const engine::Color4B& c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

class StillScreenRoadTest : public ScreenFixture {
protected:
    void bootLarge(const std::function<void(engine::UserDefault*)>& before = {}) {
        rovix::test::HarnessOptions options;
        options.frameWidth = kFrameWidth;
        options.frameHeight = kFrameHeight;
        boot(before, options);
    }
    UI_TitleScreen* title() const { return watch()->getUiTitleScreen(); }

    // A node's bounding box through the world transform, in frame pixels.
    static PixelBox boxOf(const engine::Node* node) {
        const engine::Transform toWorld = node->getNodeToWorldTransform();
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = toWorld.apply({0, 0}), b = toWorld.apply({size.width, size.height});
        return {static_cast<int>(std::floor(std::min(a.x, b.x))),
                static_cast<int>(std::floor(kFrameHeight - std::max(a.y, b.y))),
                static_cast<int>(std::ceil(std::max(a.x, b.x))) - 1,
                static_cast<int>(std::ceil(kFrameHeight - std::min(a.y, b.y))) - 1};
    }

    // The texts, digits and menu pictures a screen places over its road: every label, every digit widget
    // and every picture other than the backdrop, the road's own lines and the instrument strip's frame.
    static void collectTexts(engine::Node* node, const std::vector<engine::Node*>& skip,
                             std::vector<engine::Node*>& texts) {
        if (std::find(skip.begin(), skip.end(), node) != skip.end())
            return;
        const bool digits = dynamic_cast<DigitAtlas*>(node) != nullptr;
        if (digits || dynamic_cast<engine::Label*>(node) ||
            (dynamic_cast<engine::Sprite*>(node) && static_cast<engine::Sprite*>(node)->getTexture()))
            texts.push_back(node);
        if (digits)
            return;
        for (engine::Node* child : node->getChildren())
            collectTexts(child, skip, texts);
    }
    static std::vector<engine::Node*> textsOf(engine::Node* screen) {
        std::vector<engine::Node*> skip = roadsideLines(screen);
        // The backdrop lies under the road; the title's cars are no texts, nor are its logos, whose
        // rectangles are mostly bare glass: the road keeps clear of their ink only.
        for (const char* name : {"backdrop", "carPicture", "makerLogo", "gameLogo"})
            if (engine::Node* node = screen->getChildByName(name))
                skip.push_back(node);
        std::vector<engine::Node*> texts;
        collectTexts(screen, skip, texts);
        // The printed frame of the instrument strips is no text either; what it holds is.
        const engine::SpriteFrame* stripFrame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("interface.png");
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [stripFrame](const engine::Node* node) {
                                       const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
                                       return sprite && sprite->getSpriteFrame() == stripFrame;
                                   }),
                    texts.end());
        return texts;
    }

    static std::string describe(const engine::Node* node) {
        std::string path;
        for (; node; node = node->getParent())
            path = (node->getName().empty() ? std::string("?") : node->getName()) +
                   (path.empty() ? "" : "/") + path;
        return path;
    }
    std::vector<uint8_t> drawn() {
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, true);
        return harness->view().readPixels();
    }
    static int lumAt(const std::vector<uint8_t>& frame, int x, int y) {
        const size_t at = (static_cast<size_t>(y) * kFrameWidth + x) * 4;
        return luminance({frame[at], frame[at + 1], frame[at + 2], frame[at + 3]});
    }

    // For both frames of the road: the dark road pixels inside the box of any text of `screen`, each
    // reported with the text's name, and the segments switched off that cross no text. The road alone is
    // drawn with the texts hidden and compared with the bare glass, drawn with the road's lines hidden too.
    std::vector<std::string> darkRoadUnderTexts(engine::Node* screen) {
        std::vector<std::string> found;
        for (int half = 0; half < 2; ++half) {
            if (half == 1)
                harness->stepSeconds(UI_SideLine::frameDelay(g_config->getCurrentSpeed())); // the other frame
            const std::vector<engine::Node*> texts = textsOf(screen);
            EXPECT_FALSE(texts.empty());
            const std::vector<engine::Node*> lines = roadsideLines(screen);
            EXPECT_EQ(lines.size(), 2u);
            std::vector<bool> wasVisible;
            for (engine::Node* text : texts) {
                wasVisible.push_back(text->isVisible());
                text->setVisible(false);
            }
            const std::vector<uint8_t> road = drawn();
            for (engine::Node* line : lines)
                line->setVisible(false);
            const std::vector<uint8_t> glass = drawn();
            for (engine::Node* line : lines)
                line->setVisible(true);
            for (size_t i = 0; i < texts.size(); ++i)
                texts[i]->setVisible(wasVisible[i]);

            for (engine::Node* text : texts) {
                const PixelBox box = boxOf(text);
                int dark = 0;
                for (int y = std::max(0, box.y0); y <= std::min(kFrameHeight - 1, box.y1); ++y)
                    for (int x = std::max(0, box.x0); x <= std::min(kFrameWidth - 1, box.x1); ++x)
                        dark += lumAt(glass, x, y) - lumAt(road, x, y) > kDarkLevels;
                if (dark > 0)
                    found.push_back(describe(text) + " at (" + std::to_string(box.x0) + ", " +
                                    std::to_string(box.y0) + ")-(" + std::to_string(box.x1) + ", " +
                                    std::to_string(box.y1) + "): " + std::to_string(dark) + " px");
            }
            for (const std::string& stray : strayOffSegments(screen))
                found.push_back(stray);
        }
        return found;
    }
    // The road segments switched off that cross no text: each patch of pixels that switching off changes
    // (by more than kDarkLevels) is one segment or a few touching ones, and must reach into a text's box or
    // come within kNear of it: a segment also goes off when only its rim or shadow would touch a text.
    std::vector<std::string> strayOffSegments(engine::Node* screen) {
        engine::Node* road = screen->getChildByName("roadLayer");
        engine::Node* clearance = nullptr;
        for (engine::Node* child : road ? road->getChildren() : std::vector<engine::Node*>())
            if (dynamic_cast<UI_SideLineClearance*>(child))
                clearance = child;
        if (!clearance)
            return {"no clearance"};
        const std::vector<engine::Node*> texts = textsOf(screen);
        std::vector<bool> wasVisible;
        for (engine::Node* text : texts) {
            wasVisible.push_back(text->isVisible());
            text->setVisible(false);
        }
        const std::vector<uint8_t> switched = drawn();
        clearance->setVisible(false);
        const std::vector<uint8_t> asDrawn = drawn();
        clearance->setVisible(true);
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i]->setVisible(wasVisible[i]);

        std::vector<uint8_t> changed(static_cast<size_t>(kFrameWidth) * kFrameHeight, 0);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                changed[static_cast<size_t>(y) * kFrameWidth + x] =
                    std::abs(lumAt(switched, x, y) - lumAt(asDrawn, x, y)) > kDarkLevels;
        // What the screen prints: its texts, and the title's logos and cars too.
        std::vector<PixelBox> boxes;
        for (const engine::Node* text : texts)
            boxes.push_back(boxOf(text));
        std::function<void(const engine::Node*)> addPictures = [&](const engine::Node* node) {
            if (dynamic_cast<const engine::Sprite*>(node))
                boxes.push_back(boxOf(node));
            for (const engine::Node* child : node->getChildren())
                addPictures(child);
        };
        for (const char* name : {"makerLogo", "gameLogo", "carPicture"})
            if (const engine::Node* node = screen->getChildByName(name))
                addPictures(node);
        std::vector<std::string> stray;
        std::vector<size_t> stack;
        for (size_t start = 0; start < changed.size(); ++start) {
            if (!changed[start])
                continue;
            bool underText = false;
            changed[start] = 0;
            stack.push_back(start);
            while (!stack.empty()) {
                const size_t at = stack.back();
                stack.pop_back();
                const int x = static_cast<int>(at % kFrameWidth), y = static_cast<int>(at / kFrameWidth);
                for (const PixelBox& box : boxes)
                    underText |= x >= box.x0 - kNear && x <= box.x1 + kNear && y >= box.y0 - kNear &&
                                 y <= box.y1 + kNear;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= kFrameWidth || ny >= kFrameHeight)
                            continue;
                        const size_t next = static_cast<size_t>(ny) * kFrameWidth + nx;
                        if (changed[next]) {
                            changed[next] = 0;
                            stack.push_back(next);
                        }
                    }
            }
            if (!underText)
                stray.push_back("a segment switched off at (" + std::to_string(start % kFrameWidth) + ", " +
                                std::to_string(start / kFrameWidth) + ")");
        }
        return stray;
    }
    void expectRoadClearOfTexts(engine::Node* screen, const char* what) {
        ASSERT_NE(screen, nullptr) << what;
        const std::vector<std::string> found = darkRoadUnderTexts(screen);
        EXPECT_TRUE(found.empty()) << what << ": " << testing::PrintToString(found);
    }
};

TEST_F(StillScreenRoadTest, NoLitRoadSegmentRunsUnderATextOfTheTitleInAnyAttractStep) {
    bootLarge();
    struct Step {
        const char* name;
        std::function<bool()> shown;
    };
    const Step steps[] = {
        {"maker logo", [this] { return title()->getMakerLogo() != nullptr; }},
        {"game logo", [this] { return title()->getGameLogo() != nullptr; }},
        {"cars", [this] { return title()->getCarPicture() != nullptr; }},
        {"ranking", [this] { return title()->getAttractRanking() != nullptr; }},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(harness->stepUntil(step.shown, 9)) << step.name;
        harness->stepSeconds(0.1);
        expectRoadClearOfTexts(title(), step.name);
    }
}

TEST_F(StillScreenRoadTest, NoLitRoadSegmentRunsUnderATextOfTheMenusOrTheResult) {
    bootLarge([](engine::UserDefault* store) {
        store->setFloatForKey("KEY_MAX_DISTANCE", 12.3f);
        store->setBoolForKey("KEY_RATE", false);
    });
    expectRoadClearOfTexts(watch()->getUiRateScreen(), "rate");
    scene()->selectorLeftButton(nullptr); // to "no thanks"
    scene()->selectorRightButton(nullptr);
    harness->stepSeconds(0.05);

    scene()->selectorOptionButton(nullptr);
    expectRoadClearOfTexts(watch()->getUiOptionScreen(), "options from the title");
    scene()->selectorOptionButton(nullptr);

    harness->signIn();
    scene()->selectorLeftButton(nullptr);
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    harness->stepSeconds(4);
    scene()->selectorOptionButton(nullptr);
    expectRoadClearOfTexts(watch()->getUiOptionScreen(), "options from a run");
    scene()->selectorOptionButton(nullptr);

    g_config->setDistance(4.56f);
    g_config->setCurrentSpeed(180);
    watch()->showRankingScreen();
    expectRoadClearOfTexts(watch()->getUiRankingScreen(), "result ranking");
}

TEST_F(StillScreenRoadTest, EachTitleCarStandsOnTheCellOfItsRowPicture) {
    bootLarge();
    ASSERT_TRUE(harness->stepUntil([this] { return title()->getCarPicture() != nullptr; }, 9));
    const engine::Node* road = title()->getChildByName("roadLayer");
    ASSERT_NE(road, nullptr);
    const std::vector<engine::Node*>& cars = title()->getCarPicture()->getChildren();
    ASSERT_EQ(cars.size(), 6u);
    for (const engine::Node* car : cars) {
        // The row picture a car shows tells its row: each row's picture has a size of its own.
        int row = -1;
        for (int r = 0; r < ObjCar::kRows; ++r) {
            const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                "car_0_" + std::to_string(r) + "_0.png");
            if (frame && frame->getOriginalSize() == car->getContentSize())
                row = r;
        }
        ASSERT_GE(row, 0);
        const engine::Vec2 at = car->convertToWorldSpace({0, 0});
        bool onCell = false;
        for (int lane = 0; lane < ObjCar::kLanes; ++lane) {
            const engine::Vec2 cell = road->convertToWorldSpace(ObjCar::cellAnchor(lane, row) * g_fExScale);
            onCell |= std::abs(cell.x - at.x) < 0.01f && std::abs(cell.y - at.y) < 0.01f;
        }
        EXPECT_TRUE(onCell) << "row " << row << " car at (" << at.x << ", " << at.y << ")";
    }
}

TEST_F(StillScreenRoadTest, ThePromptStandsInsideTheStripsPrintedFrame) {
    bootLarge();
    engine::Node* prompt = title()->getInterfaceStrip()->getChildByName("pressAnyKey");
    ASSERT_NE(prompt, nullptr);
    prompt->stopAllActions(); // no blinking while it is drawn
    prompt->setVisible(true);
    const std::vector<uint8_t> with = drawn();
    prompt->setVisible(false);
    const std::vector<uint8_t> without = drawn();
    // The prompt's ink: where it makes the frame darker.
    const PixelBox box = boxOf(prompt);
    int inkBottom = -1, inkTop = kFrameHeight;
    for (int y = box.y0; y <= box.y1 + 8; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (lumAt(without, x, y) - lumAt(with, x, y) > kDarkLevels) {
                inkBottom = std::max(inkBottom, y);
                inkTop = std::min(inkTop, y);
            }
    ASSERT_GE(inkBottom, 0);
    // The strip's frame below and above the middle of the prompt: the first dark pixels of the strip alone.
    const int middleX = (box.x0 + box.x1) / 2, middleY = (inkTop + inkBottom) / 2;
    const int glass = lumAt(without, middleX, middleY);
    int frameBelow = kFrameHeight, frameAbove = -1;
    for (int y = middleY; y < kFrameHeight && frameBelow == kFrameHeight; ++y)
        if (glass - lumAt(without, middleX, y) > kDarkLevels)
            frameBelow = y;
    for (int y = middleY; y >= 0 && frameAbove < 0; --y)
        if (glass - lumAt(without, middleX, y) > kDarkLevels)
            frameAbove = y;
    EXPECT_LT(inkBottom, frameBelow - 1) << "the letters run into the strip's lower border";
    EXPECT_GT(inkTop, frameAbove + 1) << "the letters run into the strip's upper border";
}

} // namespace
