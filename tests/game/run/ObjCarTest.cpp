/*
 * Checks a traffic car as a node on the road: where it stands for a lane and row, which of its
 * four row pictures is visible, and which sprite frames those pictures run through. The fixture
 * boots the real game and hangs a plain road node in its scene. Position tests read the car right
 * after it is made or moved, while animation tests step the harness and record the frames a row
 * picture passes through.
 */
#include "RunFixture.h"

#include "run/ObjCar.h"

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Sprite;
using engine::SpriteFrame;

namespace {

// Design units per dial unit: the coordinate tables here are in dial units, so x 150 is expected
// at 600.
constexpr float kScale = 4;

class ObjCarTest : public rovix::test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The road hangs in the scene that the harness steps, so the animations of cars placed on
        // it advance.
        road = Node::create();
        harness->scene()->addChild(road);
    }
    static SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    // The frames a row picture shows over `seconds`, sampled every frame, without repeats.
    std::vector<SpriteFrame*> framesShown(const Sprite* sprite, double seconds) {
        // Only a repeat of the last entry is dropped, so an animation that goes A, B, A gives
        // three entries.
        std::vector<SpriteFrame*> shown;
        for (int i = 0; i < static_cast<int>(seconds * engine::kFramesPerSecond); ++i) {
            harness->step();
            if (shown.empty() || shown.back() != sprite->getSpriteFrame())
                shown.push_back(sprite->getSpriteFrame());
        }
        return shown;
    }

    Node* road = nullptr;
};

TEST_F(ObjCarTest, ANewCarShowsOnlyItsRowZeroPictureAtItsCell) {
    const float x[] = {150, 231, 308};
    for (int lane = 0; lane < 3; ++lane) {
        SCOPED_TRACE(lane);
        ObjCar* car = ObjCar::allocObject(lane, road, 0, false);
        EXPECT_EQ(car->getParent(), road);
        EXPECT_EQ(car->getAnchorPoint(), engine::Vec2(0, 0));
        EXPECT_FLOAT_EQ(car->getPositionX(), x[lane] * kScale);
        EXPECT_FLOAT_EQ(car->getPositionY(), 164 * kScale);
        EXPECT_EQ(car->getCurrentCol(), lane);
        EXPECT_EQ(car->getCurrentRow(), 0);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(car->getRowSprite(row)->isVisible(), row == 0) << row;
    }
}

TEST_F(ObjCarTest, MovingShowsTheNewRowsPictureAtTheCellAnchor) {
    ObjCar* car = ObjCar::allocObject(1, road, 0, false);
    const struct {
        int lane, row;
        float x, y;
    } moves[] = {{1, 2, 219, 98}, {1, 3, 202, 46}, {0, 1, 136, 134}, {2, 3, 322, 46}, {0, 3, 82, 46}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.lane << ", " << m.row);
        car->setCarPosition(m.lane, m.row);
        EXPECT_EQ(car->getCurrentCol(), m.lane);
        EXPECT_EQ(car->getCurrentRow(), m.row);
        EXPECT_FLOAT_EQ(car->getPositionX(), m.x * kScale);
        EXPECT_FLOAT_EQ(car->getPositionY(), m.y * kScale);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(car->getRowSprite(row)->isVisible(), row == m.row) << row;
    }
}

TEST_F(ObjCarTest, RowPicturesRunTheFramesOfTheirDesign) {
    struct Case {
        const char* name;
        int type;
        bool crazy;
        int row;
        std::vector<const char*> frames;
        double seconds; // per frame
    };
    const Case cases[] = {
        {"ordinary type 0", 0, false, 2, {"car_0_2_0.png", "car_0_2_1.png", "car_0_2_0.png"}, 0.2},
        {"ordinary type 1", 1, false, 3, {"car_1_3_0.png", "car_1_3_1.png", "car_1_3_0.png"}, 0.2},
        {"crazy, whatever the type", 1, true, 2, {"car_0_2_0.png", "car_1_2_1.png", "car_0_2_0.png"}, 0.08},
        {"crazy in row 0", 0, true, 0, {"car_0_0_0.png", "car_1_0_1.png", "car_0_0_0.png"}, 0.08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjCar* car = ObjCar::allocObject(0, road, c.type, c.crazy);
        EXPECT_EQ(car->isCrazyCar(), c.crazy);
        const Sprite* sprite = car->getRowSprite(c.row);
        // A crazy car alternates car_0 and car_1 frames and takes its content size from the
        // second; an ordinary car takes it from its first.
        const char* sizeFrame = c.crazy ? c.frames[1] : c.frames[0];
        EXPECT_EQ(sprite->getContentSize(), frame(sizeFrame)->getOriginalSize());
        // Hidden rows animate too: a car waiting in a cell keeps running.
        const std::vector<SpriteFrame*> shown = framesShown(sprite, c.seconds * 2.5);
        // Two and a half frame times reach the third picture and stop before a fourth: at 0.2 s a
        // frame, 0.5 s holds changes at 0.2 and 0.4.
        ASSERT_EQ(shown.size(), c.frames.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], frame(c.frames[i])) << i;
    }
}

TEST_F(ObjCarTest, AnOrdinaryCarWithoutASecondFrameShowsAStillPicture) {
    // Must go before the car is made, so that row 1 is built with its first frame alone.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("car_0_1_1.png");
    ObjCar* car = ObjCar::allocObject(0, road, 0, false);
    const std::vector<SpriteFrame*> shown = framesShown(car->getRowSprite(1), 1.0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], frame("car_0_1_0.png"));
    // At 0.2 s a frame, 0.3 s spans one change, hence two entries.
    EXPECT_EQ(framesShown(car->getRowSprite(2), 0.3).size(), 2u) << "the other rows still run";
}

} // namespace
