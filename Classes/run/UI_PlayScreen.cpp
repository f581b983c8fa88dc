/*
 * Drives one run, from the start signals through traffic and steering to the crash and a possible
 * continue. After the start sequence three timers work side by side: a traffic tick, a speed step
 * and a distance check. The first two reschedule themselves and die out once the run is over, so a
 * continue has to start them again; the distance check keeps repeating and just skips its work.
 * They share the speed and distance in g_config, and the car list doubles as the road grid: a cell
 * is taken when some car reports that lane and row.
 */
#include "run/UI_PlayScreen.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "data/User.h"
#include "run/Config.h"
#include "run/ObjCar.h"
#include "run/ObjNotice.h"
#include "run/ObjNoticeLevelUp.h"
#include "run/UI_ControlPad.h"
#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "watch/UI_Watch.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <algorithm>

using namespace engine;

namespace {

// Dial units unless marked otherwise.
constexpr float kRoadWidth = 501;
constexpr float kRoadX = (239 - kRoadWidth) / 2; // -131: the centre lane under the player's car
constexpr float kLaneStep = 100 + 20;            // the row-3 lanes lie this far apart
constexpr float kPadY = 4;
constexpr float kSignalLampY = 110;
constexpr float kSignalTextY = 80;
constexpr Vec2 kGaugeSweepAt = {10, 1};
// The player's car sits on the control pad, under the pictures of row 3.
constexpr float kPlayerCarY = 40;

// The pending call of each chain.
constexpr int kTrafficTickTag = 1;
// Tagging the waiting call lets continueGame cancel it before it starts a new chain.
constexpr int kSpeedStepTag = 2;

constexpr float kCrashWaitSeconds = 2.0f;
constexpr float kCrashBlinkSeconds = 1.5f;
constexpr int kCrashBlinks = 3;

constexpr float kSignalFrameSeconds = 0.5f;
constexpr float kGaugeSweepFrameSeconds = 1.0f / 22;
constexpr unsigned kGaugeSweeps = 4;

// Flipped at the end of every traffic tick that runs, by every play screen of the process.
bool g_tickPhase = false;

int uiStatus() {
    // Without a game scene the run counts as being played, so the timers still work.
    return g_gameScene ? g_gameScene->getUiStatus() : UI_STATUS_PLAY;
}

bool isRunOver() {
    const int status = uiStatus();
    return status == UI_STATUS_CRASH || status == UI_STATUS_GAME_OVER;
}

int currentSpeed() {
    return g_config ? static_cast<int>(g_config->getCurrentSpeed()) : 0;
}

float currentDistance() {
    return g_config ? g_config->getDistance() : 0;
}

// A still picture of the start sequence, centred in the road layer with anchor (0, 0).
Sprite* centredPicture(const char* frame, float roadWidth, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition((roadWidth - sprite->getContentSize().width) / 2, y * g_fExScale);
    return sprite;
}

const char* noticeStemOf(int threshold) {
    // Thresholds count from 0, so index 0 stands for one full kKmPerThreshold. The upper bounds
    // below are inclusive: 20 km is still "notice_awesome", anything above it up to 45 is
    // "notice_crazy".
    const int km = static_cast<int>(UI_PlayScreen::kKmPerThreshold) * (threshold + 1);
    if (km <= 10)
        return "notice_great";
    if (km <= 20)
        return "notice_awesome";
    if (km <= 45)
        return "notice_crazy";
    return "notice_ohgod";
}

} // namespace

UI_PlayScreen* UI_PlayScreen::allocObject(UI_Watch* watch) {
    auto* screen = new UI_PlayScreen();
    screen->initObject(watch);
    return autoreleased(screen);
}

