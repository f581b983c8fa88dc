// What the popups show reads clearly over the watch, measured on the drawn frame: the texts stand out from
// what lies right around them, and the titles end as solid pictures once their highlight is over.
#include "FramePixels.h"
#include "ShopFixture.h"

#include "app/LocalizedString.h"
#include "popups/Popup_ExitGame.h"
#include "popups/Popup_LowBattery.h"
#include "popups/Popup_Notice.h"
#include "popups/Popup_SignIn.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

#include <functional>
#include <vector>

using engine::Color4B;
using rovix::test::FramePixels;
using rovix::test::ShopFixture;

namespace {

// The lowest contrast expectReadable accepts between a text's drawn colour and the pixels around
// it; a value of exactly 4.5 still passes.
constexpr double kReadable = 4.5;
// How near a pixel must come to a text's colour to count as that text drawn.
constexpr int kDrawnColour = 24;

// Looks at the direct children of the node only, so a label nested deeper is not measured. Hidden
// labels and empty strings are left out because they draw no pixels that could be found in the
// frame.
std::vector<engine::Label*> visibleLabelsOf(const engine::Node* node) {
    std::vector<engine::Label*> labels;
    for (engine::Node* child : node->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child);
            label && label->isVisible() && !label->getString().empty())
            labels.push_back(label);
    return labels;
}

// Each text drawn in its colour, and readable against the pixels right around it.
void expectReadable(const FramePixels& frame, const std::vector<engine::Label*>& labels) {
    // Without this check a node with no texts would pass, since the loop below would measure
    // nothing.
    ASSERT_FALSE(labels.empty());
    for (const engine::Label* label : labels) {
        SCOPED_TRACE(label->getString());
        const FramePixels::Box box = frame.boxOf(label);
        // Smoothed glyph edges mix with the background, so the one pixel nearest to the label's
        // colour stands for the whole text. If even that pixel is more than kDrawnColour away, the
        // assertion leaves this helper, and the remaining labels of the same node are not
        // measured.
        const Color4B drawn = frame.nearestInside(box, label->getTextColor());
        ASSERT_LE(FramePixels::distance(drawn, label->getTextColor()), kDrawnColour) << "the text is drawn";
        // The contrast is taken from the colour found in the frame, not from the label's nominal
        // colour, so it judges what is really on screen.
        EXPECT_GE(frame.leastContrastAround(box, drawn), kReadable);
    }
}

class PopupReadability : public ShopFixture {};

TEST_F(PopupReadability, EveryCardsTextsStandOutFromTheStripAtBothEnds) {
    openShop();
    harness->stepSeconds(0.5);
    engine::ScrollView* view = shop()->getScrollView();
    FramePixels frame(harness->view());
    // Read once for both ends: scrolling moves the cards inside the view, not the view itself.
    const FramePixels::Box strip = frame.boxOf(view);
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "scrolled to the end" : "at the start");
        view->setContentOffset(atEnd ? view->minContainerOffset() : engine::Vec2(0, 0));
        // The pixels must come from a frame drawn after the offset changed, or the second pass
        // would measure the cards where they stood in the first.
        FramePixels::draw();
        int cardsSeen = 0;
        for (long slot = 0; slot < User::kSlotCount; ++slot) {
            // A slot may have no card, or a card that is not attached to a parent and so is not on
            // screen.
            ItemCard* c = card(slot);
            if (!c || !c->getParent())
                continue;
            const FramePixels::Box box = frame.boxOf(c);
            // Only the horizontal edges count. With a strip from 100 to 500, a card from 480 to
            // 600 is skipped, while one from 380 to 500 is measured.
            if (box.x0 < strip.x0 || box.x1 > strip.x1)
                continue; // cut by the strip's edge
            SCOPED_TRACE(slot);
            ++cardsSeen;
            expectReadable(frame, visibleLabelsOf(c));
        }
        // Guards against the skips above: if every card were passed over, no text would be checked
        // and the test would still succeed.
        EXPECT_GE(cardsSeen, 3);
    }
}

struct SlidingPopup {
    const char* name;
    std::function<engine::Node*(GameScene*)> show;
};

// The popups that both tests below walk through. Each entry opens its popup and then returns the
// scene's pointer to it; where the two share one return statement, the comma operator guarantees
// that the show call runs before the getter.
const SlidingPopup kSlidingPopups[] = {
    {"exit",
     [](GameScene* s) { return s->showExitGamePopup(), static_cast<engine::Node*>(s->getExitGamePopup()); }},
    {"notice",
     [](GameScene* s) {
         s->showNoticePopup(getLocalizedString("error_network"), nullptr);
         return static_cast<engine::Node*>(s->getNoticePopup());
     }},
    {"sign-in",
     [](GameScene* s) { return s->showSignInPopup(), static_cast<engine::Node*>(s->getSignInPopup()); }},
    {"low battery",
     [](GameScene* s) {
         return s->showLowBatteryPopup(), static_cast<engine::Node*>(s->getLowBatteryPopup());
     }},
};

