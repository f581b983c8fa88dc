#pragma once

#include <string>

namespace engine {
class Animation;
class Node;
class RepeatForever;
class Sprite;
} // namespace engine

// The two roadside pictures at the edges of a road layer, whose two frames alternate faster as the speed
// rises. The left one hangs from the top-left corner 110 dial units left of the road layer; the right one
// is its mirror image at the right edge. The frames are image files in "BigImage/Background".
class UI_SideLine {
public:
    static constexpr int kStyleCount = 8;
    // The style the dial screens other than the play screen show.
    static constexpr int kFixedStyle = 1;
    // Seconds per frame once the linear rule reaches 0 (at 200 km/h).
    static constexpr float kShortestDelay = 0.07f;

    struct Pair {
        engine::Sprite* left = nullptr; // children of the road layer
        engine::Sprite* right = nullptr;
        engine::RepeatForever* leftAction = nullptr; // running on them; not retained here
        engine::RepeatForever* rightAction = nullptr;
    };

    // Seconds per frame: 1.0 at standstill, 0.1 less per 20 km/h, and 0.07 from 200 km/h on.
    static float frameDelay(float speed);
    // "BigImage/Background/line_S_F.png".
    static std::string framePath(int style, int frame);
    // "BigImage/Background/line_S_F.json": where the segments of that frame lie (UI_SideLineClearance).
    static std::string segmentIndexPath(int style, int frame);
    // The frames of a style, up to the first one whose picture is missing.
    static engine::Animation* createAnimation(int style, float delay);

    // Under everything else on the road layer, also when rebuilt after the cars came.
    static constexpr int kZOrder = -1;

    // Adds both lines of `style`, animated for `speed`, to the road layer of a screen `screenHeight` high.
    static Pair addTo(engine::Node* roadLayer, float screenHeight, int style, float speed);
    // What the title, option, ranking and rate screens show: style 1 at the speed the run configuration
    // holds (0 in a fresh scene), built once and left to run until the screen goes. Their segments stay
    // unlit wherever the screen prints over them (UI_SideLineClearance).
    static Pair addFixedStyleTo(engine::Node* roadLayer, float screenHeight);
};