void UI_PlayScreen::initObject(UI_Watch* /*watch*/) {
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_PLAY);

    // The order matters: the side lines and start signals are added to the road layer, and the
    // gauge sweep is added to the control pad, so both parents must exist first.
    buildBackdrop(watchMiddleWidth());
    buildRoadLayer();
    reflashSideLineSpeed();
    buildControlPad();
    buildPlayerCar();
    stopBackgroundMusic();
    startStartSequence();
    scheduleOnce(kStartSeconds, &UI_PlayScreen::selectorFinishedStartAnimation);
}

// Layout ----------------------------------------------------------------------------------------------

void UI_PlayScreen::buildRoadLayer() {
    _roadLayer = addRoadLayer(); // 501 dial units wide, as tall as the backdrop, in the centre lane's place
    placeRoadLayer();
}

void UI_PlayScreen::placeRoadLayer() {
    // Moving the player right shifts the road left: lane 0 puts it at -11, lane 1 at -131 and lane
    // 2 at -251 dial units.
    const float x = kRoadX - kLaneStep * static_cast<float>(_playerLane - kCentreLane);
    _roadLayer->setPosition(x * g_fExScale, _roadLayer->getPositionY());
}

void UI_PlayScreen::buildControlPad() {
    _controlPad = UI_ControlPad::allocObject();
    _controlPad->setName("controlPad");
    _controlPad->setAnchorPoint({0, 0});
    _controlPad->setPosition((getContentSize().width - _controlPad->getContentSize().width) / 2,
                             kPadY * g_fExScale);
    addChild(_controlPad);
}

void UI_PlayScreen::buildPlayerCar() {
    _playerCar = Sprite::createWithSpriteFrameName("player_car.png");
    _playerCar->setName("playerCar");
    _playerCar->setAnchorPoint({0.5f, 0});
    _playerCar->setPosition(getContentSize().width / 2, kPlayerCarY * g_fExScale);
    addChild(_playerCar);
}

void UI_PlayScreen::scheduleOnce(float seconds, void (UI_PlayScreen::*handler)(), int tag) {
    Action* call = DelayedCall::create(
        seconds,
        [this, handler](double overrun) {
            // The overrun is kept only while the handler runs. A follow-up call scheduled inside
            // the handler receives it, so lateness can be carried along the chain, while calls
            // scheduled from elsewhere start with 0.
            _callOverrun = overrun;
            (this->*handler)();
            _callOverrun = 0;
        },
        _callOverrun);
    call->setTag(tag);
    runAction(call);
}

// Start sequence --------------------------------------------------------------------------------------

void UI_PlayScreen::startStartSequence() {
    scheduleSignalBeeps();
    buildSignalLamp();
    buildSignalTexts();
    buildGaugeSweep();
}

// Four beeps, at 1.0 s and every half second after: the lamp's three steps and the start.
void UI_PlayScreen::scheduleSignalBeeps() {
    auto signalBeep = [] { playEffect("fx_signal.mp3", false); };
    runAction(Sequence::create(
        {DelayTime::create(1.0f), CallFunc::create(signalBeep),
         Repeat::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create(signalBeep)}), 3)}));
}

void UI_PlayScreen::buildSignalLamp() {
    _signalLamp = centredPicture("signal_lamp_0.png", _roadLayer->getContentSize().width, kSignalLampY);
    _signalLamp->setName("signalLamp");
    // Picture 0 is listed twice to fill the first second. Lamps 1, 2 and 3 then follow at 1.0, 1.5
    // and 2.0 s, together with the first three beeps.
    std::vector<std::string> lamps = {"signal_lamp_0.png"};
    for (int lamp = 0; lamp <= 3; ++lamp)
        lamps.push_back(formatString("signal_lamp_%01d.png", lamp));
    _signalLamp->runAction(Animate::create(animationOfFrames(lamps, kSignalFrameSeconds)));
    _roadLayer->addChild(_signalLamp);
}

