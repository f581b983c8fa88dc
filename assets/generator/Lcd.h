#pragma once

#include <cairo.h>

#include <functional>
#include <vector>

namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// The look of the liquid-crystal glass: its colours and how a segment is painted.
// A segment is any closed path; it is painted as a faint ghost when unlit and dark when lit,
// with the slight shadow that a real segment casts on the reflector behind the glass.
namespace lcd {

constexpr Rgba kGlassTop{0.792, 0.827, 0.722};
constexpr Rgba kGlassBottom{0.714, 0.757, 0.647};
constexpr Rgba kBacklightTop{0.533, 0.871, 0.816};
constexpr Rgba kBacklightBottom{0.373, 0.773, 0.745};
constexpr Rgba kInk{0.094, 0.118, 0.098, 0.92};
constexpr double kGhostAlpha = 0.085;
constexpr double kShadowAlpha = 0.16;
// Shadow offset in pixels of a lit segment (design units at the layout scale).
constexpr double kShadowOffset = 3.0;

using PathFn = std::function<void(cairo_t*)>;

void setColor(cairo_t* cr, const Rgba& color);
void setColor(cairo_t* cr, const Rgba& color, double alpha);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);

// Paints the path as an unlit segment (ghost only) or a lit one (ghost, shadow, ink).
void segment(cairo_t* cr, const PathFn& path, bool lit);
void ghost(cairo_t* cr, const PathFn& path);
void lit(cairo_t* cr, const PathFn& path);

// Stroked variants: a line of the given width drawn as a segment.
void strokeSegment(cairo_t* cr, const PathFn& path, double width, bool lit);

// The pixels a lit segment darkens: its ink, its anti-aliased rim and its shadow, inside the clip.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0; // device pixels, origin top left

    bool overlaps(const PixelBox& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool operator==(const PixelBox& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
// From now on every lit segment painted on `cr` adds its box to `boxes`; nullptr stops the recording.
void recordLitBoxes(cairo_t* cr, std::vector<PixelBox>* boxes);

} // namespace lcd
} // namespace assetgen
