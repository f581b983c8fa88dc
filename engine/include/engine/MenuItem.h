#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>

namespace engine {

class Sprite;

// An item of a Menu: a box that is selected while a touch is over it and activated when the menu says so.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback);

    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const Callback& callback) { _callback = callback; }
    // The item's box in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    bool initWithCallback(const Callback& callback);

private:
    Callback _callback;
    bool _enabled = true;
    bool _selected = false;
};

// An item shown by up to three sprites: normal, selected (while pressed) and disabled. The sprites are its
// children; its content size is the normal sprite's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Sprite* disabled,
                                  const Callback& callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Sprite* getNormalImage() const { return _normal; }
    Sprite* getSelectedImage() const { return _selectedImage; }
    Sprite* getDisabledImage() const { return _disabled; }

protected:
    MenuItemSprite() = default;
    bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, const Callback& callback);
    void updateImagesVisibility();

private:
    Sprite* _normal = nullptr; // children
    Sprite* _selectedImage = nullptr;
    Sprite* _disabled = nullptr;
};

// A MenuItemSprite made from image files (a name under the resource root); an empty name means no image.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Callback& callback);

private:
    MenuItemImage() = default;
};

} // namespace engine