// "ready" for the first half second, the countdown 3, 2, 1 from 1.0 s, then "start" from 2.5 s.
void UI_PlayScreen::buildSignalTexts() {
    const float roadWidth = _roadLayer->getContentSize().width;
    _signalReady = centredPicture("signal_ready.png", roadWidth, kSignalTextY);
    _signalReady->setName("signalReady");
    _signalReady->runAction(Sequence::create({DelayTime::create(0.5f), Hide::create()}));
    _roadLayer->addChild(_signalReady);

    _signalCountdown = Sprite::createWithSpriteFrameName("dot.png");
    _signalCountdown->setName("signalCountdown");
    _signalCountdown->setAnchorPoint({0.5f, 0});
    _signalCountdown->setPosition(roadWidth / 2, kSignalTextY * g_fExScale);
    // Two dot frames of half a second each delay the digit 3 to 1.0 s. The digit 1 ends at 2.5 s,
    // just when the countdown hides and "start" appears.
    std::vector<std::string> countdown = {"dot.png", "dot.png"};
    for (int digit = 3; digit >= 1; --digit)
        countdown.push_back(formatString("signal_%01d.png", digit));
    _signalCountdown->runAction(Sequence::create(
        {Animate::create(animationOfFrames(countdown, kSignalFrameSeconds)), Hide::create()}));
    _roadLayer->addChild(_signalCountdown);

    _signalStart = centredPicture("signal_start.png", roadWidth, kSignalTextY);
    _signalStart->setName("signalStart");
    _signalStart->setVisible(false);
    _signalStart->runAction(Sequence::create({DelayTime::create(2.5f), Show::create()}));
    _roadLayer->addChild(_signalStart);
}

void UI_PlayScreen::buildGaugeSweep() {
    _gaugeSweep = Sprite::createWithSpriteFrameName("speedgage_00.png");
    _gaugeSweep->setName("gaugeSweep");
    _gaugeSweep->setAnchorPoint({0, 0});
    _gaugeSweep->setPosition(kGaugeSweepAt.x * g_fExScale, kGaugeSweepAt.y * g_fExScale);
    Animation* sweep = animationOfFrames(UI_ControlPad::gaugeFrameNames(), kGaugeSweepFrameSeconds);
    // Eleven pictures at 1/22 s make a sweep of half a second; four sweeps after the one-second
    // delay end at 3.0 s.
    sweep->setLoops(kGaugeSweeps);
    _gaugeSweep->runAction(Sequence::create({DelayTime::create(1.0f), Animate::create(sweep)}));
    _controlPad->addChild(_gaugeSweep);
}

void UI_PlayScreen::selectorFinishedStartAnimation() {
    if (g_option && g_option->getSoundValue() < 2)
        stopBackgroundMusic();
    else
        playBackgroundMusic("bgm_game_0.mp3", true);

    for (Sprite** sprite : {&_signalLamp, &_signalReady, &_signalCountdown, &_signalStart, &_gaugeSweep})
        removeChildAndForget(*sprite);

    // Steering is ignored until this is 1.
    _started = 1;
    _controlPad->showSpeedAtlas();
    _controlPad->showDistanceAtlas();
    _controlPad->reflashSpeedGage();
    reflashSideLineSpeed();

    // Raises the speed at once, before the first traffic tick, because that tick takes the delay
    // to its successor from the current speed.
    selectorChangeSpeed();
    runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(kDistanceSeconds), CallFunc::create([this] { selectorCheckDistance(); })})));
    selectorCarCheckTime();
}

// Traffic ---------------------------------------------------------------------------------------------

bool UI_PlayScreen::getTickPhase() {
    return g_tickPhase;
}

// A car advances on every second tick, so at 100 km/h a tick of 0.3 s means one row per 0.6 s.
// Speeds outside the table use the default.
float UI_PlayScreen::getTickInterval(int speed) {
    switch (speed) {
    case 20:
        return 0.5f;
    case 40:
        return 0.45f;
    case 60:
        return 0.4f;
    case 80:
        return 0.35f;
    case 100:
        return 0.3f;
    case 120:
        return 0.25f;
    case 140:
        return 0.2f;
    case 160:
        return 0.18f;
    case 180:
        return 0.16f;
    case 200:
        return 0.14f;
    default:
        return 0.375f;
    }
}

