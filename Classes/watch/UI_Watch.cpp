/*
 * Assembles the wrist watch as one tree of nodes and swaps the screens shown in its dial. A build
 * picks the skin, loads its side pictures, derives the body scale from their widths, and then
 * creates the dial host, the strip under it and the buttons; each step uses measurements or nodes
 * left by the earlier ones, so their order matters. Changing the skin throws the whole tree away
 * and builds it again. Button presses go to the global game scene, while the show, hide and start
 * methods add screens to the dial host or remove them. References to the nodes are kept in one
 * struct, so a rebuild can reset them together.
 */
#include "watch/UI_Watch.h"

#include "Lib/common/UtilFunc.h"
#include "run/UI_SideLine.h"

#include "app/GameApp.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/User.h"
#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_OptionScreen.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TimeScreen.h"
#include "screens/UI_TitleScreen.h"
#include "widgets/UI_Button.h"
#include "widgets/UI_ButtonTouchRun.h"

#include "engine/ActionInstant.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include <algorithm>

using namespace engine;

namespace {

// Shared by the preload and the sprite, so both ask for the same path.
const std::string kCrackPicture = "BigImage/Watchface/broken.png";
// The body pictures' height (they are drawn for the design's), and the dial's width in dial units.
constexpr float kBodyHeight = kDesignHeight;
constexpr float kDialUnitsWide = 239;

} // namespace

// The watch is returned autoreleased, so the caller keeps it by adding it to a parent.
UI_Watch* UI_Watch::allocObject() {
    auto* watch = new UI_Watch();
    watch->initObject();
    return autoreleased(watch);
}

// Builds the first body at once, before the watch enters a scene. The screens and buttons
// therefore exist as soon as allocObject returns.
bool UI_Watch::initObject() {
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    // Nothing lies under the body: where it leaves the window free, the window stays black, as around a
    // real watch's screen.
    changeWatchFace();
    return true;
}

// Base data is requested on every entry, after the body has been built. A strip built before the
// data existed shows its empty slots until reflashUsedItem runs again.
void UI_Watch::onEnter() {
    Node::onEnter();
    if (g_gameScene)
        g_gameScene->loadBaseData();
}

void UI_Watch::changeWatchFace() {
    const Size win = Director::getInstance()->getWinSize();
    // Skipped on the first build. On a rebuild the order counts: the old nodes go first, then the
    // references to them are cleared so that no getter returns a removed screen, and only then are
    // textures purged, since those of the old skin are unused only once its sprites are gone.
    if (_body.layer) {
        _body.layer->removeFromParentAndCleanup(true);
        _body = {};
        TextureCache::getInstance()->removeUnusedTextures();
    }
    _body.layer = Layer::create();
    _body.layer->setName("watchBody");
    _body.layer->setAnchorPoint({0, 0});
    addChild(_body.layer);
    const int skinSlot = chooseSkinSlot();
    // The body's large pictures and those of the title that opens on it, decoded side by side.
    TextureCache::getInstance()->addImages(
        {kCrackPicture, bodyPicturePath(skinSlot, "left"), bodyPicturePath(skinSlot, "middle"),
         bodyPicturePath(skinSlot, "right"), UI_SideLine::framePath(1, 0), UI_SideLine::framePath(1, 1)});

    _body.frame = Sprite::createWithSpriteFrameName("dot.png");
    _body.frame->setName("watchBodyFrame");
    _body.frame->setContentSize(win);
    _body.frame->setAnchorPoint({0, 0});
    _body.frame->setPosition(0, 0);
    // Must come before the three builders below: it measures _watchScale and _middleWidth, and it
    // returns the side pictures that the strip measures and the buttons are attached to.
    const SidePictures sides = buildBodyPictures(win, skinSlot);
    _body.layer->setContentSize(win);

    buildScreenHost(win);
    // The host is added before the frame, so the body pictures draw over the dial screens. The
    // strip joins the frame later, after the body pictures, and so draws on top of them.
    _body.layer->addChild(_body.screenHost);
    _body.layer->addChild(_body.frame);
    buildBottomStrip(win, sides);
    buildWatchButtons(sides);

    const Size body = _body.layer->getContentSize();
    _body.layer->setPosition((win.width - body.width) / 2, (win.height - body.height) / 2);

    GameScene* scene = g_gameScene;
    // The attract cycle is started through an action on the watch, so it begins at an action step
    // and not in the middle of the build. The title screen is looked up again when the action
    // runs, because startGame may have removed it by then.
    if (scene && scene->getUiStatus() == UI_STATUS_TITLE)
        runAction(CallFunc::create([this] {
            if (_body.titleScreen)
                _body.titleScreen->showSplash();
        }));
}

