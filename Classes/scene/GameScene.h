#pragma once

#include "widgets/NodeHandler.h"

#include "engine/Layer.h"
#include "engine/Scene.h"

class Popup_ExitGame;
class Popup_ItemShop;
class Popup_Loading;
class Popup_LowBattery;
class Popup_Notice;
class Popup_SignIn;
class Popup_UseContinueItem;
class Request;
class UI_Splash;
class UI_Watch;

// Which screen state the watch is in.
enum {
    UI_STATUS_SPLASH = 0,
    UI_STATUS_TITLE = 1,
    UI_STATUS_OPTION = 2,
    UI_STATUS_PLAY = 3,
    UI_STATUS_CRASH = 4,
    UI_STATUS_GAME_OVER = 5,
    UI_STATUS_RESULT = 6,
    UI_STATUS_RATE = 7,
};

// Which popup is on top.
enum {
    POPUP_NONE = 0,
    POPUP_NOTICE = 1,
    POPUP_EXIT_GAME = 2,
    POPUP_SIGN_IN = 3,
    POPUP_LOW_BATTERY = 4,
    POPUP_ITEM_SHOP = 5,
    POPUP_USE_CONTINUE_ITEM = 6,
};

// The root layer of the one scene the game runs: holds the UI and popup status, routes the watch buttons
// and the back key, starts, continues, restarts and ends runs, and shows and hides every popup.
// The splash, the watch and the popups are children; the fields below are plain references into the graph.
class GameScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static GameScene* allocObject();

    UI_Watch* getUiWatch() const { return _watch; }
    int getUiStatus() const { return _uiStatus; }
    void setUiStatus(int status);
    int getPopupStatus() const { return _popupStatus; }
    void setPopupStatus(int status) { _popupStatus = status; }
    int getLoadingCount() const { return _loadingCount; }
    int retainLoadingCount() { return ++_loadingCount; }
    int releaseLoadingCount() { return --_loadingCount; }
    // Whether the watch takes no input: from the moment a request of this root layer is sent until its
    // answer (the busy indicator it asks for shows only on the next action step), while the catalog is on
    // its way, and while the busy indicator is up. The arrow, option and item buttons, whether touched or
    // pressed by key or controller, and the back key do nothing then.
    bool isBusy() const;

    void loadBaseData();
    void showSplash();
    void showWatch(engine::Node* sender);

    // Watch buttons
    void selectorLeftButton(engine::Node* sender);
    void selectorRightButton(engine::Node* sender);
    void selectorOptionButton(engine::Node* sender);
    void selectorItemButton(engine::Node* sender);
    void selectorWatchButton(engine::Node* sender, const char* packageId);
    void selectorGameServiceButton(engine::Node* sender);
    void selectorShareButton(engine::Node* sender);

    // Run control
    void startGame();
    void continueGame();
    void showContinueItemUseAnimation(engine::Node* sender);
    void hideContinueItemUseAnimation(engine::Node* sender);
    void pauseGame();
    // Resumes the run only when nothing that pauses it is still open: a popup or the option screen.
    void resumeGame();
    bool isRunHeld() const;
    static void pauseRecursive(engine::Node* node, bool pause);
    void restartGame(engine::Node* sender);
    void exitGame(engine::Node* sender);

    // Popups
    void showExitGamePopup();
    void hideExitGamePopup();
    void showSignInPopup();
    void hideSignInPopup();
    void showLowBatteryPopup();
    void hideLowBatteryPopup();
    void showItemShopPopup();
    void hideItemShopPopup();
    void showUseContinueItemPopup();
    void hideUseContinueItemPopup();
    void showNoticePopup(const std::string& text, NodeHandler handler);
    void hideNoticePopup();
    void showLoadingPopup(engine::Node* sender, const char* text);
    void hideLoadingPopup(engine::Node* sender);

    // Refreshes and services
    void submitReaderBoradAll();
    void submitReaderBorad(int mode, float distance);
    void reflashOtion();
    void reflashItemCards();
    void reflashEquipment();
    void selectorLocalTimeOutCheck(engine::Node* sender, Request* request);

    Popup_ExitGame* getExitGamePopup() const { return _exitGamePopup; }
    Popup_SignIn* getSignInPopup() const { return _signInPopup; }
    Popup_LowBattery* getLowBatteryPopup() const { return _lowBatteryPopup; }
    Popup_ItemShop* getItemShopPopup() const { return _itemShopPopup; }
    Popup_Notice* getNoticePopup() const { return _noticePopup; }
    Popup_Loading* getLoadingPopup() const { return _loadingPopup; }
    Popup_UseContinueItem* getUseContinueItemPopup() const { return _useContinueItemPopup; }

protected:
    GameScene() = default;
    ~GameScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event) override {}
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

private:
    enum class Arrow { Left, Right };

    void releaseModels();
    void routeArrowButton(engine::Node* sender, Arrow arrow);
    bool isRecordReady();
    // Keeps the popup in its field and puts it on top; the hide asks it to leave and forgets it.
    template <class Popup> void showPopup(Popup*& slot, Popup* popup);
    template <class Popup> void hidePopup(Popup*& slot);

    int _uiStatus = UI_STATUS_SPLASH;
    int _popupStatus = POPUP_NONE;
    // The screens and popups below are children of this layer, which owns them through its list of children;
    // the fields only point at them and are null while the child is not there. The splash is there until the
    // watch replaces it, and the watch from then on. A popup's field is set when it is shown and cleared just
    // before the popup is asked to leave (it then removes itself); the loading popup is removed when the last
    // loading ends.
    UI_Splash* _splash = nullptr;
    UI_Watch* _watch = nullptr;
    Popup_ExitGame* _exitGamePopup = nullptr;
    Popup_SignIn* _signInPopup = nullptr;
    Popup_LowBattery* _lowBatteryPopup = nullptr;
    Popup_ItemShop* _itemShopPopup = nullptr;
    Popup_Notice* _noticePopup = nullptr;
    Popup_Loading* _loadingPopup = nullptr;
    Popup_UseContinueItem* _useContinueItemPopup = nullptr;
    int _loadingCount = 0;
    // The continue animation's layer, a child of this layer too, while the animation plays.
    engine::Node* _continueAnimationNode = nullptr;
};

// The running scene and its current root layer.
extern engine::Scene* g_scene;
extern GameScene* g_gameScene;
// True once the maker splash has been shown in this process.
extern bool g_showedSplash;