bool UI_PlayScreen::isNoticeOnRoad() const {
    // Also true before the notice itself has been created: a pending notice and an empty road are
    // enough to lock the steering.
    return (_noticePending || _levelUpPending) && _cars.empty();
}

// One traffic tick. Ticks alternate between lane changes and moves, and a pending notice takes
// over as soon as the road is empty. Since nothing spawns while a notice is pending, the cars
// already there drain away and make room for it.
void UI_PlayScreen::selectorCarCheckTime() {
    // Returning without scheduling ends the chain; continueGame starts the next one.
    if (isRunOver())
        return;
    // Has to come before setNotice, which looks at the level-up flag to decide whether its own
    // notice may stay.
    if (!_levelUpPending)
        setNoticeLevelup();
    if (!_noticePending)
        setNotice();

    if (_levelUpPending && _cars.empty())
        runNoticeStep(true);
    else if (_noticePending && _cars.empty())
        runNoticeStep(false);
    else if (g_tickPhase)
        runLaneChangePass();
    else {
        runMovePass();
        // Spawning after the move pass lets a new car use a place in row 0 that was vacated in
        // this same tick.
        runSpawnStep();
    }

    g_tickPhase = !g_tickPhase;
    ++_trafficTicks;
    // Runs even on the tick that caused the crash. The call left waiting then finds the run over
    // and stops, or is cancelled by continueGame.
    scheduleOnce(getTickInterval(currentSpeed()), &UI_PlayScreen::selectorCarCheckTime, kTrafficTickTag);
}

float UI_PlayScreen::getChangeLaneProbability(const ObjCar& car) {
    // With a configured 10 percent and 20 km driven, an ordinary car gets 10 + 10 = 20 percent and
    // a crazy one 40. The cap is 70.
    float percent = (g_config ? g_config->getChangeLaneProbability() : 0) + currentDistance() * 0.5f;
    if (car.isCrazyCar())
        percent += 20;
    return std::min(percent, 70.0f);
}

void UI_PlayScreen::runLaneChangePass() {
    const bool laneChange = g_config && g_config->isLaneChange();
    // Newest first; the visit ends with the first car that changes lanes.
    for (auto it = _cars.rbegin(); it != _cars.rend(); ++it) {
        ObjCar* car = it->get();
        if (!laneChange && !car->isCrazyCar())
            continue;
        // Ordinary cars may change lanes in rows 0 and 1. Crazy cars in mode 2 may also do so in
        // row 2, one step before the player's row. A car in row 3 stays in its lane.
        const int rowLimit = car->isCrazyCar() && Option::currentMode() == 2 ? 3 : 2;
        const int row = car->getCurrentRow();
        if (row >= rowLimit)
            continue;
        if (!getProbabilityResult(getChangeLaneProbability(*car)))
            continue;
        const int lane = car->getCurrentCol();
        // From a side lane the only neighbour is the centre; from the centre a coin toss picks the
        // side. If the target cell is taken, the pass goes on to the next older car.
        const int target = lane == 1 ? (randEx(2) == 0 ? 0 : 2) : 1;
        if (isEmptPosition(target, row)) {
            car->setCarPosition(target, row);
            return;
        }
    }
}