// Falls back in steps: the user's skin in use, then the stored setting, then slot 10. With no user
// and nothing stored, the result is 10 and 10 is stored. A slot taken from a fallback is also
// marked as used on the user, if there is one, so the next call finds it there.
int UI_Watch::chooseSkinSlot() {
    UserDefault* settings = UserDefault::getInstance();
    int used = g_user ? g_user->getUsedItemIndex(ITEM_TYPE_SKIN) : -1;
    if (used == -1) {
        const int stored = settings->getIntegerForKey("SKIN_ITEM_INDEX", -1);
        used = stored == -1 ? kDefaultSkinSlot : stored;
        if (g_user)
            g_user->setUsedItem(ITEM_TYPE_SKIN, used, true);
    }
    settings->setIntegerForKey("SKIN_ITEM_INDEX", used);
    return used;
}

// Picture numbers count from the default slot: slot 12 gives 12 - 10 = 2 and
// "watchbody_02_left.png". A slot outside 10..14, such as 3 or 15, gives number 0, so the path
// always names one of the five picture sets.
std::string UI_Watch::bodyPicturePath(int skinSlot, const char* part) {
    const bool hasPictures = skinSlot >= kDefaultSkinSlot && skinSlot <= kLastSkinSlot;
    const int number = (hasPictures ? skinSlot : kDefaultSkinSlot) - kDefaultSkinSlot;
    return formatString("BigImage/BigImageWatchFace/watchbody_%02d_%s.png", number, part);
}

// Both widths are those of the unscaled pictures, and g_fExScale brings the dial's 239 units to
// the same measure. Taking the smaller ratio keeps both directions inside the window: if the
// height allows 0.9 and the width 0.8, the body is drawn at 0.8.
float UI_Watch::fitScale(const Size& win, float leftWidth, float rightWidth) {
    const float across = leftWidth + kDialUnitsWide * g_fExScale + rightWidth;
    return std::min(win.height / kBodyHeight, win.width / across);
}

UI_Watch::SidePictures UI_Watch::buildBodyPictures(const Size& win, int skinSlot) {
    _body.creakScreen = Sprite::create(kCrackPicture);
    _body.creakScreen->setName("watchCrack");
    const Size crack = _body.creakScreen->getContentSize();
    _body.creakScreen->setAnchorPoint({0, 0});
    // Centred at its own size, without the body scale; a picture larger than the window overhangs
    // equally on both sides. It joins the frame before the body pictures and therefore lies under
    // them.
    _body.creakScreen->setPosition((win.width - crack.width) / 2, (win.height - crack.height) / 2);
    _body.creakScreen->setVisible(false);
    _body.frame->addChild(_body.creakScreen);

    SidePictures sides;
    sides.left = Sprite::create(bodyPicturePath(skinSlot, "left"));
    sides.right = Sprite::create(bodyPicturePath(skinSlot, "right"));
    // Has to be known before anything is placed, since the middle width, the dial host, the strip
    // and its gap all depend on it. A skin with sides of another width can change it.
    _watchScale = fitScale(win, sides.left->getContentSize().width, sides.right->getContentSize().width);
    const float s = _watchScale;
    sides.left->setName("watchBodyLeft");
    sides.left->setScale(s);
    sides.left->setAnchorPoint({0, 0.5f});
    sides.left->setPosition(0, win.height / 2);
    sides.right->setName("watchBodyRight");
    sides.right->setScale(s);
    sides.right->setAnchorPoint({1, 0.5f});
    sides.right->setPosition(win.width, win.height / 2);

    // At least the dial's width; wider on windows wider than the body's own shape.
    _middleWidth = std::max(0.0f, win.width - sides.left->getContentSize().width * s -
                                      sides.right->getContentSize().width * s);
    // The middle picture is one unit wide: scaled by the middle width it spans the gap between the sides.
    Sprite* middle = Sprite::create(bodyPicturePath(skinSlot, "middle"));
    middle->setName("watchBodyMiddle");
    middle->setScale(_middleWidth, s);
    middle->setAnchorPoint({0.5f, 0.5f});
    middle->setPosition(win.width / 2, win.height / 2);

    // The middle goes in first, so the side pictures draw over it where their edges meet.
    _body.frame->addChild(middle);
    _body.frame->addChild(sides.left);
    _body.frame->addChild(sides.right);
    return sides;
}

