/*
 * Gives the screens of the dial their common size, a tiled backdrop with a switchable light layer
 * over it, and a road layer. buildBackdrop sets the size as well, so a screen calls it before
 * addRoadLayer, which measures itself against both.
 */
#include "watch/UI_DialScreen.h"

#include "app/GameApp.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "watch/UI_Watch.h"

#include "engine/Sprite.h"

using namespace engine;

namespace {

// Backdrop tiles are 200 × 816 design units; enough of them to span the watch's middle part with room
// on both sides.
constexpr float kTileWidth = 200;
constexpr float kTileHeight = 816;

Sprite* tiledLayer(const char* tile, int count) {
    Sprite* layer = Sprite::createWithSpriteFrameName("dot.png");
    for (int i = 0; i < count; ++i) {
        Sprite* piece = Sprite::createWithSpriteFrameName(tile);
        piece->setAnchorPoint({0, 0});
        piece->setPosition(kTileWidth * static_cast<float>(i), 0);
        layer->addChild(piece);
    }
    // The tiles do not enlarge their parent, so the size is set by hand; the centred anchor of the
    // backdrop works from it.
    layer->setContentSize({kTileWidth * static_cast<float>(count), kTileHeight});
    return layer;
}

} // namespace

void UI_DialScreen::initDialScreen() {
    setContentSize({239 * g_fExScale, 191 * g_fExScale});
    setAnchorPoint({0, 0});
}

void UI_DialScreen::buildBackdrop(float middleWidth) {
    // Rounding down still leaves over one tile to spare: a middle width of 0 gives 8.6, so 8 tiles
    // and 1600 units for the 1320 needed.
    const int tiles = static_cast<int>((1320 + middleWidth) / kTileWidth + 2);
    _backdrop = tiledLayer("bg_normal.png", tiles);
    _backdrop->setName("backdrop");
    _backdrop->setAnchorPoint({0.5f, 0});
    addChild(_backdrop);
    _backLight = tiledLayer("bg_backlight.png", tiles);
    _backLight->setName("backlight");
    _backLight->setAnchorPoint({0, 0});
    _backLight->setPosition(0, 0);
    _backdrop->addChild(_backLight);
    // Must come before the next line, which centres the backdrop on the screen's width.
    initDialScreen();
    _backdrop->setPosition(getContentSize().width / 2, 0);
    setBackLightScreen(g_option && g_option->isOnBackLight());
}

Node* UI_DialScreen::addRoadLayer() {
    const float width = 501 * g_fExScale;
    Node* road = Node::create();
    road->setName("roadLayer");
    road->setContentSize({width, _backdrop ? _backdrop->getContentSize().height : getContentSize().height});
    road->setAnchorPoint({0, 0});
    // 239 / 2 - 501 / 2 = -131, so the layer reaches 131 dial units past the dial on both sides.
    road->setPosition(getContentSize().width / 2 - width / 2, 0);
    addChild(road);
    return road;
}

float UI_DialScreen::watchMiddleWidth() {
    const UI_Watch* watch = g_gameScene ? g_gameScene->getUiWatch() : nullptr;
    return watch ? watch->getMiddleWidth() : 0;
}

void UI_DialScreen::setBackLightScreen(bool on) {
    if (_backLight)
        _backLight->setVisible(on);
}

bool UI_DialScreen::isBackLightScreen() const {
    return _backLight && _backLight->isVisible();
}