void UI_PlayScreen::runMovePass() {
    std::vector<ObjCar*> leaving;
    // Newest first, each against the grid as the pass has left it so far. The visit works on a copy:
    // the crash may not end the pass.
    const std::vector<RefPtr<ObjCar>> cars = _cars;
    for (auto it = cars.rbegin(); it != cars.rend(); ++it) {
        ObjCar* car = it->get();
        const int lane = car->getCurrentCol();
        const int row = car->getCurrentRow();
        // A car stays in row 3 for a whole move interval, and the hit is tested only when it would
        // leave. Until then the player can still steer out of its lane.
        if (row < kRows - 1) {
            // Entering a row with at most one car leaves one of its three lanes free, so the
            // player has a way through. As newer cars are tried first, a car right behind an older
            // one waits: the older one moves later in the same pass, and the cell it leaves is
            // used on the next.
            if (isEmptPosition(lane, row + 1) && getCarCountInRow(row + 1) <= 1)
                car->setCarPosition(lane, row + 1);
        } else if (lane == _playerLane) {
            showGameOver(car);
        } else {
            leaving.push_back(car); // keeps its cell until the pass ends
        }
    }
    for (ObjCar* car : leaving)
        removeCar(car);
}

void UI_PlayScreen::removeCar(ObjCar* car) {
    const RefPtr<ObjCar> keep = car; // the cars may hold the last reference
    car->removeFromParentAndCleanup(true);
    _cars.erase(std::remove(_cars.begin(), _cars.end(), car), _cars.end());
    // Dropped together with the car, so that a later continue does not remove a car that is gone.
    if (car == _crashedCar)
        _crashedCar = nullptr;
}

float UI_PlayScreen::getAdventProbability() {
    float percent = 50;
    switch (currentSpeed()) {
    case 120:
    case 140:
    case 160:
        percent = 40;
        break;
    case 180:
    case 200:
        percent = 35;
        break;
    default:
        break;
    }
    const int mode = Option::currentMode();
    if (mode == 1)
        percent += 3;
    else if (mode == 2)
        percent += 10;
    // At 180 km/h in mode 2 after 10 km this gives 35 + 10 + 8 = 53 percent. Distance makes
    // traffic denser, up to 90, while higher speeds start from a lower base.
    percent += currentDistance() * 0.8f;
    return std::min(percent, 90.0f);
}

float UI_PlayScreen::getCrazyProbability() {
    float percent = 0;
    switch (Option::currentMode()) {
    case 0:
        percent = 2;
        break;
    case 1:
        percent = 4;
        break;
    case 2:
        percent = 8;
        break;
    default:
        break;
    }
    // In mode 1 after 10 km: 4 + 4 = 8 percent.
    percent += currentDistance() * 0.4f;
    return std::min(percent, 90.0f);
}

void UI_PlayScreen::runSpawnStep() {
    if (_noticePending || _levelUpPending)
        return;
    if (!getProbabilityResult(getAdventProbability()))
        return;
    const bool crazy = getProbabilityResult(getCrazyProbability());
    // With two cars in the far row the spawn is dropped, which keeps one lane open there as well.
    if (getCarCountInRow(0) < 2)
        adventCar(crazy);
}

void UI_PlayScreen::adventCar(bool crazy) {
    const int lane = randEx(kLanes);
    // A taken lane is not rolled again, so with a car already in row 0 fewer cars appear than the
    // spawn percentage alone suggests.
    if (!isEmptPositionWithAdd(lane))
        return;
    _cars.emplace_back(ObjCar::allocObject(lane, _roadLayer, _carType, crazy));
}

// Puts a car straight into a cell, without the occupancy and row-count checks of normal spawning;
// the caller has to pick a free cell.
ObjCar* UI_PlayScreen::addCarAt(int lane, int row, bool crazy) {
    ObjCar* car = ObjCar::allocObject(lane, _roadLayer, _carType, crazy);
    car->setCarPosition(lane, row);
    _cars.emplace_back(car);
    return car;
}

bool UI_PlayScreen::isEmptPosition(int lane, int row) const {
    return std::none_of(_cars.begin(), _cars.end(), [lane, row](const RefPtr<ObjCar>& car) {
        return car->getCurrentCol() == lane && car->getCurrentRow() == row;
    });
}

bool UI_PlayScreen::isEmptPositionWithAdd(int lane) const {
    return isEmptPosition(lane, 0);
}

