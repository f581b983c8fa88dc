#pragma once

#include <cairo.h>

#include <functional>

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

} // namespace lcd
} // namespace assetgen
