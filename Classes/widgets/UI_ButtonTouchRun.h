#pragma once

#include "widgets/UI_Button.h"

// A button that fires the moment the finger touches it (the watch's steering buttons and the free-life
// button, where a press must act at once). Its container is an ExMenu; lifting the finger fires nothing.
// Its label is smaller and has no shadow.
class UI_ButtonTouchRun : public UI_Button {
public:
    static UI_ButtonTouchRun* allocUI_ButtonWithImage(const char* name, NodeHandler handler,
                                                      const char* label);
    static UI_ButtonTouchRun* allocUI_ButtonWithImage(const char* normal, const char* selected,
                                                      const char* disabled, NodeHandler handler,
                                                      const char* label);
    static UI_ButtonTouchRun* allocUI_ButtonWithBigImage(const char* folder, const char* name,
                                                         NodeHandler handler, const char* label);

private:
    UI_ButtonTouchRun() = default;
    static UI_ButtonTouchRun* build(const Pictures& pictures, NodeHandler handler, const char* label);
};