int UI_PlayScreen::getCarCountInRow(int row) const {
    return static_cast<int>(std::count_if(_cars.begin(), _cars.end(), [row](const RefPtr<ObjCar>& car) {
        return car->getCurrentRow() == row;
    }));
}

void UI_PlayScreen::runNoticeStep(bool levelUp) {
    // The player is brought back to the centre lane. The road is placed from the lane number,
    // which undoes the shifts steering has added.
    _playerLane = kCentreLane;
    placeRoadLayer();
    // A notice steps on the move ticks only, so it shows in each row for two ticks, as a car would.
    if (g_tickPhase)
        return;
    ObjNotice* notice = levelUp ? _noticeLevelUp : _notice;
    // A notice takes five move ticks: the first creates it in row 0, three more bring it to row 3,
    // and the fifth removes it and clears its pending flag, which lets cars spawn again. If the
    // other kind is pending too, its turn comes next.
    if (!notice) {
        playEffect("fx_select_cursor.mp3", false);
        if (levelUp)
            _noticeLevelUp = ObjNoticeLevelUp::allocObject(kCentreLane, _roadLayer, "notice_levelup");
        else
            _notice = ObjNotice::allocObject(kCentreLane, _roadLayer, _noticeName);
    } else if (notice->getCurrentRow() + 1 < kRows) {
        playEffect("fx_select_cursor.mp3", false);
        notice->setNoticePosition(notice->getCurrentCol(), notice->getCurrentRow() + 1);
    } else {
        notice->removeFromParentAndCleanup(true);
        if (levelUp) {
            _noticeLevelUp = nullptr;
            _levelUpPending = false;
        } else {
            _notice = nullptr;
            _noticePending = false;
        }
    }
}

// Steering --------------------------------------------------------------------------------------------

void UI_PlayScreen::selectorLeftButton(Node* /*sender*/) {
    steer(-1);
}

void UI_PlayScreen::selectorRightButton(Node* /*sender*/) {
    steer(+1);
}

void UI_PlayScreen::steer(int laneStep) {
    const int lane = _playerLane + laneStep;
    // Refuses a step before the start, during a notice or beyond the outer lanes, leaving lane and
    // road unchanged so that the two stay in step.
    if (_started != 1 || isNoticeOnRoad() || lane < 0 || lane >= kLanes)
        return;
    _playerLane = lane;
    // The road slides the other way under the car, which stays put.
    _roadLayer->setPositionX(_roadLayer->getPositionX() -
                             static_cast<float>(laneStep) * kLaneStep * g_fExScale);
}

// Speed, distance and level-ups -----------------------------------------------------------------------

float UI_PlayScreen::getSpeedStepDelay(int speed) {
    switch (speed) {
    case 140:
        return 5.0f;
    case 160:
        return 7.5f;
    case 180:
        return 10.0f;
    default:
        return 2.5f;
    }
}

void UI_PlayScreen::selectorChangeSpeed() {
    if (isRunOver() || !g_config || g_config->getCurrentSpeed() >= kTopSpeed)
        return;
    // Read before the raise, so the wait belongs to the old speed: going from 140 to 160, the next
    // step comes 5 s later, and from 160 to 180 it comes after 7.5 s.
    const float delay = getSpeedStepDelay(currentSpeed());
    g_config->setCurrentSpeed(g_config->getCurrentSpeed() + 20);
    _controlPad->reflashSpeedGage();
    _controlPad->reflashSpeedAtlas();
    reflashSideLineSpeed();
    scheduleOnce(delay, &UI_PlayScreen::selectorChangeSpeed, kSpeedStepTag);
}