TEST_F(PopupReadability, TheMessagesStandOutAndTheDialDoesNotShowRightAroundThem) {
    FramePixels frame(harness->view());
    UI_Watch* shownWatch = watch();
    for (const SlidingPopup& popup : kSlidingPopups) {
        // expectReadable fails on an empty list of labels, so the popup without texts has to be
        // left out here.
        if (std::string(popup.name) == "exit")
            continue; // no text
        SCOPED_TRACE(popup.name);
        engine::Node* shown = popup.show(scene());
        ASSERT_NE(shown, nullptr);
        // The texts are measured where they come to rest, so the entrance has to be over first.
        harness->stepSeconds(1.5);
        FramePixels::draw();
        const std::vector<engine::Label*> labels = visibleLabelsOf(shown);
        expectReadable(frame, labels);

        // Behind the text lies a veil: with the watch taken away, the pixels round it stay nearly the same.
        std::vector<Color4B> withWatch;
        std::vector<FramePixels::Box> rings;
        // The ring lies a little outside the label's box, so the glyphs themselves do not take
        // part in the comparison.
        for (const engine::Label* label : labels)
            rings.push_back(frame.boxOf(label).grown(6));
        // Two pixels are stored for each column, first the top row and then the bottom one. The
        // comparison below walks the rings in this same order with a single running index, so both
        // loops must change together.
        for (const FramePixels::Box& ring : rings)
            for (int x = ring.x0; x < ring.x1; ++x)
                withWatch.push_back(frame.at(x, ring.y0)), withWatch.push_back(frame.at(x, ring.y1 - 1));
        shownWatch->setVisible(false);
        FramePixels::draw();
        size_t i = 0;
        // The largest difference of any single pixel decides, so one bright spot of the dial
        // cannot be averaged away by a long quiet row.
        int worst = 0;
        for (const FramePixels::Box& ring : rings)
            for (int x = ring.x0; x < ring.x1; ++x) {
                worst = std::max(worst, FramePixels::distance(withWatch[i++], frame.at(x, ring.y0)));
                worst = std::max(worst, FramePixels::distance(withWatch[i++], frame.at(x, ring.y1 - 1)));
            }
        EXPECT_LE(worst, 26) << "the dial's picture shows right above or below the text";
        // The watch is shared by all the popups in this loop and must be visible again before the
        // next one is measured against it.
        shownWatch->setVisible(true);
        harness->pressKey(engine::KeyCode::Back);
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    }
}

// The sliding title: the sprite anchored at its bottom centre among the popup's children.
engine::Sprite* titleOf(const engine::Node* popup) {
    // Returns the first child that matches, so another sprite with the same anchor placed earlier
    // among the children would be taken for the title. The result is null when none matches, which
    // the caller asserts.
    for (engine::Node* child : popup->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
            sprite && sprite->getAnchorPoint() == engine::Vec2(0.5f, 0))
            return sprite;
    return nullptr;
}

TEST_F(PopupReadability, ATitleEndsAsSolidAsItStartedAfterItsHighlight) {
    FramePixels frame(harness->view());
    for (const SlidingPopup& popup : kSlidingPopups) {
        SCOPED_TRACE(popup.name);
        engine::Node* shown = popup.show(scene());
        ASSERT_NE(shown, nullptr);
        harness->stepSeconds(1.5);
        engine::Sprite* title = titleOf(shown);
        ASSERT_NE(title, nullptr);
        FramePixels::draw();
        // The box is taken once and used for both drawings, so that each index in landed means the
        // same pixel in the second pass.
        const FramePixels::Box box = frame.boxOf(title);
        std::vector<Color4B> landed;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                landed.push_back(frame.at(x, y));

        // The same title drawn the plain way: nothing under it adds to its pixels.
        title->setBlendMode(engine::BlendMode::Normal);
        FramePixels::draw();
        // Pixels are compared in the row by row order in which they were stored. A distance of 1
        // is allowed for rounding in the blending; anything above it counts as a differing pixel.
        size_t i = 0;
        int differing = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (FramePixels::distance(landed[i++], frame.at(x, y)) > 1)
                    ++differing;
        EXPECT_EQ(differing, 0) << "of " << landed.size() << " pixels of the title";
        harness->pressKey(engine::KeyCode::Back);
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    }
}

} // namespace
