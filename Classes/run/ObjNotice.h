#pragma once

#include "run/RoadGrid.h"

#include "engine/Node.h"

#include <array>
#include <string>

namespace engine {
class Sprite;
}

// A praise notice that walks down the four rows of the road like a car, one row per step: a picture per
// row, of frames "<stem>_0.png" … "<stem>_3.png", only the current row's shown. The road layer keeps it
// (it adds itself there); the row sprites are its children.
class ObjNotice : public engine::Node {
public:
    static constexpr int kRowCount = RoadGrid::kRows;

    static ObjNotice* allocObject(int lane, engine::Node* roadLayer, const std::string& name);

    // Stores the cell, shows only that row's picture and moves there.
    void setNoticePosition(int lane, int row);
    engine::Sprite* createNoticeSprite(int row, const std::string& name);
    int getCurrentCol() const { return _lane; }
    int getCurrentRow() const { return _row; }

protected:
    ObjNotice() = default;
    bool initObject(int lane, engine::Node* roadLayer, const std::string& name);

private:
    engine::Node* _roadLayer = nullptr;                   // not owned: the layer that holds this notice
    std::array<engine::Sprite*, kRowCount> _rowSprites{}; // children of the container
    int _lane = 1;
    int _row = 0;
};
