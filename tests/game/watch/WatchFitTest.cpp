// The whole watch fits every window shape from square to 21:9, measured on the drawn frame with the game's
// own pictures: the road shows from edge to edge, and outside the body there is only black.
#include "FramePixels.h"
#include "TestPaths.h"
#include "TitleFixture.h"

#include "scene/GameScene.h"
#include "screens/UI_TitleScreen.h"
#include "watch/UI_Watch.h"

#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using engine::Color4B;
using engine::Node;
using rovix::test::FramePixels;
using rovix::test::GameHarness;
using rovix::test::HarnessOptions;

namespace {

struct Shape {
    const char* name;
    int width, height;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

const Shape kShapes[] = {
    {"1:1", 720, 720},   {"4:3", 960, 720}, {"16:9", 1280, 720}, {"16:9 full HD", 1920, 1080},
    {"21:9", 1680, 720},
};

class WatchFit : public rovix::test::TitleFixture, public testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(rovix::test::resourceDir()) /
                                     "Textures/image_00.plist"))
            GTEST_SKIP() << "no generated resource tree at " << rovix::test::resourceDir();
        HarnessOptions options;
        options.frameWidth = GetParam().width;
        options.frameHeight = GetParam().height;
        ASSERT_NO_FATAL_FAILURE(boot(options));
        harness->stepSeconds(1.0);
    }
};

TEST_P(WatchFit, TheRoadShowsFromEdgeToEdge) {
    FramePixels frame(harness->view());
    // The title screen fills the dial (the dial itself carries its scale twice: in its size and its scale).
    const FramePixels::Box dial = frame.boxOf(watch()->getUiTitleScreen());
    EXPECT_GE(dial.x0, 0);
    EXPECT_LE(dial.x1, frame.width());
    // Just inside the dial's left and right edges, at three heights.
    std::vector<std::pair<int, int>> probes;
    for (const double at : {0.3, 0.5, 0.7}) {
        const int y = dial.y0 + static_cast<int>((dial.y1 - dial.y0) * at);
        probes.emplace_back(dial.x0 + 3, y);
        probes.emplace_back(dial.x1 - 4, y);
    }
    FramePixels::draw();
    std::vector<Color4B> withBody;
    for (const auto& [x, y] : probes)
        withBody.push_back(frame.at(x, y));
    // Without the body pictures the dial is all there is at the probes: the body must not have covered it.
    watch()->findByName("watchBodyFrame")->setVisible(false);
    FramePixels::draw();
    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "at " << probes[i].first << "," << probes[i].second);
        EXPECT_LE(FramePixels::distance(withBody[i], frame.at(probes[i].first, probes[i].second)), 1)
            << "the body covers the road";
    }
}

TEST_P(WatchFit, BesideTheBodyTheWindowIsBlack) {
    FramePixels frame(harness->view());
    // What lies behind the body pictures shows at the window's left and right edges where they do not reach.
    watch()->findByName("watchBody")->setVisible(false);
    FramePixels::draw();
    int lit = 0;
    for (const int x : {0, 1, frame.width() - 2, frame.width() - 1})
        for (int y = 0; y < frame.height(); ++y)
            if (FramePixels::distance(frame.at(x, y), Color4B{0, 0, 0, 255}) > 2)
                ++lit;
    EXPECT_EQ(lit, 0) << "pixels of the two outer columns on each side that are not black letterbox";
}

TEST_P(WatchFit, TheStripsPanelsLieOnItsGlass) {
    FramePixels frame(harness->view());
    Node* strip = watch()->getBottomStrip();
    std::vector<std::pair<std::string, FramePixels::Box>> parts;
    for (const Node* part : strip->getChildren())
        parts.emplace_back(part->getName(), frame.boxOf(part));
    // With the strip hidden, the body's glass is what lies under each of its parts, corner to corner.
    strip->setVisible(false);
    FramePixels::draw();
    for (const auto& [name, box] : parts) {
        SCOPED_TRACE(name);
        for (const auto& [x, y] : {std::pair{box.x0 + 1, box.y0 + 1}, std::pair{box.x1 - 2, box.y0 + 1},
                                   std::pair{box.x0 + 1, box.y1 - 2}, std::pair{box.x1 - 2, box.y1 - 2}}) {
            SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
            EXPECT_GT(FramePixels::luminance(frame.at(x, y)), 0.35) << "off the strip's glass";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, WatchFit, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

} // namespace
