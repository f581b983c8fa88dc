/*
 * Drives the renderer straight onto a software surface and reads back the pixels. A test builds a
 * DrawList from solid and picture commands, renders it through a Letterbox that maps design units
 * to pixels, and then looks at the surface, at the answer of render, or at counters such as the
 * number of scaled copies. Where a result is hard to state as numbers, the same scene is drawn a
 * second way and the two pictures are compared. Since an unchanged list is skipped, tests that
 * need another frame of the same list call invalidate first.
 */
#include "engine/sdl/Renderer.h"

#include "RenderTestUtil.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;
using rovix::test::pixelAt;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// Also what the cleared surface and the letterbox bars read as, so comparing with it shows that
// nothing was drawn.
constexpr Color4B kBlack{0, 0, 0, 255};

// A software renderer on a surface, driven directly (the views add nothing but the letterbox).
class RendererTest : public rovix::test::EngineTest {
protected:
    void SetUp() override { resize(64, 32); }
    // Goes from user to used: the Renderer works on _sdl, and _sdl draws into _target. The base
    // class resets the engine last, when no renderer is left that could still refer to a texture.
    void TearDown() override {
        _renderer.reset();
        if (_sdl)
            SDL_DestroyRenderer(_sdl);
        _target.reset();
        EngineTest::TearDown();
    }
    // Serves for the first setup, when _sdl is still null, and for a change of size. It makes a
    // new Renderer, so settings made on the old one are lost and have to follow this call.
    void resize(int width, int height) {
        _renderer.reset();
        if (_sdl)
            SDL_DestroyRenderer(_sdl);
        // The assignment frees the old surface, which is why the SDL renderer drawing into it has
        // to be destroyed first.
        _target = rovix::test::makeSurface(width, height);
        _sdl = SDL_CreateSoftwareRenderer(_target.get());
        _renderer = std::make_unique<Renderer>(_sdl);
    }
    // Rows count from the top: on the 32-pixel surface, the design's bottom row is row 31.
    Color4B at(int x, int y) const { return pixelAt(_target.get(), x, y); }
    // Reads the size of the current surface, so call it after resize. With fit(64, 32) on the
    // default surface, one design unit is one pixel.
    Letterbox fit(float designWidth, float designHeight) const {
        return Letterbox::exactFit(Size(designWidth, designHeight),
                                   Size(static_cast<float>(_target->w), static_cast<float>(_target->h)));
    }

    rovix::test::SurfacePtr _target;
    // Owned here although it is a raw pointer; resize and TearDown destroy it by hand.
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
};

DrawCommand solid(const Rect& target, Color4B color, BlendMode blend = BlendMode::Normal) {
    DrawCommand command;
    command.target = target;
    command.color = color;
    command.blend = blend;
    return command;
}

DrawCommand picture(Texture2D* texture, const Rect& source, const Rect& target) {
    DrawCommand command;
    command.texture = texture;
    // The version is taken when the command is built. After a texture changes, a newly built
    // command therefore differs from the old one even with the same pointer and rectangles, and
    // the list counts as changed.
    command.textureVersion = texture->getVersion();
    command.source = source;
    command.target = target;
    return command;
}

} // namespace

TEST_F(RendererTest, AnUnchangedListIsNotDrawnAgain) {
    const DrawList list{solid(Rect(0, 0, 64, 32), kRed)};
    EXPECT_TRUE(_renderer->render(list, fit(64, 32)));
    EXPECT_FALSE(_renderer->render(list, fit(64, 32)));
    _renderer->invalidate();
    EXPECT_TRUE(_renderer->render(list, fit(64, 32)));
    EXPECT_TRUE(_renderer->render(list, fit(32, 32))) << "a new mapping draws again";
    // Same mapping as the call before, so only the new colour can cause this drawing.
    EXPECT_TRUE(_renderer->render(DrawList{solid(Rect(0, 0, 64, 32), kBlue)}, fit(32, 32)));
    EXPECT_EQ(at(0, 0), kBlue);
}

TEST_F(RendererTest, ChangedTexturePixelsAreUploadedAgain) {
    rovix::test::SurfacePtr pixels = rovix::test::makeSurface(2, 2, kRed);
    Texture2D* texture = Texture2D::createWithSurface(pixels.get());
    ASSERT_TRUE(_renderer->render({picture(texture, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2))}, fit(64, 32)));
    EXPECT_EQ(at(0, 31), kRed);
    // The temporary surface is freed at the end of this statement, before the next render, so the
    // texture cannot leave reading it until then.
    texture->updateWithSurface(rovix::test::makeSurface(2, 2, kGreen).get());
    ASSERT_TRUE(_renderer->render({picture(texture, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2))}, fit(64, 32)));
    EXPECT_EQ(at(0, 31), kGreen);
}

