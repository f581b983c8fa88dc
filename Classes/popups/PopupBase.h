#pragma once

#include "widgets/UI_Button.h"

#include "engine/Node.h"
#include "engine/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Label;
class Sprite;
} // namespace engine

class UI_TapScreen;

// What every popup of the root layer shares: it remembers the popup status it found, sets its own while it
// is open, and puts the remembered one back when it hides. The sliding popups also share their entrance: a
// title slides in from the left, blings when it lands, and the buttons drop in one after the other, each
// with a short bounce and a press flash.
class PopupBase : public engine::Node {
public:
    // Restores the previous popup status and removes the popup from the scene.
    virtual void hidePopup();
    int getPreviousPopupStatus() const { return _previousPopupStatus; }
    UI_TapScreen* getTapScreen() const { return _tapScreen; }

    // Runs when the title has landed.
    virtual void finishedMove(engine::Node* sender, engine::Sprite* title) {}

    // The frames "<pattern with %01d or %d>" for i = 0 .. count - 1, up to the first one missing.
    static engine::Animation* makeFrameAnimation(const char* pattern, int count, float delayPerFrame);
    // A label no wider than `maxWidth`: a longer text is broken into centred lines.
    static engine::Label* makeFittedLabel(const std::string& text, float size, float maxWidth);

protected:
    PopupBase() = default;
    // Full-window content; remembers the current popup status and sets `status`; adds the tap screen that
    // darkens the watch and swallows every touch no button takes.
    void initPopup(int status);

    // The title of the frames "<pattern>_%01d.png" (0 and 1), anchored at its bottom centre, sliding from
    // just outside the left edge to the window's centre line at height `y`; then finishedMove. Added to
    // `parent` (the popup when null).
    engine::Sprite* slideInTitle(const char* framePattern, float y, engine::Node* parent = nullptr);
    // A white text with a shadow on a dark band across the window, anchored at its bottom centre, that fades
    // in after 0.3 s; the caller centres it horizontally and adds it.
    engine::Label* makeFadingText(const std::string& text, float size);
    // Hides `node` at once and fades it in over 0.6 s after 0.3 s, as the popups' texts enter.
    static void fadeInLater(engine::Node* node);

    // How one button drops in.
    struct ButtonDrop {
        const char* image; // the button's pictures: "<image>.png", "_sel", "_dis"
        const char* name;  // the button's name inside the popup, such as "yes"
        engine::Vec2 anchor;
        engine::Vec2 position;
        NodeHandler action;
        std::function<void()> press;   // the flash's first step: shows the pressed look
        std::function<void()> release; // its second step, 0.1 s later
    };
    // Makes the button, runs its bounce and flash, and adds it to the popup.
    UI_Button* dropButton(const ButtonDrop& drop);
    // The landing every sliding popup's finishedMove makes: blings the title, then runs each button's start
    // 0.2 s after the one before, the first after `firstDelay`.
    void landTitle(engine::Sprite* title, const std::vector<std::function<void()>>& starts, float firstDelay);

private:
    int _previousPopupStatus = 0;
    UI_TapScreen* _tapScreen = nullptr; // child
};
