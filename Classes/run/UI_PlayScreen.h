#pragma once

#include "run/RoadGrid.h"
#include "watch/UI_DialScreen.h"

#include "engine/ActionInterval.h"
#include "engine/Ref.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}
class ObjCar;
class ObjNotice;
class ObjNoticeLevelUp;
class UI_ControlPad;
class UI_Watch;

// The run in the dial. After a 3-second start sequence three chains run on the screen's own action list:
// the traffic tick (lane changes and moves of the oncoming cars, new cars, the crash), the speed step and
// the distance update once a second. The player's car stays at the bottom centre; steering slides the
// road layer, with every car on it, one lane sideways under it. The backdrop and its backlight layer are
// the dial screen's.
class UI_PlayScreen : public UI_DialScreen {
public:
    static constexpr int kLanes = RoadGrid::kLanes;
    static constexpr int kRows = RoadGrid::kRows;
    static constexpr int kCentreLane = 1;
    static constexpr float kStartSeconds = 3.0f;
    static constexpr float kDistanceSeconds = 1.0f;
    static constexpr int kTopSpeed = 200; // km/h
    static constexpr int kLevelThresholds = 98;
    static constexpr int kNoticeThresholds = 20;
    static constexpr float kKmPerThreshold = 5;

    // The watch argument is not used.
    static UI_PlayScreen* allocObject(UI_Watch* watch);

    // Steering by the watch's left and right buttons; the sender is not read.
    void selectorLeftButton(engine::Node* sender);
    void selectorRightButton(engine::Node* sender);
    // The player's lane, 0..2.
    int getCarPosition() const { return _playerLane; }

    // The start sequence's end: music, the read-outs, then the three chains.
    void selectorFinishedStartAnimation();
    // One traffic tick; schedules the next one after the interval of the current speed.
    void selectorCarCheckTime();
    // The passes and steps a tick chooses from, in the order the tick would run them.
    void runLaneChangePass();
    void runMovePass();
    void runSpawnStep();
    // A notice walking down the empty road (the level-up notice, else the distance notice).
    void runNoticeStep(bool levelUp);

    // Speed, distance and level-ups.
    void selectorChangeSpeed();
    void selectorCheckDistance();
    void setNoticeLevelup();
    void setNotice();
    // Rebuilds both roadside lines in the current style, animated for the current speed.
    void reflashSideLineSpeed();

    // Crash and continue.
    void showGameOver(ObjCar* car);
    void selectorGameOverWait();
    void continueGame();

    // Grid queries over the cars on the road.
    bool isEmptPosition(int lane, int row) const;
    bool isEmptPositionWithAdd(int lane) const;
    int getCarCountInRow(int row) const;
    // A new car in row 0 of a random lane, unless that cell is taken.
    void adventCar(bool crazy);
    // A car of the current design at a cell, as the newest on the road (a road set up by tests and tools).
    ObjCar* addCarAt(int lane, int row, bool crazy);
    // Takes a car off the road layer (its animations stop) and out of the cars.
    void removeCar(ObjCar* car);

    // The tables of the loop, by the current speed (whole km/h), mode and distance.
    static float getTickInterval(int speed);
    static float getSpeedStepDelay(int speed);
    // Chances in percent.
    static float getAdventProbability();
    static float getCrazyProbability();
    static float getChangeLaneProbability(const ObjCar& car);
    // The process-wide phase of the traffic tick: true runs the lane-change pass, false the move pass.
    static bool getTickPhase();

