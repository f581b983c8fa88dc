/*
 * Draws an oncoming car as a stack of row pictures in one container, all made up front, so placing
 * the car comes down to showing one sprite and moving the node. Creation therefore has to fill the
 * sprite array before the first setCarPosition, which touches each entry. Cell anchors stay in
 * dial units until that call scales them.
 */
#include "run/ObjCar.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"

#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <string>

using namespace engine;

namespace {

// Cell anchors in dial units; the lanes spread apart towards the bottom row.
constexpr float kCellY[ObjCar::kRows] = {164, 134, 98, 46};
// The row-3 lanes are 120 apart, the same distance the play screen slides the road per lane. A
// near car in the player's lane thus lands at one x whichever lane it is: 82 - 131 + 120, 202 -
// 131 and 322 - 131 - 120 all give 71.
constexpr float kCellX[ObjCar::kRows][ObjCar::kLanes] = {
    {150, 231, 308},
    {136, 226, 312},
    {120, 219, 320},
    {82, 202, 322},
};

SpriteFrame* frameNamed(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

} // namespace

ObjCar* ObjCar::allocObject(int lane, Node* roadLayer, int carType, bool crazy) {
    auto* car = new ObjCar();
    car->initObject(lane, roadLayer, carType, crazy);
    return autoreleased(car);
}

void ObjCar::initObject(int lane, Node* roadLayer, int carType, bool crazy) {
    _roadLayer = roadLayer;
    _carType = carType;
    _crazy = crazy;
    setAnchorPoint({0, 0});

    Node* container = Node::create();
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);

    _lane = lane;
    for (int row = 0; row < kRows; ++row) {
        Sprite* sprite = createCarSprite(row);
        _rowSprites[static_cast<size_t>(row)] = sprite;
        sprite->setVisible(false);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        container->addChild(sprite);
    }
    _row = 0;
    // Has to follow the loop, because it shows one of the sprites just created and hidden.
    setCarPosition(lane, 0);

    addChild(container);
    if (_roadLayer)
        _roadLayer->addChild(this);
}

std::string ObjCar::frameName(int type, int row, int frame) {
    return formatString("car_%01d_%01d_%01d.png", type, row, frame);
}

Vec2 ObjCar::cellAnchor(int lane, int row) {
    return {kCellX[row][lane], kCellY[row]};
}

// Both arguments index the anchor table unchecked, so the caller keeps them inside the grid.
void ObjCar::setCarPosition(int lane, int row) {
    _lane = lane;
    _row = row;
    for (int r = 0; r < kRows; ++r)
        _rowSprites[static_cast<size_t>(r)]->setVisible(r == row);
    const Vec2 anchor = cellAnchor(lane, row);
    setPosition(anchor.x * g_fExScale, anchor.y * g_fExScale);
}

Sprite* ObjCar::createCarSprite(int row) {
    if (!_crazy)
        return loopingSprite(animationOfFrames({frameName(_carType, row, 0), frameName(_carType, row, 1)},
                                               kAnimationFrameSeconds));

    // A crazy car flickers between the two designs and takes the size of the second picture.
    Animation* animation = Animation::create();
    // The car's own type plays no part here: the first frame comes from design 0 and the second
    // from design 1. A frame missing from the cache is skipped.
    SpriteFrame* first = frameNamed(frameName(0, row, 0));
    SpriteFrame* second = frameNamed(frameName(1, row, 1));
    for (SpriteFrame* frame : {first, second})
        if (frame)
            animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(kCrazyAnimationFrameSeconds);
    SpriteFrame* sizeFrame = second;

    Sprite* sprite = Sprite::create();
    if (sizeFrame)
        sprite->setContentSize(sizeFrame->getOriginalSize());
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    return sprite;
}
