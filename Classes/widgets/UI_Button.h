#pragma once

#include "widgets/NodeHandler.h"

#include "engine/Node.h"

#include <string>

namespace engine {
class Label;
class Menu;
class MenuItemSprite;
class Sprite;
} // namespace engine

// A button of three pictures (normal, pressed, disabled) that fires when the finger is lifted over it. It
// wraps one menu item in a one-item menu container, with an optional label over it and a highlight sprite
// that shows the pressed look when a popup plays a press by program (setSelected).
//
// The pictures of an image name "x" are "x.png", "x_sel.png" and "x_dis.png". The button's content size is
// the pressed picture's; a missing picture shows as nothing and the button is still built.
class UI_Button : public engine::Node {
public:
    // Frames of the loaded sprite sheets. `label`: null for no label, "" for an empty one.
    static UI_Button* allocUI_ButtonWithImage(const char* name, NodeHandler handler, const char* label);
    // Explicit frame names, such as "ok.png".
    static UI_Button* allocUI_ButtonWithImage(const char* normal, const char* selected, const char* disabled,
                                              NodeHandler handler, const char* label);
    // Image files "<folder>/<name>.png" and so on, for large pictures that are not in a sheet.
    static UI_Button* allocUI_ButtonWithBigImage(const char* folder, const char* name, NodeHandler handler,
                                                 const char* label);

    // A disabled container ignores touches; the pictures stay as they are.
    void setTouchEnabled(bool enabled);
    // true: hides the container (so touches pass it by) and shows the highlight; false undoes it.
    void setSelected(bool selected);
    // Shows the disabled picture and ignores touches, or the normal picture and accepts them again.
    void setDisable();
    void setEnable();

    engine::Menu* getMenu() const { return _menu; }
    engine::MenuItemSprite* getItem() const { return _item; }
    engine::Label* getLabel() const { return _label; }
    engine::Sprite* getHighlight() const { return _highlight; }

protected:
    // How the members of the family differ.
    struct Style {
        bool firesOnTouchDown = false; // ExMenu instead of the engine's menu
        float labelSize = 56;
        bool labelShadow = true;
    };
    enum class Source { SheetFrame, ImageFile };
    struct Pictures {
        Source source = Source::SheetFrame;
        std::string normal;
        std::string selected;
        std::string disabled;
    };

    UI_Button() = default;
    bool initObject(const Pictures& pictures, NodeHandler handler, const char* label, const Style& style);
    static Pictures picturesOf(Source source, const std::string& prefix);

private:
    static engine::Sprite* makeSprite(Source source, const std::string& name);
    void addLabel(const char* text, const Style& style);

    engine::Menu* _menu = nullptr; // children, owned by the scene graph
    engine::Label* _label = nullptr;
    engine::Sprite* _highlight = nullptr;
    engine::Sprite* _selectedImage = nullptr;
    engine::Sprite* _normalImage = nullptr;
    engine::Sprite* _disabledImage = nullptr;
    engine::MenuItemSprite* _item = nullptr;
};
