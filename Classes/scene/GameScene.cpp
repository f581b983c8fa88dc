/*
 * Runs the root layer of the game's scene, from splash to watch, and turns button and key input
 * into actions chosen by two state values, the UI status and the popup status. Input first passes
 * a busy test, then goes to the screen that the status names, to a popup or to run control.
 * Starting a run checks the record, pays with energy or an item, and hands the start to the save.
 * Restarting replaces the whole layer inside the same scene, so the user, option and config
 * objects live as long as one layer, while the catalog and the splash flag outlast it. Pausing and
 * resuming walk the play screen's nodes, and the popup fields decide whether a resume is allowed.
 */
#include "scene/GameScene.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/InappInfo.h"
#include "data/Request.h"
#include "data/User.h"
#include "popups/ItemCard.h"
#include "popups/Popup_ExitGame.h"
#include "popups/Popup_ItemShop.h"
#include "popups/Popup_Loading.h"
#include "popups/Popup_LowBattery.h"
#include "popups/Popup_Notice.h"
#include "popups/Popup_SignIn.h"
#include "popups/Popup_UseContinueItem.h"
#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/UI_Common.h"
#include "scene/UI_Splash.h"
#include "screens/Option.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_OptionScreen.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TitleScreen.h"
#include "watch/UI_Watch.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

using namespace engine;

Scene* g_scene = nullptr;
GameScene* g_gameScene = nullptr;
// Set by showSplash and never reset here, so the layer built by restartGame goes straight to the
// watch.
bool g_showedSplash = false;

namespace {

// Takes the pointer by reference and clears it, so a second call on the same model does nothing.
// The models are released from several places (onExit, restartGame, exitGame) and rely on this to
// be released only once.
template <class T> void releaseAndClear(T*& model) {
    if (model) {
        model->release();
        model = nullptr;
    }
}

} // namespace

// Creation and lifecycle ----------------------------------------------------------------------------

Scene* GameScene::createScene() {
    // The scene is remembered in g_scene because restartGame later puts a fresh layer into this
    // same scene instead of building a new one.
    Scene* scene = Scene::create();
    g_scene = scene;
    scene->addChild(GameScene::allocObject());
    return scene;
}

GameScene* GameScene::allocObject() {
    auto* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    return autoreleased(layer);
}

GameScene::~GameScene() {
    // During a restart the new layer is already stored in g_gameScene when the old one is
    // destroyed; the test keeps the old layer from clearing its successor's pointer.
    if (g_gameScene == this)
        g_gameScene = nullptr;
}

bool GameScene::init() {
    if (!Layer::init())
        return false;
    // Set before any child is created, so code that runs while the splash or watch is being built
    // can already reach this layer through the global.
    g_gameScene = this;
    _splash = nullptr;
    _watch = nullptr;
    // The three models are globals overwritten here without releasing earlier ones, so any
    // previous layer must have run releaseModels first. Each retain is paired with the release
    // made there.
    g_config = Config::allocObject();
    g_config->retain();
    g_option = Option::allocObject();
    g_option->retain();
    g_user = User::allocObject();
    g_user->retain();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(0.5f, 0.5f);
    setKeyboardEnabled(false);
    if (g_showedSplash)
        showWatch(this);
    else
        showSplash();
    return true;
}

void GameScene::onEnter() {
    Layer::onEnter();
    setKeyboardEnabled(true);
}

void GameScene::onExit() {
    // Requests of this layer are cancelled before the models go, since from the next line on
    // g_user, g_config and g_option are null.
    Request::cancelRequestsOf(this);
    releaseModels();
    freeProbabilityMemory();
    setKeyboardEnabled(false);
    Layer::onExit();
}

void GameScene::releaseModels() {
    releaseAndClear(g_user);
    releaseAndClear(g_config);
    releaseAndClear(g_option);
}

bool GameScene::isBusy() const {
    // The loading count matters only while the popup is up. A catalog object that does not exist
    // yet counts as not fetching.
    return (_loadingPopup && _loadingCount >= 1) || Request::isWaitingOn(this) ||
           (g_baseData && g_baseData->isFetching());
}

