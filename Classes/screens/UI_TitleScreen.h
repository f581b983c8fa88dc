#pragma once

#include "watch/UI_DialScreen.h"

namespace engine {
class Sprite;
}

class UI_RankingScreen;

// The title screen in the dial: the liquid-crystal road, the interface strip with a sweeping speed gauge
// and a blinking prompt, and the attract cycle of four pictures (maker logo, game logo, six cars, the
// ranking table), each shown 2.0 s with a 0.2 s blank after it. It waits for a start; the watch's buttons
// start the run.
class UI_TitleScreen : public UI_DialScreen {
public:
    static constexpr float kAttractSeconds = 2.0f; // each picture
    static constexpr float kBlankSeconds = 0.2f;   // between two pictures
    // The rate screen is offered from this best distance (km) on.
    static constexpr float kRateDistance = 10.0f;

    static UI_TitleScreen* allocObject(float middleWidth);

    void submitReaderBoradAll();
    // Offers the rate screen, or starts the attract cycle.
    void checkRate(engine::Node* sender);
    void showRate(engine::Node* sender);
    // Starts the attract cycle at its first picture; does nothing while the cycle already runs, so there is
    // one cycle at a time.
    void showSplash(engine::Node* sender = nullptr);
    bool isAttractRunning() const { return _attractRunning; }

    // The steps of the cycle, each called by the timed action of the step before.
    void finishedSplash(engine::Node* sender);
    void showGameLogo(engine::Node* sender);
    void finishedGameLogo(engine::Node* sender);
    void showCar(engine::Node* sender);
    void finishedCar(engine::Node* sender);
    void showRanking(engine::Node* sender);
    void finishedRanking(engine::Node* sender);

    // One car of the car picture: the two frames of car type 0 in that road row, 0.2 s each, forever.
    static engine::Sprite* createCarSprite(int row);
    void reflashSideLineSpeed();

    // The pictures of the cycle while they are shown, else null.
    engine::Sprite* getMakerLogo() const { return _makerLogo; }
    engine::Sprite* getGameLogo() const { return _gameLogo; }
    engine::Node* getCarPicture() const { return _carPicture; }
    UI_RankingScreen* getAttractRanking() const { return _attractRanking; }
    engine::Sprite* getInterfaceStrip() const { return _interfaceStrip; }

protected:
    void onEnter() override;
    void onExit() override;

private:
    UI_TitleScreen() = default;
    void initObject(float middleWidth);
    void buildInterfaceStrip();
    // The first picture of the cycle; the cycle comes back here after the ranking table.
    void showMakerLogo(engine::Node* sender);
    // A picture of the title folder, centred across the screen at `y` dial units, added to the screen.
    engine::Sprite* addCentredLogo(const char* file, const char* name, float y);
    // Calls `step` on this screen after `seconds`, through an action on `owner` (removing the owner
    // cancels it).
    void after(engine::Node* owner, float seconds, void (UI_TitleScreen::*step)(engine::Node*));

    bool _attractRunning = false;
    // Plain references to children; the four pictures of the cycle exist only while they are shown.
    engine::Node* _roadLayer = nullptr;
    engine::Sprite* _makerLogo = nullptr;
    engine::Sprite* _gameLogo = nullptr;
    engine::Sprite* _interfaceStrip = nullptr;
    engine::Node* _carPicture = nullptr;
    UI_RankingScreen* _attractRanking = nullptr;
};
