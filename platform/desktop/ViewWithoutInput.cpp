/*
 * Sets the design size on both this view and the wrapped one.
 */
#include "ViewWithoutInput.h"

namespace rovix::desktop {

void ViewWithoutInput::setDesignResolutionSize(float width, float height) {
    View::setDesignResolutionSize(width, height);
    _view.setDesignResolutionSize(width, height);
}

} // namespace rovix::desktop
