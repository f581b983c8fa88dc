/*
 * Implements menu entries that call a function when activated, with variants that show one of up
 * to three sprites for the normal, selected and disabled states. Menu drives them through
 * selected(), unselected() and activate(). Each of the sprite variant's state changes ends in
 * updateImagesVisibility(), which works out the visible image afresh from the current flags.
 */
#include "engine/MenuItem.h"

#include "engine/Sprite.h"

namespace engine {

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    item->initWithCallback(callback);
    return autoreleased(item);
}

bool MenuItem::initWithCallback(const Callback& callback) {
    setAnchorPoint({0.5f, 0.5f});
    _callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback)
        return;
    RefPtr<MenuItem> self = this; // the callback may remove this item
    // Calling a copy keeps the function and its captures alive even if the callback replaces or
    // destroys the item's own.
    Callback callback = _callback;
    callback(this);
}

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled,
                                       const Callback& callback) {
    auto* item = new MenuItemSprite();
    item->initWithSprites(normal, selected, disabled, callback);
    return autoreleased(item);
}

bool MenuItemSprite::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                     const Callback& callback) {
    initWithCallback(callback);
    // Any of the three may be null; only existing images become children, and these are kept alive
    // by the tree while the members are plain pointers.
    for (Sprite* sprite : {normal, selected, disabled}) {
        if (!sprite)
            continue;
        // Puts the images' bottom-left corners on the item's own, so switching between images of
        // equal size does not shift the picture.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        addChild(sprite);
    }
    _normal = normal;
    _selectedImage = selected;
    _disabled = disabled;
    // This is also the area that Menu tests for touches; the sizes of the other images do not
    // affect it.
    if (normal)
        setContentSize(normal->getContentSize());
    updateImagesVisibility();
    return true;
}

void MenuItemSprite::selected() {
    // The base class goes first because the images are chosen from the state it records.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Sprite* shown = _normal;
    // A missing image falls back to the normal one. A disabled item never shows the selected
    // image, even if it is still marked as selected.
    if (!isEnabled() && _disabled)
        shown = _disabled;
    else if (isEnabled() && isSelected() && _selectedImage)
        shown = _selectedImage;
    for (Sprite* sprite : {_normal, _selectedImage, _disabled})
        if (sprite)
            sprite->setVisible(sprite == shown);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    auto* item = new MenuItemImage();
    // An empty file name stands for no image, which initWithSprites() accepts as null.
    auto load = [](const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); };
    item->initWithSprites(load(normalImage), load(selectedImage), load(disabledImage), callback);
    return autoreleased(item);
}

} // namespace engine
