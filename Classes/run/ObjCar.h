#pragma once

#include "run/RoadGrid.h"

#include "engine/Node.h"

#include <array>
#include <string>

namespace engine {
class Sprite;
}

// One oncoming car on the road grid: lanes 0 (left) to 2 (right), rows 0 (far) to 3 (near). Every cell
// has a picture of its own at a fixed place, so a car never moves smoothly: it shows the picture of its
// row and jumps to its cell's anchor. Ordinary cars run the frames of their design; a crazy car flickers
// between the two designs.
class ObjCar : public engine::Node {
public:
    static constexpr int kLanes = RoadGrid::kLanes;
    static constexpr int kRows = RoadGrid::kRows;
    // How long each picture of the car's two-picture animation shows (a crazy car flickers faster).
    static constexpr float kAnimationFrameSeconds = 0.2f;
    static constexpr float kCrazyAnimationFrameSeconds = 0.08f;

    // Adds the car to `roadLayer`, which keeps it, in row 0 of `lane`.
    static ObjCar* allocObject(int lane, engine::Node* roadLayer, int carType, bool crazy);
    void initObject(int lane, engine::Node* roadLayer, int carType, bool crazy);

    // Shows the picture of `row` only and moves the car to the anchor of the cell (lane 0..2, row 0..3).
    void setCarPosition(int lane, int row);
    // The looping animation of a row's picture, on an empty sprite of the first (ordinary) or second
    // (crazy) frame's size.
    engine::Sprite* createCarSprite(int row);

    int getCurrentCol() const { return _lane; }
    int getCurrentRow() const { return _row; }
    bool isCrazyCar() const { return _crazy; }
    int getCarType() const { return _carType; }
    engine::Sprite* getRowSprite(int row) const { return _rowSprites.at(static_cast<size_t>(row)); }

    // The picture of a car design's row in one of its two frames.
    static std::string frameName(int type, int row, int frame);
    // The bottom-left corner of a cell in the road layer, in dial units (times g_fExScale for design units).
    static engine::Vec2 cellAnchor(int lane, int row);

private:
    ObjCar() = default;

    engine::Node* _roadLayer = nullptr; // not owned: the road layer holds this car
    int _carType = 0;
    bool _crazy = false;
    std::array<engine::Sprite*, kRows> _rowSprites{}; // children of the car's container
    int _lane = 0;
    int _row = 0;
};
