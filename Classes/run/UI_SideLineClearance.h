#pragma once

#include "run/UI_SideLine.h"

#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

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
// Each line shows copies of the two pictures of its own, repainted whenever what the screen prints
// changes. Hidden pictures count as printed: menus swap pictures in place and rows blink, and the road
// should not flicker with them.
class UI_SideLineClearance : public engine::Node {
public:
    // Takes over the lines of `lines` (both showing the two frames of `style` at `delay` seconds a frame) and
    // adds itself to their road layer. The returned pair holds the lines' new actions.
    static UI_SideLine::Pair keepClear(const UI_SideLine::Pair& lines, int style, float delay);

    // 0 or 1 for the frame a line of this pair shows, -1 for any other sprite.
    int shownFrame(const engine::Sprite* line) const;
    // Checks what the screen prints now and repaints the lines if that changed (also done before every draw).
    void refresh() const;
    // The lit segments switched off on the line (left or right) at the last refresh.
    size_t switchedOffCount(const engine::Sprite* line) const;

    void visit(engine::DrawList& list, const engine::Transform& parentTransform,
               uint8_t parentOpacity) const override;

private:
    struct Segment {
        int minX = 0, minY = 0, maxX = 0, maxY = 0; // picture pixels, inclusive
        std::vector<int> pixels;                    // indices y * width + x
    };
    struct Line {
        engine::Sprite* sprite = nullptr;           // child of the road layer
        engine::RefPtr<engine::Texture2D> shown[2]; // the copies the line animates
        mutable std::vector<engine::Rect> printed;  // picture pixels, at the last refresh
        mutable size_t switchedOff = 0;
    };

    UI_SideLineClearance() = default;
    bool initObject(const UI_SideLine::Pair& lines, int style);
    void findSegments();
    std::vector<engine::Rect> printedOver(const Line& line) const;
    void repaint(const Line& line) const;
    bool crosses(const Segment& segment, const std::vector<engine::Rect>& printed) const;

    engine::RefPtr<engine::Texture2D> _pictures[2]; // the style's frames as drawn
    std::vector<Segment> _segments[2];              // per frame: the segments lit only in that frame
    int _width = 0, _height = 0;
    Line _lines[2];
};
