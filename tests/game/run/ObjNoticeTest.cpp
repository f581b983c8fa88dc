/*
 * Checks the notices that travel down the road, both the plain kind and the level-up kind, for
 * their cell, their position and the one row picture they show. The fixture generates a small
 * sprite sheet with a frame per stem and row, loads it into the shared frame cache and puts a road
 * node in the scene. The notices then find their pictures by stem and row number, and shownRow
 * looks up the same names to compare.
 */
#include "run/ObjNotice.h"
#include "run/ObjNoticeLevelUp.h"

#include "EngineFixture.h"
#include "TestResources.h"

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ObjNoticeTest : public rovix::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::vector<rovix::test::TestResources::Frame> frames;
        // The widths differ by row (60, 61 and so on), so the rows are not interchangeable in
        // size.
        for (const char* stem : {"notice_great", "notice_levelup"})
            for (int row = 0; row < ObjNotice::kRowCount; ++row)
                frames.push_back({std::string(stem) + "_" + std::to_string(row) + ".png", 60 + row, 20});
        // The order matters: the sheet has to exist and the resource root has to point at it
        // before the cache can load it by its bare name.
        resources.addSheet("notices.plist", frames, "notices.png");
        FileUtils::getInstance()->setResourceRoot(resources.root());
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("notices.plist");
        road = Node::create();
        scene->addChild(road);
    }

    // The one row picture shown, and which frame it is.
    static int shownRow(ObjNotice* notice, const std::string& stem) {
        // Stays -1 if no row is visible. The notice's first child holds the row pictures, and a
        // picture's index there is its row.
        int shown = -1;
        const Node* container = notice->getChildren().at(0);
        for (size_t i = 0; i < container->getChildrenCount(); ++i) {
            auto* sprite = static_cast<Sprite*>(container->getChildren()[i]);
            const std::string frame = stem + "_" + std::to_string(i) + ".png";
            EXPECT_EQ(sprite->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
            if (sprite->isVisible()) {
                EXPECT_EQ(shown, -1) << "two rows shown at once";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }

    rovix::test::TestResources resources;
    Node* road = nullptr;
};

} // namespace

TEST_F(ObjNoticeTest, AppearsOnTheRoadInRowZeroAndWalksDownOneRowAtATime) {
    struct Kind {
        const char* stem;
        // A lambda converts to this pointer only if it returns exactly ObjNotice*, so the level-up
        // one spells out its return type.
        ObjNotice* (*make)(Node*, const char*);
    };
    const Kind kinds[] = {
        {"notice_great",
         [](Node* layer, const char* stem) { return ObjNotice::allocObject(1, layer, stem); }},
        {"notice_levelup",
         [](Node* layer, const char* stem) -> ObjNotice* {
             return ObjNoticeLevelUp::allocObject(1, layer, stem);
         }},
    };
    // Dial units times the layout scale of 4: one x, the car grid's row heights.
    const float rowY[] = {164 * 4, 134 * 4, 98 * 4, 46 * 4};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.stem);
        ObjNotice* notice = kind.make(road, kind.stem);
        ASSERT_EQ(notice->getParent(), road);
        EXPECT_EQ(notice->getAnchorPoint(), Vec2(0, 0));
        for (int row = 0; row < ObjNotice::kRowCount; ++row) {
            SCOPED_TRACE(row);
            // Row 0 is not set here, so the first pass checks the cell that allocObject itself
            // chose.
            if (row > 0)
                notice->setNoticePosition(notice->getCurrentCol(), row);
            EXPECT_EQ(notice->getCurrentCol(), 1);
            EXPECT_EQ(notice->getCurrentRow(), row);
            EXPECT_EQ(shownRow(notice, kind.stem), row);
            EXPECT_EQ(notice->getPosition(), Vec2(248 * 4, rowY[row]));
        }
        notice->removeFromParent();
    }
}

TEST_F(ObjNoticeTest, EachRowPictureIsCentredOnTheNoticesPosition) {
    ObjNotice* notice = ObjNotice::allocObject(1, road, "notice_great");
    const Node* container = notice->getChildren().at(0);
    EXPECT_EQ(container->getPosition(), Vec2(0, 0));
    EXPECT_EQ(container->getAnchorPoint(), Vec2(0, 0));
    for (const Node* sprite : container->getChildren()) {
        // Anchored at the middle of the bottom edge, pictures of different widths keep the same
        // centre line as the row changes.
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0));
        EXPECT_EQ(sprite->getPosition(), Vec2(0, 0));
    }
}
