#pragma once

#include "engine/Types.h"

#include <cstdint>

namespace engine {

// A blend mode written as its source and destination factors. The renderer knows two blends: normal
// (source alpha, one minus source alpha) and additive (source alpha, one); any function whose
// destination factor is one draws additive, every other one draws normal.
struct BlendFunc {
    enum class Factor : uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };

    Factor src = Factor::SrcAlpha;
    Factor dst = Factor::OneMinusSrcAlpha;

    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;

    constexpr BlendMode toBlendMode() const {
        return dst == Factor::One ? BlendMode::Additive : BlendMode::Normal;
    }
    static constexpr BlendFunc fromBlendMode(BlendMode mode) {
        return mode == BlendMode::Additive ? BlendFunc{Factor::SrcAlpha, Factor::One}
                                           : BlendFunc{Factor::SrcAlpha, Factor::OneMinusSrcAlpha};
    }
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::Factor::SrcAlpha,
                                                              BlendFunc::Factor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFunc::Factor::SrcAlpha, BlendFunc::Factor::One};

} // namespace engine
