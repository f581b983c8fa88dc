#pragma once

#include "Artwork.h"
#include "Lcd.h"

namespace assetgen {

// The two car designs seen from behind, as liquid-crystal segments.
// Type 0 is a low sports coupe with a rear wing, type 1 a tall delivery van. Frames 0 and 1 differ
// in the exhaust puff and the tyre treads, so alternating them makes the car run.
class CarArt {
public:
    // The segments of a car in the box (x, y, w, h), top-left origin.
    static void draw(cairo_t* cr, double x, double y, double w, double h, int type, int frame, bool lit);
    // The union of every design and frame, painted as a ghost (what an empty cell shows).
    static void drawGhostCell(cairo_t* cr, double x, double y, double w, double h);
    // The player's own car: the upper half of a coupe, for the control pad strip.
    static void drawPlayerCar(cairo_t* cr, double x, double y, double w, double h);

    // car_T_R_F.png for T 0..1, R 0..3, F 0..1 on sheet 1.
    static void addCarFrames(Artwork& art);
};

} // namespace assetgen