void UI_PlayScreen::selectorCheckDistance() {
    if (isRunOver() || !g_config)
        return;
    // km/h to m/s, then m to km, in single precision.
    g_config->setDistance(g_config->getDistance() + g_config->getCurrentSpeed() * 0.277778f / 1000);
    _controlPad->reflashDistanceAtlas(false);
    const int km = static_cast<int>(g_config->getDistance());
    // The check runs many times within one kilometre, so the last switching point is remembered:
    // at 5.0 km the look changes, at 5.1 it does not, and at 10.0 it changes again.
    if (km != _lineStyleKm && km % 5 == 0) {
        // Affects ordinary cars created from now on; those already on the road keep the design
        // they were built with.
        _carType = _carType == 0 ? 1 : 0;
        _lineStyle = (_lineStyle + 1) % UI_SideLine::kStyleCount;
        reflashSideLineSpeed();
        _lineStyleKm = km;
    }
}

void UI_PlayScreen::setNoticeLevelup() {
    if (!g_user)
        return;
    const float distance = currentDistance();
    // The highest reached threshold comes first, and a call grants at most one level-up.
    for (int i = kLevelThresholds - 1; i >= 0; --i) {
        if (distance < kKmPerThreshold * static_cast<float>(i + 1) || _levelShown[static_cast<size_t>(i)])
            continue;
        const int mode = Option::currentMode();
        const long level = g_user->getLevel(mode);
        // Threshold i asks for level i + 2, so a player already there gets no notice for it. The
        // level still rises by one only: at level 1, reaching the threshold with i = 2 leads to
        // level 2, not 4.
        if (level < i + 2) {
            _levelShown[static_cast<size_t>(i)] = true;
            _levelUpPending = true;
            g_user->setLevel(mode, level + 1);
            g_user->keepUntilSaved();
            _controlPad->reflashLevel();
            return;
        }
    }
}

void UI_PlayScreen::setNotice() {
    // Clearing is harmless to a waiting notice, because the traffic tick calls this only while no
    // distance notice is pending.
    _noticeName.clear();
    const float distance = currentDistance();
    for (int j = kNoticeThresholds - 1; j >= 0; --j) {
        if (distance < kKmPerThreshold * static_cast<float>(j + 1) || _noticeShown[static_cast<size_t>(j)])
            continue;
        // Marked when it is queued, not when it appears, so one that gives way to a level-up does
        // not return.
        _noticeShown[static_cast<size_t>(j)] = true;
        _noticeName = noticeStemOf(j);
        _noticePending = true;
        break;
    }
    // The level-up notice wins; the distance notice it displaces never shows.
    if (_levelUpPending)
        _noticePending = false;
}

// Roadside lines ---------------------------------------------------------------------------------------

void UI_PlayScreen::reflashSideLineSpeed() {
    // A rebuild in the style shown (the start, a speed step) holds on to its pictures through the purge
    // instead of decoding them again, which would stall that frame; a new style's pictures come only after
    // the old ones are dropped.
    RefPtr<RepeatForever> sameStyleLeft;
    RefPtr<RepeatForever> sameStyleRight;
    if (_shownLineStyle == _lineStyle) {
        sameStyleLeft = _leftLineAction;
        sameStyleRight = _rightLineAction;
    }
    // The old lines and their kept animations must go before the purge, or their textures would
    // still count as used and stay in memory.
    removeSideLines();
    TextureCache::getInstance()->removeUnusedTextures();
    const UI_SideLine::Pair lines = UI_SideLine::addTo(_roadLayer, getContentSize().height, _lineStyle,
                                                       g_config ? g_config->getCurrentSpeed() : 0);
    _leftLine = lines.left;
    _rightLine = lines.right;
    _leftLineAction = lines.leftAction;
    _rightLineAction = lines.rightAction;
    // Remembered for the next rebuild, which compares it with the wanted style to decide whether
    // to hold on to the pictures.
    _shownLineStyle = _lineStyle;
}

void UI_PlayScreen::removeSideLines() {
    removeChildAndForget(_leftLine);
    removeChildAndForget(_rightLine);
    // The kept animations hold the old pictures too.
    _leftLineAction = nullptr;
    _rightLineAction = nullptr;
}

