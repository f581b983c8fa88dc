/*
 * Checks that a scroll view moves its content with a drag, stops at the content's ends and cuts
 * off what lies outside its window. The ScrollViewTest cases put a view into the fixture's scene,
 * then send touches or collect the director's draw list. The last test needs no scene: it hands
 * clipDrawCommands a single hand-made command.
 */
#include "EngineFixture.h"

#include "engine/Layer.h"
#include "engine/ScrollView.h"

using namespace engine;
using rovix::test::EngineFixture;
using Type = InputEvent::Type;

namespace {
struct CountingDelegate : ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};
} // namespace

class ScrollViewTest : public EngineFixture {
protected:
    // A 400 × 100 window at (100, 0) onto a 1000 × 100 strip of colour.
    ScrollView* addView() {
        LayerColor* strip = LayerColor::create({0, 0, 255, 255}, 1000, 100);
        ScrollView* view = ScrollView::create({400, 100}, strip);
        view->setPosition(100, 0);
        view->setDelegate(&delegate);
        scene->addChild(view);
        return view;
    }
    CountingDelegate delegate;
};

TEST_F(ScrollViewTest, DraggingMovesTheContainerWithinItsLimits) {
    ScrollView* view = addView();
    touch(Type::TouchBegan, 300, 50);
    touch(Type::TouchMoved, 200, 50);
    EXPECT_EQ(view->getContentOffset().x, -100);
    // The finger is now 1200 left of where it was pressed, but the offset stops at 400 - 1000 =
    // -600.
    touch(Type::TouchMoved, -900, 50);
    EXPECT_EQ(view->getContentOffset().x, -600); // the strip's end stays at the window's right edge
    touch(Type::TouchMoved, 2000, 50);
    EXPECT_EQ(view->getContentOffset().x, 0);
    touch(Type::TouchEnded, 2000, 50);
    // Each of the three moves changed the offset (to -100, -600 and 0); the press and the release
    // add no call.
    EXPECT_EQ(delegate.scrolls, 3);
}

TEST_F(ScrollViewTest, TouchesOutsideTheWindowDoNotScroll) {
    ScrollView* view = addView();
    // The window begins at x = 100, so this press misses it and the move that follows drags
    // nothing.
    touch(Type::TouchBegan, 50, 50);
    touch(Type::TouchMoved, 0, 50);
    touch(Type::TouchEnded, 0, 50);
    EXPECT_EQ(view->getContentOffset().x, 0);
    EXPECT_EQ(delegate.scrolls, 0);
}

TEST_F(ScrollViewTest, WhatLiesOutsideTheWindowIsNotDrawn) {
    addView();
    DrawList list = Director::getInstance()->collectDrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].target, Rect(100, 0, 400, 100));
}

TEST(ClipDrawCommands, SourceRegionsShrinkWithTheirTargets) {
    struct Case {
        const char* name;
        bool flipX, rotated;
        Rect source;
    };
    // A 100 × 50 target cut to its right half, drawn from a 100 × 50 source (50 × 100 when stored rotated).
    const Case cases[] = {{"plain", false, false, Rect(50, 0, 50, 50)},
                          {"flipped", true, false, Rect(0, 0, 50, 50)},
                          {"rotated", false, true, Rect(0, 50, 50, 50)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCommand command;
        command.texture = reinterpret_cast<const Texture2D*>(1); // only compared, never read
        command.target = Rect(0, 0, 100, 50);
        command.source = c.rotated ? Rect(0, 0, 50, 100) : Rect(0, 0, 100, 50);
        command.flipX = c.flipX;
        command.rotated = c.rotated;
        DrawList list{command};
        // The clip spans x 50 to 250 and y -10 to 90, so it cuts only the target's left half. A
        // mirrored picture shows its source's left half in what remains. A turned one has its
        // upright x axis along the stored y axis, hence the lower half of the 50 × 100 source.
        clipDrawCommands(list, 0, Rect(50, -10, 200, 100));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].target, Rect(50, 0, 50, 50));
        EXPECT_EQ(list[0].source, c.source);
    }
}