// Reads _watchScale and _middleWidth from buildBodyPictures and leaves _screenHostY for
// buildBottomStrip, so it has to run between the two.
void UI_Watch::buildScreenHost(const Size& win) {
    const float s = _watchScale;
    _body.screenHost = Sprite::createWithSpriteFrameName("dot.png");
    _body.screenHost->setName("screenHost");
    // Created before the host gets its size, because the host takes its dimensions from the title
    // screen.
    _body.titleScreen = UI_TitleScreen::allocObject(_middleWidth);
    const Size dial = _body.titleScreen->getContentSize();
    _body.screenHost->setContentSize(dial);
    _body.titleScreen->setAnchorPoint({0, 0});
    _body.titleScreen->setPosition(0, 0);
    _body.screenHost->addChild(_body.titleScreen);
    _body.screenHost->setScale(s);
    _body.screenHost->setContentSize({dial.width * s, dial.height * s});
    // Centred horizontally, 110 units (scaled) above the window's middle.
    _screenHostY = win.height / 2 - dial.height * s / 2 + 110 * s;
    _body.screenHost->setAnchorPoint({0, 0});
    _body.screenHost->setPosition((win.width - dial.width * s) / 2, _screenHostY);
}

namespace {

// A handler that calls a watch-button handler of the root layer current at the time of the press.
NodeHandler onRootLayer(void (*press)(GameScene* scene, Node* sender)) {
    // Captures only the function pointer and reads the scene at each press, so a button never
    // holds on to a scene that has been replaced. Without a scene the press does nothing.
    return [press](Node* sender) {
        if (GameScene* scene = g_gameScene)
            press(scene, sender);
    };
}

Sprite* addSeparator(Node* strip, float x, float y) {
    Sprite* separator = Sprite::createWithSpriteFrameName("bar_division.png");
    separator->setAnchorPoint({0.5f, 0.5f});
    separator->setPosition(x, y);
    strip->addChild(separator);
    return separator;
}

} // namespace