TEST_F(RendererTest, SolidRectanglesBlendNormallyOrAdditively) {
    ASSERT_TRUE(_renderer->render({solid(Rect(0, 0, 64, 32), Color4B{0, 0, 200, 255}),
                                   solid(Rect(0, 0, 32, 32), Color4B{255, 0, 0, 128}),
                                   solid(Rect(32, 0, 32, 32), Color4B{255, 0, 0, 128}, BlendMode::Additive)},
                                  fit(64, 32)));
    // Normal blending keeps 127/255 of the blue below, 200 * 127 / 255 = about 100, and adds 255 *
    // 128 / 255 = 128 red. Additive blending adds the same red but leaves the blue at 200. The
    // tolerance allows for rounding.
    EXPECT_TRUE(rovix::test::near(at(10, 10), Color4B{128, 0, 100, 255}, 2)) << at(10, 10);
    EXPECT_TRUE(rovix::test::near(at(40, 10), Color4B{128, 0, 200, 255}, 2)) << at(40, 10);
}

TEST_F(RendererTest, ColourAndAlphaModulateTextures) {
    rovix::test::SurfacePtr pixels = rovix::test::makeSurface(2, 2, kWhite);
    Texture2D* texture = Texture2D::createWithSurface(pixels.get());
    DrawCommand tinted = picture(texture, Rect(0, 0, 2, 2), Rect(0, 0, 2, 2));
    tinted.color = Color4B{255, 128, 0, 255};
    DrawCommand faded = picture(texture, Rect(0, 0, 2, 2), Rect(10, 0, 2, 2));
    faded.color = Color4B{255, 255, 255, 64};
    ASSERT_TRUE(_renderer->render({tinted, faded}, fit(64, 32)));
    // White texels take on the tint unchanged. The faded quad lies on cleared black, so alpha 64
    // leaves 255 * 64 / 255 = 64 in each colour channel.
    EXPECT_TRUE(rovix::test::near(at(0, 31), Color4B{255, 128, 0, 255}, 1)) << at(0, 31);
    EXPECT_TRUE(rovix::test::near(at(10, 31), Color4B{64, 64, 64, 255}, 2)) << at(10, 31);
}

// The software renderer's scaled copies must look like scaling at every draw, and turned copies like
// SDL's own turning: both paths are drawn and compared.
TEST_F(RendererTest, ReadyMadeCopiesDrawWhatDirectDrawingDraws) {
    Texture2D* texture = rovix::test::rampTexture();
    const struct {
        const char* name;
        Rect source;
        Rect target;
        bool rotated;
        bool flipX;
    } cases[] = {
        {"1:1", Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), false, false},
        {"flipped", Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), false, true},
        // Stored turned clockwise: 4x2 stored is 2 wide and 4 high upright.
        {"rotated", Rect(0, 0, 4, 2), Rect(0, 0, 2, 4), true, false},
        {"rotated and flipped", Rect(0, 0, 4, 2), Rect(0, 0, 2, 4), true, true},
        {"scaled up", Rect(0, 0, 4, 2), Rect(0, 0, 16, 8), false, false},
        {"rotated and scaled", Rect(0, 0, 4, 2), Rect(0, 0, 8, 16), true, false},
        {"part", Rect(1, 0, 2, 2), Rect(0, 0, 2, 2), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCommand command = picture(texture, c.source, c.target);
        command.rotated = c.rotated;
        command.flipX = c.flipX;
        const DrawList list{solid(Rect(0, 0, 64, 32), kBlack), command};

        _renderer->setScaledCopiesEnabled(false);
        ASSERT_TRUE(_renderer->render(list, fit(64, 32)));
        // A copy of the pixels is needed because the frames below draw over the same surface.
        rovix::test::SurfacePtr direct(SDL_DuplicateSurface(_target.get()));
        _renderer->setScaledCopiesEnabled(true);
        for (int frame = 0; frame < 3; ++frame) { // the third frame draws from a ready copy
            // The list is the same each time; without this, render would skip it and return false.
            _renderer->invalidate();
            ASSERT_TRUE(_renderer->render(list, fit(64, 32)));
        }
        int differing = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                differing += rovix::test::near(at(x, y), pixelAt(direct.get(), x, y), 8) ? 0 : 1;
        EXPECT_EQ(differing, 0);
    }
    // Turned back, the blue corner (stored top left) is the upright picture's bottom left.
    DrawCommand rotated = picture(texture, Rect(0, 0, 4, 2), Rect(0, 0, 2, 4));
    rotated.rotated = true;
    // The upright quad covers columns 0 and 1 and rows 28 to 31, so the two reads are its bottom
    // left and top right corners.
    ASSERT_TRUE(_renderer->render({rotated}, fit(64, 32)));
    EXPECT_EQ(at(0, 31).b, 255);
    EXPECT_EQ(at(1, 28).b, 0);
}

