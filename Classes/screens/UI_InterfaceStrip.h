#pragma once

namespace engine {
class Node;
class Sprite;
} // namespace engine

// The "interface.png" strip at the bottom of the still dial screens (title, options, rate).
class UI_InterfaceStrip {
public:
    // The strip, centred 4 dial units above the screen's bottom edge, added to the screen.
    static engine::Sprite* addTo(engine::Node* screen);
    // The menus' strip: the strip with the empty speed gauge and the build label "B.1038".
    static engine::Sprite* addMenuStripTo(engine::Node* screen);

    static constexpr int kBuildNumber = 1038;
};
