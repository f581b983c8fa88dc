#include "watch/UI_DialScreen.h"

#include "app/GameApp.h"
#include "screens/Option.h"

void UI_DialScreen::initDialScreen() {
    setContentSize({239 * g_fExScale, 191 * g_fExScale});
    setAnchorPoint({0, 0});
    setBackLightScreen(g_option && g_option->isOnBackLight());
}