void GameScene::setUiStatus(int status) {
    _uiStatus = status;
    // A run keeps the display on whatever the player's option says; every other status goes back
    // to the option. After releaseModels there is no option to ask, and the display setting is
    // left as it is.
    if (status == UI_STATUS_PLAY)
        setAlwaysOnLcd(true);
    else if (g_option)
        setAlwaysOnLcd(g_option->isAlwaysOnLcd());
    if (status == UI_STATUS_TITLE && g_user)
        g_user->loadDataWaitingForTitle();
}

void GameScene::loadBaseData() {
    // The catalog is created and retained once, and later calls reset that same object. It is not
    // among the objects releaseModels drops, so it survives a restart.
    if (!g_baseData) {
        g_baseData = BaseData::allocBaseData();
        g_baseData->retain();
    }
    g_baseData->resetBaseData();
}

void GameScene::showSplash() {
    g_showedSplash = true;
    _splash = UI_Splash::allocObject();
    addChild(_splash);
}

void GameScene::showWatch(Node* sender) {
    // After a restart there is no splash to remove. When there is one, it leaves before the
    // texture purge so that it no longer keeps its pictures in use, and the purge comes before the
    // watch loads its own.
    if (_splash) {
        _splash->removeFromParent();
        _splash = nullptr;
    }
    TextureCache::getInstance()->removeUnusedTextures();
    _watch = UI_Watch::allocObject();
    addChild(_watch);
    if (UI_TitleScreen* title = _watch->getUiTitleScreen()) {
        title->submitReaderBoradAll();
        title->checkRate(this);
    }
}

// Watch buttons -------------------------------------------------------------------------------------

void GameScene::selectorLeftButton(Node* sender) {
    routeArrowButton(sender, Arrow::Left);
}

void GameScene::selectorRightButton(Node* sender) {
    routeArrowButton(sender, Arrow::Right);
}

// The two arrow buttons do the same in every status but the one that the screen's own left or right
// handler tells apart.
void GameScene::routeArrowButton(Node* sender, Arrow arrow) {
    if (isBusy())
        return;
    const bool left = arrow == Arrow::Left;
    // The crash, game-over and splash statuses fall to the default, so the arrows do nothing
    // there. On the title either arrow starts a run, and on the result either one restarts.
    switch (_uiStatus) {
    case UI_STATUS_TITLE:
        startGame();
        break;
    case UI_STATUS_OPTION:
        if (UI_OptionScreen* option = _watch->getUiOptionScreen())
            left ? option->selectorLeftButton() : option->selectorRightButton();
        break;
    case UI_STATUS_PLAY:
        if (UI_PlayScreen* play = _watch->getUiPlayScreen())
            left ? play->selectorLeftButton(sender) : play->selectorRightButton(sender);
        break;
    case UI_STATUS_RESULT:
        restartGame(sender);
        break;
    case UI_STATUS_RATE:
        if (UI_RateScreen* rate = _watch->getUiRateScreen())
            left ? rate->selectorLeftButton() : rate->selectorRightButton();
        break;
    default:
        break;
    }
}

void GameScene::selectorOptionButton(Node* sender) {
    if (isBusy())
        return;
    // The button toggles the option screen: it opens from title, play and game over and closes
    // from the option status. On the result it restarts just as the arrows do.
    switch (_uiStatus) {
    case UI_STATUS_TITLE:
    case UI_STATUS_PLAY:
    case UI_STATUS_GAME_OVER:
        _watch->showOptionScreen();
        break;
    case UI_STATUS_OPTION:
        _watch->hideOptionScreen();
        break;
    case UI_STATUS_RESULT:
        restartGame(sender);
        break;
    default:
        break;
    }
}

void GameScene::selectorItemButton(Node* sender) {
    if (_uiStatus == UI_STATUS_CRASH || isBusy())
        return;
    if (isRecordReady())
        showItemShopPopup();
}

