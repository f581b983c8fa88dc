#pragma once

#include "Artwork.h"
#include "Lcd.h"

#include <string>
#include <vector>

namespace assetgen {

// The glass backdrop tiles (normal and backlit) and the sixteen roadside line pictures.
// A line picture carries the road's left edge with its rumble strip, the lane divider, the ghosts of
// every road cell on its side of the axis and one of eight roadside styles; its two frames light
// alternate dashes and objects, which reads as motion when they are swapped.
//
// Beside each picture "line_S_F.png" lies "line_S_F.json", the index of the segments that frame F lights
// and the other frame leaves unlit, in the picture's pixels (origin top left):
//   {"width": w, "height": h, "segments": [{"box": [x, y, w, h], "parts": [[x, y, w, h], ...],
//                                           "ink": [[x, y, w, h], ...]}, ...]}
// A segment's box holds it whole, with its rim and its shadow; segments whose boxes overlap are one. Its
// parts cover every pixel the segment darkens and none that only the other frame darkens, so drawing the
// other frame's pixels of the parts over the picture switches the segment off and changes nothing else.
// Its ink is the pixels it darkens, as rectangles of a few rows each: where it would cross a text.
class RoadsideArt {
public:
    static constexpr int kStyleCount = 8;

    static void addBackdropTiles(Artwork& art);
    static void addLinePictures(Artwork& art);
    // `lit`, when given, receives the box of every lit segment drawn.
    static Canvas linePicture(int style, int frame, std::vector<lcd::PixelBox>* lit = nullptr);
    struct Segment {
        lcd::PixelBox box;
        std::vector<lcd::PixelBox> parts;
        std::vector<lcd::PixelBox> ink;
    };
    // The segments of `here` that `there`, the other frame, leaves unlit, from the boxes of the lit
    // segments drawn on each (a segment lit in both frames has the same box in both).
    static std::vector<Segment> switchableSegments(const Canvas& here, const Canvas& there,
                                                   const std::vector<lcd::PixelBox>& litHere,
                                                   const std::vector<lcd::PixelBox>& litThere);
    static std::string segmentIndex(int width, int height, const std::vector<Segment>& segments);
    static Canvas backdropTile(bool backlight);
};

} // namespace assetgen