    bool isStarted() const { return _started != 0; }
    int getLineStyleKm() const { return _lineStyleKm; }
    int getCarType() const { return _carType; }
    int getLineStyle() const { return _lineStyle; }
    bool isNoticePending() const { return _noticePending; }
    bool isLevelUpPending() const { return _levelUpPending; }
    // Whether a notice owns the road now: one is pending and every car has left.
    bool isNoticeOnRoad() const;
    const std::vector<engine::RefPtr<ObjCar>>& getCars() const { return _cars; }
    ObjCar* getCrashedCar() const { return _crashedCar; }
    engine::Node* getRoadLayer() const { return _roadLayer; }
    // The roadside lines and their running animations, which a crash stops and a continue runs again.
    engine::Sprite* getLeftLine() const { return _leftLine; }
    engine::Sprite* getRightLine() const { return _rightLine; }
    engine::RepeatForever* getLeftLineAction() const { return _leftLineAction.get(); }
    engine::RepeatForever* getRightLineAction() const { return _rightLineAction.get(); }
    UI_ControlPad* getControlPad() const { return _controlPad; }
    engine::Sprite* getPlayerCar() const { return _playerCar; }
    ObjNotice* getNotice() const { return _notice; }
    // The frame-name stem of the distance notice last chosen; empty for none.
    const std::string& getNoticeName() const { return _noticeName; }
    ObjNoticeLevelUp* getNoticeLevelUp() const { return _noticeLevelUp; }
    // Whether both roadside lines animate (false once a crash froze them).
    bool areSideLinesRunning() const;
    // Traffic ticks run so far on this screen (for the autoplay, which moves after each).
    long getTrafficTicks() const { return _trafficTicks; }

protected:
    void onExit() override;

private:
    UI_PlayScreen() = default;
    // Runs once, on a screen fresh from the constructor: the members start from their initialisers.
    void initObject(UI_Watch* watch);

    void buildRoadLayer();
    void buildControlPad();
    void buildPlayerCar();
    // The start sequence: the lamp, the signal texts and the gauge sweep over the road, with their beeps.
    void startStartSequence();
    void scheduleSignalBeeps();
    void buildSignalLamp();
    void buildSignalTexts();
    void buildGaugeSweep();
    // A one-shot call of `handler` after `seconds`; a chain tags its pending call so that it can be found.
    // A call armed by a call counts its seconds from when that one was due, not from the frame that ran it:
    // the traffic tick and the speed step keep the pace of their tables, whole frames or not.
    void scheduleOnce(float seconds, void (UI_PlayScreen::*handler)(), int tag = engine::Action::INVALID_TAG);
    // Puts the road layer where the player's lane leaves it.
    void placeRoadLayer();
    // One lane left (-1) or right (+1), unless the run has not started, a notice owns the road or the
    // lane would leave the road.
    void steer(int laneStep);
    void removeSideLines();
    void stopSideLines();
    void runSideLines();

    // Plain pointers are children in the graph (owned by it); RefPtr fields are retained here.
    int _started = 0;
    int _lineStyleKm = 0;
    unsigned char _carType = 0;
    int _lineStyle = 0;
    engine::Sprite* _leftLine = nullptr; // children of the road layer
    engine::Sprite* _rightLine = nullptr;
    // Their looping animations, kept so that a crash can stop them and a continue run them again.
    engine::RefPtr<engine::RepeatForever> _leftLineAction;
    engine::RefPtr<engine::RepeatForever> _rightLineAction;
    int _shownLineStyle = -1; // the style the line sprites show; -1 before they are built
    UI_ControlPad* _controlPad = nullptr;
    engine::Node* _roadLayer = nullptr;
    engine::Sprite* _signalLamp = nullptr; // the start sprites are children of the road layer
    engine::Sprite* _signalReady = nullptr;
    engine::Sprite* _signalCountdown = nullptr;
    engine::Sprite* _signalStart = nullptr;
    engine::Sprite* _gaugeSweep = nullptr; // child of the control pad
    int _playerLane = kCentreLane;
    std::vector<engine::RefPtr<ObjCar>> _cars; // in order of creation; each is also a road-layer child
    ObjCar* _crashedCar = nullptr;             // not owned
    std::array<bool, kNoticeThresholds> _noticeShown{};
    bool _noticePending = false;
    ObjNotice* _notice = nullptr; // child of the road layer
    std::string _noticeName;      // frame-name stem of the pending notice; empty for none
    std::array<bool, kLevelThresholds> _levelShown{};
    bool _levelUpPending = false;
    ObjNoticeLevelUp* _noticeLevelUp = nullptr; // child of the road layer
    engine::Sprite* _playerCar = nullptr;       // child of the screen, above the road layer
    long _trafficTicks = 0;
    double _callOverrun = 0; // how late the scheduled call that runs now came; 0 outside one
};