// A run and the item shop both need the catalog, a signed-in player and a loaded record; when one is
// missing, the popup that says so is shown instead. A catalog still on its way is no network failure: the
// press is refused as the busy indicator refuses it.
bool GameScene::isRecordReady() {
    // Tested before isAllResponsed, because a catalog still being fetched would otherwise be
    // reported as a network error. The order of the checks also decides which popup appears when
    // several things are missing: only the first one is shown.
    if (g_baseData && g_baseData->isFetching())
        return false;
    if (g_baseData && !g_baseData->isAllResponsed()) {
        showNoticePopup(getLocalizedString("error_network"), [this](Node* node) { restartGame(node); });
        return false;
    }
    if (!g_playerId) {
        showSignInPopup();
        return false;
    }
    if (!g_user || !g_user->isLoadedGameData()) {
        showNoticePopup(getLocalizedString("error_unload_game_data"),
                        [this](Node* node) { restartGame(node); });
        return false;
    }
    return true;
}

void GameScene::selectorWatchButton(Node* sender, const char* packageId) {
    gotoGooglePlayForPackage(packageId);
}

void GameScene::selectorGameServiceButton(Node* sender) {
    gotoGoogleGameService();
}

void GameScene::selectorShareButton(Node* sender) {
    shareApp();
}

// Run control ---------------------------------------------------------------------------------------

void GameScene::startGame() {
    if (!isRecordReady())
        return;
    const int items = g_user->getUsedItemCount(ITEM_TYPE_BATTERY);
    const bool unlimited = g_user->isUsedItemInfinity(ITEM_TYPE_BATTERY);
    UI_BatteryScreen* battery = _watch->getBatteryScreen();
    // With no battery screen the energy counts as 0. This also guards the else branch below:
    // energy of 1 or more means battery is not null.
    const long energy = battery ? battery->getBatteryCount() : 0;
    UI_Watch* watch = _watch;
    CallFunc* startRun = CallFunc::create([watch] { watch->startGame(watch); });
    // Stored energy pays only when there is some and no unlimited item is active. With energy 3
    // and no unlimited item, 2 is stored and no item is touched. With energy 0 and two items, the
    // item branch runs. With energy 3 and an unlimited item, the item branch runs too and the
    // energy stays 3. With energy 0 and no items, the popup appears and nothing is saved.
    if (energy < 1 || unlimited) {
        if (items < 1) {
            showLowBatteryPopup();
            return;
        }
        g_user->releaseUsedItemCount(ITEM_TYPE_BATTERY);
    } else {
        battery->setBatteryCount(energy - 1);
        battery->reflashTime(this);
    }
    // The run is not started here: the start is passed to the save as an action, after the energy
    // or item has been changed, so the saved record already includes the payment.
    g_user->saveData(startRun);
}

void GameScene::continueGame() {
    if (UI_PlayScreen* play = _watch ? _watch->getUiPlayScreen() : nullptr)
        play->continueGame();
}