// Lays the panels out from left to right, with x as the running position in the strip's own units,
// from 0 up to the strip's width of 1260. Needs _screenHostY and _watchScale from the earlier
// builders.
void UI_Watch::buildBottomStrip(const Size& win, const SidePictures& sides) {
    constexpr float kWidth = 1260;
    constexpr float kHeight = 120;
    constexpr float kMiddle = kHeight / 2;
    _body.bottomStrip = Node::create();
    _body.bottomStrip->setName("bottomStrip");
    _body.bottomStrip->setContentSize({kWidth, kHeight});
    _body.bottomStrip->setAnchorPoint({0, 0});
    // The strip is laid out for the body as a 16:9 window shows it; where the body is smaller (on wider
    // windows) the strip shrinks with it, so that its panels stay on the body's glass.
    const float bodyAt16by9 =
        fitScale(Size(1920, 1080), sides.left->getContentSize().width, sides.right->getContentSize().width);
    // A body at 0.8 where the 16:9 one would be 1.0 gives a strip scale of 0.8, so 1260 × 120
    // covers 1008 × 96. The limit of 1 keeps the strip from growing with a larger body.
    const float scale = std::min(1.0f, _watchScale / bodyAt16by9);
    _body.bottomStrip->setScale(scale);
    // Centred across the window, with its top edge 40 body-scaled units below the dial host's
    // bottom edge.
    _body.bottomStrip->setPosition((win.width - kWidth * scale) / 2,
                                   _screenHostY - kHeight * scale - 40 * _watchScale);

    float x = 0;
    _body.timeScreen = UI_TimeScreen::allocObject();
    _body.timeScreen->setAnchorPoint({0, 0});
    _body.timeScreen->setPosition(x, (kHeight - _body.timeScreen->getContentSize().height) / 2);
    _body.bottomStrip->addChild(_body.timeScreen);
    x = _body.timeScreen->getContentSize().width + 40;

    x += addSeparator(_body.bottomStrip, x, kMiddle)->getContentSize().width + 40;

    UI_ButtonTouchRun* freeLife = UI_ButtonTouchRun::allocUI_ButtonWithImage(
        "btn_freelife",
        onRootLayer([](GameScene* scene, Node* sender) { scene->selectorItemButton(sender); }), "");
    freeLife->setName("btn_freelife");
    freeLife->setAnchorPoint({0.5f, 0.5f});
    freeLife->setPosition(x + 24, kMiddle);
    _body.bottomStrip->addChild(freeLife);
    // The button takes a fixed 80 units whatever its picture's width; its centre lies 24 units
    // into them.
    x += 80;

    _body.batteryScreen = UI_BatteryScreen::allocObject();
    _body.batteryScreen->setAnchorPoint({0, 0});
    _body.batteryScreen->setPosition(x, (kHeight - _body.batteryScreen->getContentSize().height) / 2);
    _body.bottomStrip->addChild(_body.batteryScreen);
    x += _body.batteryScreen->getContentSize().width;

    x += addSeparator(_body.bottomStrip, x, kMiddle)->getContentSize().width + 14;

    for (size_t n = 0; n < _body.emptySlots.size(); ++n) {
        Sprite* slot = Sprite::createWithSpriteFrameName("alam_item_noitem.png");
        slot->setName("itemSlot" + std::to_string(n));
        const Size size = slot->getContentSize();
        // x is the centre of a slot. The first moves in by half a width, the others by a full
        // width plus a gap of 6: with 60-unit pictures starting at 0, the centres are 30, 96 and
        // 162.
        x += n == 0 ? size.width / 2 : size.width + 6;
        slot->setAnchorPoint({0.5f, 0});
        // 102 of 255 is 40 % opacity, so an empty slot looks faint beside a real icon.
        slot->setOpacity(102);
        slot->setPosition(x, kMiddle - size.height / 2);
        _body.bottomStrip->addChild(slot);
        _body.emptySlots[n] = slot;
    }
    // Needs the strip and the slots above to exist, since icons are placed by the slots'
    // positions. This brings the items in use back after a skin change.
    reflashUsedItem();
    _body.frame->addChild(_body.bottomStrip);
}

