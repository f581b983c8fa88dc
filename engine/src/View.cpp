/*
 * Stores the design resolution as one size, without checking either dimension.
 */
#include "engine/View.h"

namespace engine {

void View::setDesignResolutionSize(float width, float height) {
    _designSize = Size(width, height);
}

} // namespace engine