void GameScene::showContinueItemUseAnimation(Node* sender) {
    const Size win = Director::getInstance()->getWinSize();
    if (_watch)
        _watch->hideCreakScreen();
    // Drops the node of an animation that is still there, so that at most one is attached.
    // Everything below is added to the new node, which lets one removal clear the flash, the item
    // and the line together.
    removeChildAndForget(_continueAnimationNode);
    _continueAnimationNode = Node::create();
    _continueAnimationNode->setAnchorPoint({0, 0});
    _continueAnimationNode->setPosition(0, 0);
    addChild(_continueAnimationNode);

    LayerColor* flash = LayerColor::create({255, 255, 255, 255}, win.width, win.height);
    flash->setPosition(0, 0);
    flash->setOpacity(0);
    _continueAnimationNode->addChild(flash);
    // Rises to 178 of 255, about 70 percent white, holds, then fades; it ends after 0.3 + 0.2 +
    // 0.15 = 0.65 seconds.
    flash->runAction(
        Sequence::create({FadeTo::create(0.3f, 178), DelayTime::create(0.2f), FadeOut::create(0.15f)}));

    // Without a user the index is -1. The sprite may come back null, and the animation then plays
    // without the item.
    Sprite* item = Sprite::createWithSpriteFrameName(
        ItemCard::pictureFrameName(g_user ? g_user->getUsedItemIndex(ITEM_TYPE_CONTINUE) : -1));
    if (item) {
        const float height = item->getContentSize().height;
        // Starts the picture at a height of 120 whatever its own size: one 240 high gets the scale
        // 0.5. A height of zero would divide by zero, so the scale is then 1.
        item->setScale(height > 0 ? 120 / height : 1);
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(win.width / 2, win.height / 2);
        _continueAnimationNode->addChild(item);
        item->runAction(Sequence::create({ScaleTo::create(0.3f, 6.0f), FadeOut::create(0)}));
    }

    Sprite* line = Sprite::createWithSpriteFrameName("delete_car_line.png");
    if (line) {
        line->setAnchorPoint({0.5f, 0.5f});
        line->setPosition(win.width / 2, win.height / 2);
        line->setOpacity(0);
        _continueAnimationNode->addChild(line);
        // The line stays invisible until the item has finished growing at 0.3 seconds, then
        // stretches sideways. The horizontal scale is the window width, so a picture one unit wide
        // ends up spanning the window exactly. It is gone at 0.3 + 0.3 + 0.15 = 0.75 seconds.
        line->runAction(Sequence::create({DelayTime::create(0.3f), FadeIn::create(0),
                                          ScaleTo::create(0.3f, win.width, 1.0f), FadeOut::create(0.15f)}));
    }

    // Runs on this layer and not on the animation node, because its callback removes that node.
    // The 0.8 seconds must stay longer than the longest sequence above, 0.75 seconds, or the line
    // would be cut off; the run continues only after it.
    runAction(Sequence::create(
        {DelayTime::create(0.8f), CallFunc::create([this] { hideContinueItemUseAnimation(this); })}));
}

void GameScene::hideContinueItemUseAnimation(Node* sender) {
    removeChildAndForget(_continueAnimationNode);
    continueGame();
}

// Applies to the node and then to all its descendants as they are at the moment of the call; a
// node added later is not reached. A null node is ignored.
void GameScene::pauseRecursive(Node* node, bool pause) {
    if (!node)
        return;
    if (pause)
        node->pause();
    else
        node->resume();
    for (Node* child : node->getChildren())
        pauseRecursive(child, pause);
}

void GameScene::pauseGame() {
    // Only the play screen's subtree is paused. Popups are children of this layer instead, so they
    // keep running over the paused run.
    if (UI_PlayScreen* play = _watch ? _watch->getUiPlayScreen() : nullptr)
        pauseRecursive(play, true);
}

// Whoever closes asks for the run to go on; it does only once nothing that stands over it is left open.
void GameScene::resumeGame() {
    if (_uiStatus != UI_STATUS_PLAY || isRunHeld())
        return;
    if (UI_PlayScreen* play = _watch ? _watch->getUiPlayScreen() : nullptr)
        pauseRecursive(play, false);
}

bool GameScene::isRunHeld() const {
    // The loading popup is not in this list, so it does not hold back a resume. The option screen
    // counts because it too can be opened during a run.
    const bool popupOpen = _exitGamePopup || _signInPopup || _lowBatteryPopup || _itemShopPopup ||
                           _noticePopup || _useContinueItemPopup;
    return popupOpen || (_watch && _watch->getUiOptionScreen());
}

void GameScene::restartGame(Node* sender) {
    if (!g_scene || !g_gameScene)
        return;
    Scene* scene = g_scene;
    // Keep this layer alive until the end of the call: removing it from the scene drops the graph's
    // reference.
    RefPtr<GameScene> self = this;
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
    // Must come before the new layer is created: its init stores new models in the same globals,
    // and releasing afterwards would drop those instead of the old ones.
    releaseModels();
    TextureCache::getInstance()->removeUnusedTextures();
    GameScene* fresh = GameScene::allocObject();
    g_gameScene = fresh;
    scene->addChild(fresh);
}