TEST_F(RendererTest, ScaledCopiesAreMadeForStableSizesAndDroppedWhenUnused) {
    Texture2D* texture = rovix::test::rampTexture();
    // Invalidating makes each call count as a drawn frame, even with an equal list. A failed
    // assertion in here leaves only the lambda; the test itself goes on.
    auto frame = [&](const DrawList& list) {
        _renderer->invalidate();
        ASSERT_TRUE(_renderer->render(list, fit(64, 32)));
    };
    const DrawList scaled{picture(texture, Rect(0, 0, 4, 2), Rect(0, 0, 8, 4))};
    frame(scaled);
    EXPECT_EQ(_renderer->getScaledCopyCount(), 0u) << "one frame at a size is not yet stable";
    frame(scaled);
    EXPECT_EQ(_renderer->getScaledCopyCount(), 1u);
    DrawList moved = scaled;
    moved[0].target.origin = Vec2(20, 10);
    frame(moved);
    EXPECT_EQ(_renderer->getScaledCopyCount(), 1u) << "moving keeps the size, and the copy";
    // The copy for the 8x4 size is not used in this frame, but it has not been idle long enough to
    // be dropped.
    frame({picture(texture, Rect(0, 0, 4, 2), Rect(0, 0, 4, 2))});
    EXPECT_EQ(_renderer->getScaledCopyCount(), 1u) << "1:1 needs no copy";

    // With the 1:1 frame before it, the loop leaves the copy unused for kEvictAfterFrames + 2
    // frames, which is past the limit.
    for (uint64_t i = 0; i < Renderer::kEvictAfterFrames + 1; ++i)
        frame({});
    EXPECT_EQ(_renderer->getScaledCopyCount(), 0u);

    // Two frames make the copy anew, so that there is one to lose when the texture dies.
    frame(scaled);
    frame(scaled);
    ASSERT_EQ(_renderer->getScaledCopyCount(), 1u);
    // Nothing here retains the texture, so emptying the pool destroys it, and its copy must go at
    // once without waiting for eviction. The lists above still hold the bare pointer and must not
    // be rendered after this.
    drainPool(); // the texture dies
    EXPECT_EQ(_renderer->getScaledCopyCount(), 0u);
    _renderer->redraw(); // the last list pointed at it: nothing is left to read
}

TEST_F(RendererTest, SourcesOutsideTheTextureAreClipped) {
    Texture2D* texture = rovix::test::rampTexture();
    // The first picture asks for columns 2 to 5 of a texture 4 wide: only 2 and 3 exist, and they
    // fill the left half of the target. The last source has coordinates far beyond the range of a
    // 64-bit integer; for it, the test asks only that rendering succeeds.
    const DrawList list{solid(Rect(0, 0, 64, 32), kBlack),
                        picture(texture, Rect(2, 0, 4, 2), Rect(0, 0, 4, 2)),   // half outside
                        picture(texture, Rect(10, 10, 4, 2), Rect(8, 0, 4, 2)), // wholly outside
                        picture(texture, Rect(-1e20f, 0, 1e30f, 2), Rect(16, 0, 4, 2))};
    ASSERT_TRUE(_renderer->render(list, fit(64, 32)));
    // Column 2 of the ramp has red 60 * 2 + 30 = 150. The kept part is not stretched over the
    // whole target.
    EXPECT_EQ(at(0, 31).r, 150) << "texture column 2 lands on the target's first column";
    EXPECT_EQ(at(2, 31), kBlack) << "the part past the texture's edge draws nothing";
    EXPECT_EQ(at(9, 31), kBlack);
}