void UI_Watch::buildWatchButtons(const SidePictures& sides) {
    using Press = void (*)(GameScene*, Node*);
    // One row of the button table. The handlers are lambdas without captures, which convert to
    // plain function pointers.
    struct WatchButton {
        const char* image;
        bool firesOnTouchDown;
        bool onRightPicture;
        float x; // from the picture's left edge; on the right picture back from its right edge
        float y;
        Press press;
    };
    static const WatchButton kButtons[] = {
        {"watchbody_btn_left", true, false, 172, 134,
         [](GameScene* scene, Node* sender) { scene->selectorLeftButton(sender); }},
        {"watchbody_btn_right", true, true, 180, 134,
         [](GameScene* scene, Node* sender) { scene->selectorRightButton(sender); }},
        {"watchbody_btn_smartwatch", false, false, 154, 1172,
         [](GameScene* scene, Node* sender) { scene->selectorWatchButton(sender, kWatchFacePackageId); }},
        {"watchbody_btn_options", false, true, 120, 820,
         [](GameScene* scene, Node* sender) { scene->selectorOptionButton(sender); }},
        {"watchbody_btn_itemshop", false, true, 120, 584,
         [](GameScene* scene, Node* sender) { scene->selectorItemButton(sender); }},
        {"watchbody_btn_gamecenter", false, false, 114, 820,
         [](GameScene* scene, Node* sender) { scene->selectorGameServiceButton(sender); }},
        {"watchbody_btn_share", false, false, 114, 590,
         [](GameScene* scene, Node* sender) { scene->selectorShareButton(sender); }},
    };
    // The unscaled width is right here: the buttons are children of the side pictures, so their
    // coordinates are in picture units and they scale and move with the picture. On a right
    // picture 400 wide, x = 180 puts the button's centre at 220.
    const float rightWidth = sides.right->getContentSize().width;
    for (const WatchButton& entry : kButtons) {
        UI_Button* button =
            entry.firesOnTouchDown
                ? UI_ButtonTouchRun::allocUI_ButtonWithImage(entry.image, onRootLayer(entry.press), "")
                : UI_Button::allocUI_ButtonWithImage(entry.image, onRootLayer(entry.press), "");
        button->setName(entry.image);
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(entry.onRightPicture ? rightWidth - entry.x : entry.x, entry.y);
        (entry.onRightPicture ? sides.right : sides.left)->addChild(button);
    }
}

// Rebuilds the icons from scratch: all the empty slots are shown again, old icons are removed, and
// each continue or battery item in use then covers the next free slot. Without base data or a
// strip it changes nothing, so it may be called early.
void UI_Watch::reflashUsedItem() {
    if (!g_baseData || !_body.bottomStrip)
        return;
    for (Sprite* slot : _body.emptySlots)
        if (slot)
            slot->setVisible(true);
    BaseDataInappInfo* catalog = g_baseData->getBaseDataInappInfo();
    // Counts icons placed, not catalog slots, so icons fill the strip from the left without gaps.
    // If only catalog slots 2 and 7 are in use, they take strip places 0 and 1.
    size_t n = 0;
    for (int slot = 0; slot < User::kSlotCount && catalog; ++slot) {
        InappInfo* entry = catalog->getInappInfo(slot);
        // The first missing catalog entry ends the scan, so entries after a gap are not looked at.
        if (!entry)
            break;
        const int type = entry->getItemType();
        const bool shownWhenUsed = type == ITEM_TYPE_CONTINUE || type == ITEM_TYPE_BATTERY;
        if (shownWhenUsed || type == ITEM_TYPE_LINK || type == ITEM_TYPE_SKIN)
            removeItemIcon(slot);
        if (!shownWhenUsed)
            continue;
        // One item per type is in use, so two slots suffice; a record that says otherwise gets no more
        // icons than there are slots.
        if (!g_user || !g_user->isUsedItem(slot) || n >= _body.emptySlots.size() || !_body.emptySlots[n])
            continue;
        Sprite* icon = Sprite::createWithSpriteFrameName(formatString("alam_item_%02d.png", slot));
        icon->setName(formatString("itemIcon%02d", slot));
        const Size size = icon->getContentSize();
        // The slot's position is its bottom centre, while the icon is anchored at the middle of
        // its left edge. The offsets centre the icon on the slot and align their bottoms: a 40 ×
        // 50 icon on a slot at (100, 35) goes to (80, 60) and covers 80..120 by 35..85.
        const Vec2 at = _body.emptySlots[n]->getPosition();
        icon->setAnchorPoint({0, 0.5f});
        icon->setPosition(at.x - size.width / 2, at.y + size.height / 2);
        _body.bottomStrip->addChild(icon);
        _body.itemIcons[static_cast<size_t>(slot)] = icon;
        _body.emptySlots[n]->setVisible(false);
        ++n;
    }
}