void GameScene::exitGame(Node* sender) {
    UI_Common::freeGameSheets();
    releaseModels();
    g_playerId.reset();
    g_playerName.reset();
    setAlwaysOnLcd(false);
    Director::getInstance()->end();
}

// Back key ------------------------------------------------------------------------------------------

void GameScene::onKeyReleased(KeyCode key, Event* event) {
    // Once the splash is gone showWatch has set _watch, so the status cases below use it without a
    // null test.
    if (_splash || isBusy())
        return;
    if (key != KeyCode::Back)
        return;
    // A popup takes the key before the screen beneath it, and each case returns, so one press
    // closes one thing. The value comes from setPopupStatus; showPopup and hidePopup change only
    // the fields, so whoever shows or closes a popup has to keep the status in step.
    switch (_popupStatus) {
    case POPUP_NOTICE:
        hideNoticePopup();
        return;
    case POPUP_EXIT_GAME:
        hideExitGamePopup();
        return;
    case POPUP_SIGN_IN:
        hideSignInPopup();
        return;
    case POPUP_LOW_BATTERY:
        hideLowBatteryPopup();
        return;
    case POPUP_ITEM_SHOP:
        hideItemShopPopup();
        return;
    case POPUP_USE_CONTINUE_ITEM:
        if (_useContinueItemPopup)
            _useContinueItemPopup->selectorCancelButton(g_gameScene);
        return;
    default:
        break;
    }
    switch (_uiStatus) {
    // The splash status can be met here only after the splash itself has been removed, while the
    // status has not been moved on yet.
    case UI_STATUS_SPLASH:
    case UI_STATUS_TITLE:
        showExitGamePopup();
        break;
    case UI_STATUS_OPTION:
        _watch->hideOptionScreen();
        break;
    case UI_STATUS_PLAY:
        _watch->showOptionScreen();
        break;
    case UI_STATUS_RESULT:
        restartGame(this);
        break;
    case UI_STATUS_RATE:
        if (UI_RateScreen* rate = _watch->getUiRateScreen())
            rate->selectorRightButton();
        break;
    default:
        break;
    }
}

// Popups --------------------------------------------------------------------------------------------

template <class Popup> void GameScene::showPopup(Popup*& slot, Popup* popup) {
    slot = popup;
    addChild(popup);
}

// The field is cleared first: a popup that leaves may ask for the run to go on, and must no longer count as
// open then.
template <class Popup> void GameScene::hidePopup(Popup*& slot) {
    Popup* popup = slot;
    slot = nullptr;
    if (popup)
        popup->hidePopup();
}

void GameScene::showExitGamePopup() {
    showPopup(_exitGamePopup, Popup_ExitGame::allocObject());
}

void GameScene::hideExitGamePopup() {
    hidePopup(_exitGamePopup);
}

void GameScene::showSignInPopup() {
    showPopup(_signInPopup, Popup_SignIn::allocObject());
}

void GameScene::hideSignInPopup() {
    hidePopup(_signInPopup);
}

void GameScene::showLowBatteryPopup() {
    showPopup(_lowBatteryPopup, Popup_LowBattery::allocObject());
}

void GameScene::hideLowBatteryPopup() {
    hidePopup(_lowBatteryPopup);
}

void GameScene::showItemShopPopup() {
    // Pauses only in the play status; in the others there is no active run to hold.
    if (_uiStatus == UI_STATUS_PLAY)
        pauseGame();
    showPopup(_itemShopPopup, Popup_ItemShop::allocObject());
}

void GameScene::hideItemShopPopup() {
    hidePopup(_itemShopPopup);
}

void GameScene::showUseContinueItemPopup() {
    showPopup(_useContinueItemPopup, Popup_UseContinueItem::allocObject());
}

void GameScene::hideUseContinueItemPopup() {
    hidePopup(_useContinueItemPopup);
}

