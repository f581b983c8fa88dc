#include "screens/UI_BatteryScreen.h"

#include "engine/UserDefault.h"

UI_BatteryScreen* UI_BatteryScreen::allocObject() {
    auto* screen = new UI_BatteryScreen();
    screen->setContentSize({520, 120});
    return engine::autoreleased(screen);
}

int UI_BatteryScreen::getBatteryCount() const {
    return engine::UserDefault::getInstance()->getIntegerForKey("BATTERY_COUNT", kMaxBatteryCount);
}

void UI_BatteryScreen::setBatteryCount(int count) {
    engine::UserDefault::getInstance()->setIntegerForKey("BATTERY_COUNT", count);
}
