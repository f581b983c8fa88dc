/*
 * Inverts a scale-and-offset transform; a zero scale yields zero, not infinity.
 */
#include "engine/Types.h"

namespace engine {

Transform Transform::inverse() const {
    const float ia = a != 0 ? 1 / a : 0;
    const float id = d != 0 ? 1 / d : 0;
    return {ia, id, -tx * ia, -ty * id};
}

} // namespace engine