void UI_PlayScreen::stopSideLines() {
    // Only the scrolling stops: the lines stay in view, and the kept references let runSideLines
    // start the same actions again.
    if (_leftLine && _leftLineAction)
        _leftLine->stopAction(_leftLineAction.get());
    if (_rightLine && _rightLineAction)
        _rightLine->stopAction(_rightLineAction.get());
}

void UI_PlayScreen::runSideLines() {
    // An action that still has a target is already running and must not be started twice.
    if (_leftLine && _leftLineAction && !_leftLineAction->getTarget())
        _leftLine->runAction(_leftLineAction.get());
    if (_rightLine && _rightLineAction && !_rightLineAction->getTarget())
        _rightLine->runAction(_rightLineAction.get());
}

bool UI_PlayScreen::areSideLinesRunning() const {
    return _leftLineAction && _leftLineAction->getTarget() == _leftLine && _rightLineAction &&
           _rightLineAction->getTarget() == _rightLine;
}

// Crash and continue ----------------------------------------------------------------------------------

void UI_PlayScreen::showGameOver(ObjCar* car) {
    _crashedCar = car;
    // The crash status makes the traffic, speed and distance handlers return early, which freezes
    // the run during the wait.
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_CRASH);
    stopBackgroundMusic();
    playEffect("fx_gameover.mp3", false);
    // Blinks without end; it stops when the car is removed by a continue or goes with the screen.
    car->runAction(RepeatForever::create(Blink::create(kCrashBlinkSeconds, kCrashBlinks)));
    stopSideLines();
    if (UI_Watch* watch = g_gameScene ? g_gameScene->getUiWatch() : nullptr)
        watch->showCreakScreen();
    scheduleOnce(kCrashWaitSeconds, &UI_PlayScreen::selectorGameOverWait);
}

void UI_PlayScreen::selectorGameOverWait() {
    // The item's count must exceed the continues used: with 2 allowed and 1 used the popup opens,
    // with 2 used the run ends. The status stays at crash while the popup is open, so the timers
    // remain idle.
    if (g_user && g_user->getUsedItemCount(1) != 0 &&
        g_user->getUsedItemContinueCount(1) > g_user->getContinueCount()) {
        if (g_gameScene)
            g_gameScene->showUseContinueItemPopup();
        return;
    }
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_GAME_OVER);
    UI_Watch* watch = g_gameScene ? g_gameScene->getUiWatch() : nullptr;
    if (watch) {
        watch->hideCreakScreen();
        watch->showRankingScreen(); // removes this screen
    }
    // The screen may already have been removed here, so this step uses the global user and none of
    // the screen's members.
    if (g_user)
        g_user->saveData(nullptr);
}

void UI_PlayScreen::continueGame() {
    // Takes the car out of the player's cell first; left there, it would crash again on the next
    // move pass.
    if (_crashedCar)
        removeCar(_crashedCar);
    Option::playScreenMusic("bgm_game_0.mp3", true);
    // Must be set before the chains restart, as both handlers give up while the run counts as
    // over.
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_PLAY);
    runSideLines();
    // A step of the old speed chain can still be waiting (up to 10 s at 180 km/h); left there it would
    // find the run going again and keep a second chain alive beside the new one.
    stopActionByTag(kSpeedStepTag);
    // A waiting traffic tick is cancelled for the same reason, or cars would move on two chains at
    // once.
    stopActionByTag(kTrafficTickTag);
    runAction(CallFunc::create([this] { selectorCarCheckTime(); }));
    // This also takes the next speed step right away: a crash at 100 km/h resumes at 120. The
    // distance check needs no restart, since its repeating action was not stopped.
    runAction(CallFunc::create([this] { selectorChangeSpeed(); }));
}

void UI_PlayScreen::onExit() {
    // Releases the references to cars and line animations when the screen leaves, so they do not
    // hold pictures until the screen itself is destroyed.
    _cars.clear();
    _noticeName.clear();
    _leftLineAction = nullptr;
    _rightLineAction = nullptr;
    UI_DialScreen::onExit();
}