// The index is not checked here, so the slot must be within the 15 entries of itemIcons. The
// refresh also calls this for slots that have no icon.
void UI_Watch::removeItemIcon(int slot) {
    removeChildAndForget(_body.itemIcons[static_cast<size_t>(slot)]);
}

// The title screen leaves the dial before the play screen enters, so the two are never in the host
// together.
void UI_Watch::startGame(Node* sender) {
    removeChildAndForget(_body.titleScreen);
    _body.playScreen = UI_PlayScreen::allocObject(this);
    _body.screenHost->addChild(_body.playScreen);
}

// Lays the options over the current screen, which stays in the dial beneath them, and hands that
// screen over as the sender. During a run the game is paused before the options are created. In a
// status other than title or play the sender is null; during the splash nothing opens.
void UI_Watch::showOptionScreen() {
    GameScene* scene = g_gameScene;
    if (!scene || scene->getUiStatus() == UI_STATUS_SPLASH)
        return;
    Node* sender = nullptr;
    Vec2 position(0, 0);
    if (scene->getUiStatus() == UI_STATUS_TITLE) {
        sender = _body.titleScreen;
        if (_body.titleScreen)
            position = _body.titleScreen->getPosition();
    } else if (scene->getUiStatus() == UI_STATUS_PLAY) {
        sender = _body.playScreen;
        scene->pauseGame();
    }
    _body.optionScreen = UI_OptionScreen::allocObject(sender);
    _body.optionScreen->setAnchorPoint({0, 0});
    _body.optionScreen->setPosition(position);
    _body.screenHost->addChild(_body.optionScreen);
}

void UI_Watch::hideOptionScreen() {
    removeChildAndForget(_body.optionScreen);
}

// The distance and speed come from g_config, not from the play screen removed just above, and
// count as 0 when there is no configuration.
void UI_Watch::showRankingScreen() {
    removeChildAndForget(_body.playScreen);
    const float distance = g_config ? g_config->getDistance() : 0;
    const float speed = g_config ? g_config->getCurrentSpeed() : 0;
    const int mode = Option::currentMode();
    _body.rankingScreen = UI_RankingScreen::allocObject(this, distance, speed, mode, false);
    _body.rankingScreen->setAnchorPoint({0, 0});
    _body.rankingScreen->setPosition(0, 0);
    _body.screenHost->addChild(_body.rankingScreen);
}

// Like the options, this lies over the current screen and does not open during the splash. Only
// the title screen is passed as sender; from elsewhere the sender is null and the position is (0,
// 0).
void UI_Watch::showRateScreen() {
    GameScene* scene = g_gameScene;
    if (!scene || scene->getUiStatus() == UI_STATUS_SPLASH)
        return;
    Node* sender = nullptr;
    Vec2 position(0, 0);
    if (scene->getUiStatus() == UI_STATUS_TITLE && _body.titleScreen) {
        sender = _body.titleScreen;
        position = _body.titleScreen->getPosition();
    }
    _body.rateScreen = UI_RateScreen::allocObject(sender);
    _body.rateScreen->setAnchorPoint({0, 0});
    _body.rateScreen->setPosition(position);
    _body.screenHost->addChild(_body.rateScreen);
}

void UI_Watch::hideRateScreen() {
    removeChildAndForget(_body.rateScreen);
}

// Only switches the visibility of the overlay made with the body. A skin change builds a new,
// hidden one, so a crack shown before it is gone afterwards.
void UI_Watch::showCreakScreen() {
    if (_body.creakScreen)
        _body.creakScreen->setVisible(true);
}

void UI_Watch::hideCreakScreen() {
    if (_body.creakScreen)
        _body.creakScreen->setVisible(false);
}

// Asks the overlay itself, so there is no separate flag to keep in step; false while no body
// exists.
bool UI_Watch::isCreakScreenShown() const {
    return _body.creakScreen && _body.creakScreen->isVisible();
}
