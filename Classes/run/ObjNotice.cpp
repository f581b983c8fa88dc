/*
 * Shows a praise picture that steps down the road in the centre of the dial. One sprite per row is
 * built at the start, and setNoticePosition picks the visible one and moves the node. The caller
 * does the stepping and the removal; nothing here runs on a timer.
 */
#include "run/ObjNotice.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"

#include "engine/Sprite.h"

#include <cassert>

using namespace engine;

namespace {

// Where a notice's picture is centred, in dial units: one x for every lane, the car grid's row heights.
constexpr float kNoticeX = 248;
// These heights equal the car rows' heights, so a notice descends in the same steps as a car.
constexpr float kRowY[ObjNotice::kRowCount] = {164, 134, 98, 46};

} // namespace

ObjNotice* ObjNotice::allocObject(int lane, Node* roadLayer, const std::string& name) {
    auto* notice = new ObjNotice();
    notice->initObject(lane, roadLayer, name);
    return autoreleased(notice);
}

bool ObjNotice::initObject(int lane, Node* roadLayer, const std::string& name) {
    _roadLayer = roadLayer;
    setAnchorPoint({0, 0});
    Node* container = Node::create();
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    addChild(container);
    for (int row = 0; row < kRowCount; ++row) {
        _rowSprites[row] = createNoticeSprite(row, name);
        // Anchored at the bottom centre because kNoticeX is the middle of the picture, which keeps
        // pictures of different widths centred.
        _rowSprites[row]->setAnchorPoint({0.5f, 0});
        _rowSprites[row]->setPosition(0, 0);
        _rowSprites[row]->setVisible(false);
        container->addChild(_rowSprites[row]);
    }
    setNoticePosition(lane, 0);
    if (_roadLayer)
        _roadLayer->addChild(this);
    return true;
}

void ObjNotice::setNoticePosition(int lane, int row) {
    assert(row >= 0 && row < kRowCount && "a notice walks the four rows of the road");
    // With assertions compiled out, a row outside 0 to 3 leaves the notice as it was instead of
    // indexing past the arrays.
    if (row < 0 || row >= kRowCount)
        return;
    // The lane is only remembered for getCurrentCol; the x below is the same for all lanes.
    _lane = lane;
    _row = row;
    for (int i = 0; i < kRowCount; ++i)
        _rowSprites[i]->setVisible(i == row);
    setPosition(kNoticeX * g_fExScale, kRowY[row] * g_fExScale);
}

Sprite* ObjNotice::createNoticeSprite(int row, const std::string& name) {
    return Sprite::createWithSpriteFrameName(formatString("%s_%01d.png", name.c_str(), row));
}
