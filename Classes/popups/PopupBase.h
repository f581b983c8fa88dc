#pragma once

#include "engine/Node.h"

// What every popup of the root layer shares: it remembers the popup status it found, sets its own while it
// is open, and puts the remembered one back when it hides.
class PopupBase : public engine::Node {
public:
    // Restores the previous popup status and removes the popup from the scene.
    virtual void hidePopup();
    int getPreviousPopupStatus() const { return _previousPopupStatus; }

protected:
    PopupBase() = default;
    // Full-window content; remembers the current popup status and sets `status`.
    void initPopup(int status);

private:
    int _previousPopupStatus = 0;
};
