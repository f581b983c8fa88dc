/*
 * Recharges the play energy from the clock and draws it. Nothing counts down by itself:
 * getRemainTimeString works out count and remaining seconds from the stored start time, so time
 * spent with the app closed counts too. initObject does this once before it builds the rows, and
 * reflashTime repeats it every second, redraws and stores the result. The count, the start time
 * and the remaining seconds are shared by these steps and must move on together.
 */
#include "screens/UI_BatteryScreen.h"

#include "Lib/common/UtilFunc.h"
#include "data/InappInfo.h"
#include "data/User.h"
#include "widgets/BatteryTimeAtlas.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

using namespace engine;

namespace {

constexpr uint8_t kBright = 255;
constexpr uint8_t kDim = 102;
// The child of a cell that fills it as the unit charges.
const char* const kCellFillName = "progressTimer";

// Null for a cell not built yet or one without a fill, so callers have to check.
ProgressTimer* fillOf(const Sprite* cell) {
    return cell ? dynamic_cast<ProgressTimer*>(cell->getChildByName(kCellFillName)) : nullptr;
}

// A stored decimal; the fallback for a text that is not one.
long storedNumber(const char* key, long fallback) {
    const std::string text = UserDefault::getInstance()->getStringForKey(key);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    // strtol sets errno only on failure, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) {
        engine::log("battery: stored %s \"%s\" is not a number; read as %ld", key, text.c_str(), fallback);
        return fallback;
    }
    return value;
}

void storeNumber(const char* key, long value) {
    UserDefault::getInstance()->setStringForKey(key, formatString("%ld", value));
}

std::string minutesAndSeconds(long seconds) {
    // 125 s gives "02:05".
    return formatString("%02ld:%02ld", seconds / 60, seconds % 60);
}

} // namespace

UI_BatteryScreen* UI_BatteryScreen::allocObject() {
    auto* screen = new UI_BatteryScreen();
    screen->initObject();
    return autoreleased(screen);
}

long UI_BatteryScreen::getBatteryCount() {
    // Only the lower end is limited here; a stored 9 is cut to 5 by getRemainTimeString.
    _count = std::max(0L, storedNumber("BATTERY_COUNT", kMaxBatteryCount));
    return _count;
}

void UI_BatteryScreen::setBatteryCount(long count) {
    _count = count;
    storeNumber("BATTERY_COUNT", count);
}

long UI_BatteryScreen::getLastStartTimeNow() {
    _lastTime = storedNumber("LAST_START_TIME", 0);
    return _lastTime;
}

void UI_BatteryScreen::setLastStartTime(long seconds) {
    _lastTime = seconds;
    storeNumber("LAST_START_TIME", seconds);
}

std::string UI_BatteryScreen::getRemainTimeString(long* count) {
    const long now = getSystemTimeWithSec();
    if (*count >= kMaxBatteryCount) {
        _remaining = 0;
        *count = kMaxBatteryCount;
        // While the panel is full the start time follows the clock. Once the count drops below
        // five, charging therefore begins at about that moment; with an old start time the unit
        // would come back at once.
        _lastTime = now;
        return minutesAndSeconds(0);
    }
    if (_lastTime > now) {
        // The device clock went back (or the store was edited): charging from a time still to come would
        // lock the energy for as long. The unit charges from now; the tick stores the repaired time.
        engine::log("battery: stored LAST_START_TIME %ld is later than now (%ld); charging from now",
                    _lastTime, now);
        _lastTime = now;
    }
    const long elapsed = now - _lastTime;
    if (elapsed < kRechargeSeconds) {
        // The start time stays as it is, so elapsed grows from tick to tick. With a start at 880
        // and now at 1000, 120 s have passed, 180 remain and the text is "03:00".
        _remaining = kRechargeSeconds - elapsed;
        return minutesAndSeconds(_remaining);
    }
    // Whole periods only: the next unit charges a full period from now.
    _remaining = 0;
    *count = std::min(kMaxBatteryCount, *count + elapsed / kRechargeSeconds);
    // With one unit held and 650 s elapsed, 650 / 300 adds two units for a count of 3, and the odd
    // 50 s are dropped.
    _lastTime = now;
    return minutesAndSeconds(0);
}

void UI_BatteryScreen::initObject() {
    getBatteryCount();
    Sprite* container = Sprite::createWithSpriteFrameName("dot.png");
    container->setName("batteryPanel");
    container->setAnchorPoint({0, 0});
    container->setContentSize({520, 120});
    addChild(container);
    setContentSize(container->getContentSize());

    // A start time of 0 means that none was stored. Taken as a real time it would count as decades
    // of charging, so the panel simply starts full. The call also fills _lastTime, which the
    // recharge below reads.
    if (getLastStartTimeNow() > 0) {
        getBatteryCount();
    } else {
        _remaining = 0;
        _count = kMaxBatteryCount;
    }
    // Credits the units charged while the app was closed. It has to run before buildStatusRow,
    // which creates the countdown from this text.
    _countdownText = getRemainTimeString(&_count);
    buildStatusRow(container);
    reflashStatusIcon();
    // The refresh comes before the delay in the sequence, so the first pass does not wait a
    // second. The cells are built with empty fills and get their real ones from that pass.
    runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([this] { reflashTime(this); }), DelayTime::create(1.0f)})));
    buildCells(container);
}