// Under the software renderer's ready copies (as the offscreen view draws), also in the first frame.
TEST_F(RendererTest, AClippedQuadDrawsInsideItsClipWhatTheWholeQuadDrawsThereAndNothingElse) {
    Texture2D* texture = rovix::test::rampTexture();
    // Scaled by four, the quad covers columns 0 to 15 and rows 24 to 31, so the clip below cuts
    // through the middle of texels.
    const DrawCommand whole = picture(texture, Rect(0, 0, 4, 2), Rect(0, 0, 16, 8));
    ASSERT_TRUE(_renderer->render({solid(Rect(0, 0, 64, 32), kBlack), whole}, fit(64, 32)));
    rovix::test::SurfacePtr full(SDL_DuplicateSurface(_target.get()));

    DrawCommand clipped = whole;
    clipped.clip = Rect(5, 2, 6, 4); // design units: pixel columns 5..10, rows 26..29
    // A clip off the quad draws nothing of it, and the next command is not clipped.
    DrawCommand elsewhere = whole;
    // This clip starts at column 40, well to the right of the quad, so the two do not meet.
    elsewhere.clip = Rect(40, 0, 8, 8);
    _renderer->setScaledCopiesEnabled(false);
    _renderer->setScaledCopiesEnabled(true); // no copies left from the whole quad's frame
    ASSERT_TRUE(_renderer->render(
        {solid(Rect(0, 0, 64, 32), kBlack), clipped, elsewhere, solid(Rect(60, 0, 4, 4), kRed)},
        fit(64, 32)));
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 5 && x < 11 && y >= 26 && y < 30;
            // The red square comes last in the list and lies outside both clips. It appears in
            // columns 60 to 63 and rows 28 to 31 only if the clip was lifted after the commands
            // before it.
            const Color4B expected = x >= 60 && y >= 28 ? kRed : inside ? pixelAt(full.get(), x, y) : kBlack;
            // Compared without tolerance: clipping may not shift or rescale what the quad shows.
            wrong += at(x, y) == expected ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(RendererTest, LetterboxBarsStayBlack) {
    // A 2:1 design on a 64x64 output: the viewport is rows 16..47.
    const Letterbox box = Letterbox::keepAspect(Size(200, 100), Size(64, 64));
    resize(64, 64);
    // The rectangle reaches 50 units past the design on each side, 16 pixels at this scale. Unless
    // it is cut to the viewport, it would cover the bars completely.
    ASSERT_TRUE(_renderer->render({solid(Rect(-50, -50, 300, 200), kRed)}, box));
    EXPECT_EQ(at(32, 15), kBlack);
    EXPECT_EQ(at(32, 16), kRed);
    EXPECT_EQ(at(32, 47), kRed);
    EXPECT_EQ(at(32, 48), kBlack);
}

// Redrawing only what changed must leave the picture a whole frame draws. Each case is a run of frames; after
// every frame the kept picture is compared, pixel for pixel, with a second renderer drawing that frame whole.
TEST_F(RendererTest, RedrawingOnlyTheChangesLeavesWhatAWholeFrameDraws) {
    // Has to come before setRedrawChangesOnly, because resize replaces the renderer that the
    // setting belongs to.
    resize(320, 160);
    _renderer->setRedrawChangesOnly(true);
    // The height decides the scale: 160 / 360 is 4/9, less than 320 / 640. The picture is about
    // 284 pixels wide, with the spare space at its sides. At 4/9 most edges fall between pixels; a
    // 30-unit square is 13.3 pixels wide.
    const Letterbox box =
        Letterbox::keepAspect(Size(640, 360), Size(320, 160)); // scaled, bars above and below
    // Two 64x32 pictures alike but for a small spot, as the frames of a liquid-crystal picture are.
    rovix::test::SurfacePtr spotless = rovix::test::makeSurface(64, 32, Color4B{0, 0, 0, 0});
    for (int x = 0; x < 64; x += 3)
        rovix::test::setPixel(spotless.get(), x, x % 32, Color4B{20, 200, 40, 200});
    // Duplicating keeps the two pictures equal everywhere else. The loop has already put a dot at
    // column 15, row 15, so the spot changes only the colour of that one texel.
    rovix::test::SurfacePtr spotted(SDL_DuplicateSurface(spotless.get()));
    // On the corner of the renderer's 16-pixel comparison tiles: scaled up, it reaches past them.
    rovix::test::setPixel(spotted.get(), 15, 15, Color4B{250, 10, 10, 255});
    Texture2D* off = Texture2D::createWithSurface(spotless.get());
    Texture2D* on = Texture2D::createWithSurface(spotted.get());
    Texture2D* ramp = rovix::test::rampTexture();

    const DrawCommand background = solid(Rect(0, 0, 640, 360), Color4B{40, 40, 90, 255});
    auto square = [](float x, float y, Color4B color) { return solid(Rect(x, y, 30, 30), color); };
    auto lcd = [](Texture2D* texture, bool flipped) {
        // On the output, 64 texels spread over 512 * 4/9 = about 228 pixels, roughly 3.6 pixels
        // each. The area redrawn for one changed texel has to be rounded outwards to whole pixels.
        DrawCommand command = picture(texture, Rect(0, 0, 64, 32), Rect(40, 60, 512, 256)); // 4 x
        command.flipX = flipped;
        return command;
    };
    auto turned = [&](Color4B color) {
        DrawCommand command = picture(ramp, Rect(0, 0, 4, 2), Rect(500, 40, 50, 100));
        command.rotated = true;
        command.color = color;
        return command;
    };
    // The quad stays in place and only the clip window moves, so the part it uncovers and the part
    // it leaves must both be redrawn.
    auto clipped = [&](float clipX) {
        DrawCommand command = picture(ramp, Rect(0, 0, 4, 2), Rect(380, 200, 200, 100));
        command.clip = Rect(clipX, 220, 40, 60);
        return command;
    };
    const Color4B half{255, 255, 255, 128};
    // Within a case, each frame must differ from the one before, because render has to return true
    // for it. The differences are moves, down to a single unit (under half a pixel), swapped
    // textures, added and removed commands, a changed order of the same commands, and changes of
    // colour or clip alone.
    const struct {
        const char* name;
        std::vector<DrawList> frames;
    } cases[] = {
        {"a square moves over the others",
         {{background, lcd(off, false), square(10, 10, kRed)},
          {background, lcd(off, false), square(120, 110, kRed)},
          {background, lcd(off, false), square(121, 111, half)}}},
        {"a picture is swapped for one alike but for a spot, also mirrored",
         {{background, lcd(off, false), square(300, 300, kGreen)},
          {background, lcd(on, false), square(300, 300, kGreen)},
          {background, lcd(off, false), square(300, 300, kGreen)},
          {background, lcd(on, true), square(300, 300, kGreen)},
          {background, lcd(off, true), square(300, 300, kGreen)}}},
        {"commands come and go",
         {{background, square(10, 10, kRed), square(600, 300, kBlue)},
          {background, square(10, 10, kRed), square(200, 200, kGreen), square(600, 300, kBlue)},
          {background, square(200, 200, kGreen), square(600, 300, kBlue)},
          {background},
          {background, square(5, 5, kWhite)}}},
        {"two overlapping commands change places",
         {{background, square(100, 100, kRed), square(110, 110, kBlue)},
          {background, square(110, 110, kBlue), square(100, 100, kRed)}}},
        {"a turned picture changes colour, a clipped one its clip",
         {{background, turned(kWhite), clipped(400)},
          {background, turned(half), clipped(400)},
          {background, turned(half), clipped(460)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the case with a whole frame, so that its result does not depend on what the
        // previous case left on the surface.
        _renderer->invalidate();
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(_renderer->render(c.frames[frame], box));
            // The first frame is drawn whole after the invalidation, so the limit on the drawn
            // area holds only from the second on.
            if (frame > 0) {
                int64_t drawn = 0;
                for (const Letterbox::PixelRect& area : _renderer->getDrawnAreas())
                    drawn += static_cast<int64_t>(area.w) * area.h;
                EXPECT_LT(drawn, 320 * 160) << "only the changes are drawn";
            }
            rovix::test::SurfacePtr whole = rovix::test::makeSurface(320, 160);
            // Draws the frame just rendered in full onto a separate surface, leaving the kept
            // picture in _target untouched for the next frame to build on.
            ASSERT_TRUE(_renderer->drawWholeOnto(whole.get()));
            int differing = 0;
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 320; ++x)
                    differing += at(x, y) == pixelAt(whole.get(), x, y) ? 0 : 1;
            // No tolerance: a pixel left over from an earlier frame, or blended twice where
            // redrawn areas meet, counts as an error.
            EXPECT_EQ(differing, 0);
        }
    }
}
