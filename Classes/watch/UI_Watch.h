#pragma once

#include "engine/Node.h"

#include <array>
#include <string>

namespace engine {
class Layer;
class Sprite;
} // namespace engine

class UI_BatteryScreen;
class UI_OptionScreen;
class UI_PlayScreen;
class UI_RankingScreen;
class UI_RateScreen;
class UI_TimeScreen;
class UI_TitleScreen;

// The wrist watch, as large as the window allows: body pictures, buttons, the dial that shows one screen at a
// time (the screen host), the crack overlay and the strip under the dial. Every picture and screen is a
// child in the scene graph; the fields are plain references into it.
class UI_Watch : public engine::Node {
public:
    static UI_Watch* allocObject();

    UI_TitleScreen* getUiTitleScreen() const { return _body.titleScreen; }
    UI_OptionScreen* getUiOptionScreen() const { return _body.optionScreen; }
    UI_PlayScreen* getUiPlayScreen() const { return _body.playScreen; }
    UI_RankingScreen* getUiRankingScreen() const { return _body.rankingScreen; }
    UI_RateScreen* getUiRateScreen() const { return _body.rateScreen; }
    UI_BatteryScreen* getBatteryScreen() const { return _body.batteryScreen; }
    UI_TimeScreen* getTimeScreen() const { return _body.timeScreen; }
    engine::Sprite* getScreenHost() const { return _body.screenHost; }
    engine::Sprite* getBodyFrame() const { return _body.frame; }
    engine::Node* getBottomStrip() const { return _body.bottomStrip; }
    engine::Sprite* getEmptySlot(int n) const { return _body.emptySlots.at(static_cast<size_t>(n)); }
    // The icon of a catalog slot's item while it is in use, or null.
    engine::Sprite* getItemIcon(int slot) const { return _body.itemIcons.at(static_cast<size_t>(slot)); }
    float getScreenHostY() const { return _screenHostY; }
    float getMiddleWidth() const { return _middleWidth; }
    float getWatchScale() const { return _watchScale; }

    // Screen host
    void startGame(engine::Node* sender);
    void showOptionScreen();
    void hideOptionScreen();
    void showRankingScreen();
    void showRateScreen();
    void hideRateScreen();

    void showCreakScreen();
    void hideCreakScreen();
    bool isCreakScreenShown() const;

    // The skin in catalog slot 10 is the default; slots 10..14 have body pictures 00..04.
    static constexpr int kDefaultSkinSlot = 10;
    static constexpr int kLastSkinSlot = 14;
    // The package of the watch-face sibling app that the smart-watch button opens.
    static constexpr const char* kWatchFacePackageId = "com.tandora.dialface.rovix";

    // Rebuilds the body for the equipped skin, with a fresh title screen in the dial. Every screen of the
    // old dial goes with the old body.
    void changeWatchFace();
    // Refreshes the item icons of the strip.
    void reflashUsedItem();

protected:
    void onEnter() override;

private:
    UI_Watch() = default;
    bool initObject();

    // The skin slot in use, else the stored one, else the default; marks it in use and stores it.
    static int chooseSkinSlot();
    // "BigImage/BigImageWatchFace/watchbody_NN_<part>.png"; a slot without pictures shows the default's.
    static std::string bodyPicturePath(int skinSlot, const char* part);
    struct SidePictures {
        engine::Sprite* left = nullptr;
        engine::Sprite* right = nullptr;
    };
    // The crack overlay, then the middle, left and right pictures, into the body frame.
    SidePictures buildBodyPictures(const engine::Size& win, int skinSlot);
    void buildScreenHost(const engine::Size& win);
    void buildBottomStrip(const engine::Size& win, const SidePictures& pictures);
    void buildWatchButtons(const SidePictures& pictures);
    void removeItemIcon(int slot);

    // The nodes of one body, plain references into the scene graph, which owns them. Every one of them is
    // the body layer or lies under it, so a rebuild drops them all together.
    struct Body {
        engine::Layer* layer = nullptr;
        engine::Sprite* frame = nullptr;
        engine::Sprite* screenHost = nullptr;
        std::array<engine::Sprite*, 3> emptySlots{};
        std::array<engine::Sprite*, 15> itemIcons{};
        engine::Node* bottomStrip = nullptr;
        UI_TimeScreen* timeScreen = nullptr;
        UI_TitleScreen* titleScreen = nullptr;
        UI_OptionScreen* optionScreen = nullptr;
        UI_PlayScreen* playScreen = nullptr;
        UI_RankingScreen* rankingScreen = nullptr;
        UI_RateScreen* rateScreen = nullptr;
        engine::Sprite* creakScreen = nullptr;
        UI_BatteryScreen* batteryScreen = nullptr;
    };
    // The largest scale at which the body's height and its width at rest (the two sides with the whole
    // dial between them) fit the window; the middle stretches on wider windows.
    static float fitScale(const engine::Size& win, float leftWidth, float rightWidth);

    Body _body;
    // Measured anew by every build of the body.
    float _watchScale = 1.0f;
    float _screenHostY = 0;
    float _middleWidth = 0;
};