void UI_BatteryScreen::buildStatusRow(Sprite* container) {
    Node* row = Node::create();
    row->setName("batteryStatusRow");
    row->setAnchorPoint({0, 0});
    float x = 0;
    struct Icon {
        // A reference to the member pointer, so the loop below fills _unlimitedIcon, _fullIcon and
        // _chargingIcon directly.
        Sprite*& field;
        const char* frame;
        float gapAfter;
    };
    const Icon icons[] = {{_unlimitedIcon, "alam_infinity.png", 12},
                          {_fullIcon, "alam_battery_full.png", 12},
                          {_chargingIcon, "alam_battery_charging.png", 22}};
    for (const Icon& icon : icons) {
        icon.field = Sprite::createWithSpriteFrameName(icon.frame);
        icon.field->setName(icon.frame);
        icon.field->setAnchorPoint({0, 0});
        icon.field->setPosition(x, 0);
        row->addChild(icon.field);
        x += icon.field->getContentSize().width + icon.gapAfter;
    }
    // The row is measured once, with this first text. Later texts keep the length of five
    // characters because the remaining time stays within 0 to 300 s.
    _countdown = BatteryTimeAtlas::allocObject(_countdownText);
    _countdown->setName("batteryCountdown");
    _countdown->setAnchorPoint({0, 0});
    _countdown->setPosition(x, 10);
    row->addChild(_countdown);
    x += _countdown->getContentSize().width;
    row->setContentSize({x, 46});
    // x is now the full width of the row, so this can only come after the last child. In the 520
    // by 120 panel a row 300 wide starts at x 110, and y is 120 - 46 = 74.
    row->setPosition((container->getContentSize().width - x) / 2, container->getContentSize().height - 46);
    container->addChild(row);
}

void UI_BatteryScreen::buildCells(Sprite* container) {
    Node* row = Node::create();
    row->setName("batteryCells");
    row->setAnchorPoint({0, 0});
    float x = 0;
    for (size_t i = 0; i < _cells.size(); ++i) {
        Sprite* cell = Sprite::createWithSpriteFrameName("alam_life.png");
        cell->setName("batteryCell" + std::to_string(i));
        cell->setAnchorPoint({0, 0});
        // The dim picture stays visible where the bright fill of the same picture does not cover
        // it yet.
        cell->setOpacity(kDim);
        cell->setPosition(x, 0);
        row->addChild(cell);
        ProgressTimer* fill = ProgressTimer::create(Sprite::createWithSpriteFrameName("alam_life.png"));
        fill->setAnchorPoint({0, 0});
        fill->setPosition(0, 0);
        fill->setType(ProgressTimer::Type::BAR);
        // With the midpoint at the left edge and a change rate in x only, the bar grows to the
        // right at full height.
        fill->setMidpoint({0, 0});
        fill->setBarChangeRate({1, 0});
        fill->setPercentage(0);
        cell->addChild(fill, 0, kCellFillName);
        _cells[i] = cell;
        x += cell->getContentSize().width + 10;
    }
    row->setContentSize({x, 45});
    row->setPosition((container->getContentSize().width - x) / 2, 0);
    container->addChild(row);
}

void UI_BatteryScreen::reflashTime(Node* sender) {
    // Recharges a copy, because the cells below are still to be drawn with the old count.
    long held = _count;
    _countdownText = getRemainTimeString(&held);
    if (_countdown)
        _countdown->setString(_countdownText);
    // When a unit has just been completed, _remaining is 0 and the cell at the old count is drawn
    // at 100 percent. The new count shows in the cells from the next tick on.
    reflashBatteryCount();
    _count = held;
    // Time and count are stored as a pair. A new count beside an old start time would credit the
    // same units again at the next launch.
    setLastStartTime(_lastTime);
    setBatteryCount(_count);
    reflashStatusIcon();
}

void UI_BatteryScreen::reflashBatteryCount() {
    for (size_t i = 0; i < _cells.size(); ++i) {
        ProgressTimer* fill = fillOf(_cells[i]);
        if (!fill)
            continue;
        const long cell = static_cast<long>(i);
        float percent = 0;
        // Cells below the count are full, the one at the count is charging and those above are
        // empty. With 180 s remaining the charging cell gets (300 - 180) / 300 * 100 = 40 percent.
        // At a count of 5 no cell is charging.
        if (cell < _count)
            percent = 100;
        else if (cell == _count)
            percent = static_cast<float>(kRechargeSeconds - _remaining) / kRechargeSeconds * 100;
        fill->setPercentage(percent);
    }
}

float UI_BatteryScreen::getCellFill(int cell) const {
    // at() throws for a cell outside 0..4; a negative number becomes a huge index and throws as
    // well.
    const ProgressTimer* fill = fillOf(_cells.at(static_cast<size_t>(cell)));
    return fill ? fill->getPercentage() : 0;
}

void UI_BatteryScreen::reflashStatusIcon() {
    // Independent of the other two icons, of which exactly one is bright. Without user data the
    // energy counts as limited.
    const bool unlimited = g_user && g_user->isUsedItemInfinity(ITEM_TYPE_BATTERY);
    if (_unlimitedIcon)
        _unlimitedIcon->setOpacity(unlimited ? kBright : kDim);
    if (_fullIcon)
        _fullIcon->setOpacity(_count >= kMaxBatteryCount ? kBright : kDim);
    if (_chargingIcon)
        _chargingIcon->setOpacity(_count < kMaxBatteryCount ? kBright : kDim);
}
