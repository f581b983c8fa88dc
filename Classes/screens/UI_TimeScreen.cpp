#include "screens/UI_TimeScreen.h"

UI_TimeScreen* UI_TimeScreen::allocObject() {
    auto* screen = new UI_TimeScreen();
    screen->setContentSize({304, 81});
    return engine::autoreleased(screen);
}
