#pragma once

#include "run/UI_SideLine.h"

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/sdl/Texture2D.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// Keeps the roadside lines of a still dial screen clear of what the screen prints over the road: every lit
// segment of the line pictures that would run under a text, a digit or another picture of the screen is
// switched off, the way a liquid-crystal glass never lights a road segment across its texts. The play
// screen's lines are left as drawn.
//
// A segment lit in one frame of a style is unlit in the other, so the other frame holds exactly how it
// looks switched off; a segment lit in both frames (the road's edge) cannot be switched off that way.
// The segment index beside each picture (UI_SideLine::segmentIndexPath) gives the rectangles that hold
// each segment. The line pictures are transparent over the glass, so nothing drawn over a lit segment can
// unlight it: inside those rectangles the screen draws again what lies under the line and then the line's
// other frame, both clipped to the rectangle, right after the lines. Hidden pictures count as printed:
// menus swap pictures in place and rows blink, and the road should not flicker with them.
class UI_SideLineClearance : public engine::Node {
public:
    // Adds a clearance for `lines` (both showing the two frames of `style`) to their road layer; nullptr,
    // with a log line, when a picture or its segment index is missing or does not fit the picture.
    static UI_SideLineClearance* keepClear(const UI_SideLine::Pair& lines, int style);

    // A segment of one frame, in picture pixels (origin top left): the rectangles that switch it off and
    // those that hold the pixels it darkens.
    struct Segment {
        std::vector<engine::Rect> parts;
        std::vector<engine::Rect> ink;
    };
    // Reads a segment index; false, with `error` set, when it is malformed or does not fit a picture of
    // `width` x `height` pixels.
    static bool parseIndex(const std::string& text, int width, int height, std::vector<Segment>& segments,
                           std::string& error);

    void visit(engine::DrawList& list, const engine::Transform& parentTransform,
               uint8_t parentOpacity) const override;

private:
    UI_SideLineClearance() = default;
    bool initObject(const UI_SideLine::Pair& lines, int style);
    // What the screen prints over the road, in the line's picture pixels (x right, y down).
    std::vector<engine::Rect> printedOver(const engine::Sprite* line) const;
    // The parts of the segments the line shows lit that cross what the screen prints, in picture pixels.
    std::vector<engine::Rect> partsToSwitchOff(const engine::Sprite* line, int& shownFrame) const;
    // A rectangle of the line's picture pixels in design units, under the line's transform.
    engine::Rect inDesign(const engine::Sprite* line, const engine::Transform& toDesign,
                          const engine::Rect& part) const;

    engine::RefPtr<engine::Texture2D> _pictures[2]; // the style's frames, shared with the lines
    std::vector<Segment> _segments[2];
    int _width = 0, _height = 0;
    engine::Sprite* _lines[2] = {nullptr, nullptr}; // children of the road layer
};