void GameScene::showNoticePopup(const std::string& text, NodeHandler handler) {
    // While a notice is on top, a further one is dropped together with its handler, so the first
    // text stays until it is closed.
    if (_popupStatus == POPUP_NOTICE)
        return;
    if (_uiStatus == UI_STATUS_PLAY)
        pauseGame();
    showPopup(_noticePopup, Popup_Notice::allocObject(text, std::move(handler)));
}

void GameScene::hideNoticePopup() {
    // Remembered before hidePopup clears the field, so that a call with no notice open does not
    // resume anything. With a notice over the item shop, the shop's field is still set and
    // resumeGame leaves the run paused.
    const bool hadNotice = _noticePopup != nullptr;
    hidePopup(_noticePopup);
    if (hadNotice)
        resumeGame();
}

void GameScene::showLoadingPopup(Node* sender, const char* text) {
    // Each call raises the count, but only the first creates the popup, so the text of a nested
    // call is not shown. Two shows and two hides give the counts 1, 2, 1, 0, and the popup leaves
    // at the second hide.
    retainLoadingCount();
    if (_loadingCount > 0 && !_loadingPopup)
        showPopup(_loadingPopup, Popup_Loading::allocObject(text));
}

void GameScene::hideLoadingPopup(Node* sender) {
    // Without a popup the count is left untouched, so a surplus hide cannot push it below zero and
    // spoil the next show.
    if (!_loadingPopup)
        return;
    releaseLoadingCount();
    if (_loadingCount < 1) {
        removeChildAndForget(_loadingPopup);
        _loadingCount = 0;
    }
}

// Refreshes and services ----------------------------------------------------------------------------

void GameScene::submitReaderBoradAll() {
    for (int mode = 0; mode < Option::kModeCount; ++mode) {
        // The default of -1 marks a mode with no stored distance, which is skipped; a stored 0 is
        // still submitted.
        const float best = UserDefault::getInstance()->getFloatForKey(Option::bestDistanceKey(mode), -1.0f);
        if (best > -1)
            submitReaderBorad(mode, best);
    }
}

void GameScene::submitReaderBorad(int mode, float distance) {
    submitReaderBoradScroe(mode, distance);
}

void GameScene::reflashOtion() {
    if (!_watch || !g_option)
        return;
    // The option is read once and pushed to whichever screens exist now, so all of them show the
    // same backlight state.
    const bool backlight = g_option->isOnBackLight();
    if (UI_OptionScreen* screen = _watch->getUiOptionScreen())
        screen->setBackLightScreen(backlight);
    if (UI_TitleScreen* screen = _watch->getUiTitleScreen())
        screen->setBackLightScreen(backlight);
    if (UI_PlayScreen* screen = _watch->getUiPlayScreen())
        screen->setBackLightScreen(backlight);
    if (UI_RankingScreen* screen = _watch->getUiRankingScreen())
        screen->setBackLightScreen(backlight);
    if (UI_RateScreen* screen = _watch->getUiRateScreen())
        screen->setBackLightScreen(backlight);
}

// The shop is refreshed while it exists, also under a notice over it: a failed save shows its notice
// before the refresh, and the cards must still show the record.
void GameScene::reflashItemCards() {
    if (_itemShopPopup)
        _itemShopPopup->reFlashItemCards();
}

void GameScene::reflashEquipment() {
    if (_itemShopPopup)
        _itemShopPopup->reFlashEquipment();
    if (_watch)
        _watch->reflashUsedItem();
}

void GameScene::selectorLocalTimeOutCheck(Node* sender, Request* request) {
    if (!request)
        return;
    // Time is counted in calls, not by a clock: each call adds a fixed step, so the caller has to
    // repeat the check at that interval.
    request->addElapsed(Request::kTimeoutCheckSeconds);
    // The limit must be exceeded, not just reached. The request is then ended through its usual
    // response path with null data, and one already answered is left alone.
    if (!request->isAnswered() && request->getElapsed() > Request::kLocalTimeoutSeconds)
        request->onResponse(nullptr, nullptr, true);
}
