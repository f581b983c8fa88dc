/*
 * Builds a picture button out of engine nodes and switches its look and touch state. Each factory
 * turns its arguments into three picture names and a style, then passes them to initObject, which
 * creates the sprites, the menu item with its callback, the container, the highlight and the
 * optional label. The later setters only flip flags on those children, so they need a button that
 * initObject has already built.
 */
#include "widgets/UI_Button.h"

#include "Extensions/ExMenu.h"
#include "widgets/UI_Label.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace engine;

UI_Button* UI_Button::allocUI_ButtonWithImage(const char* name, NodeHandler handler, const char* label) {
    auto* button = new UI_Button();
    button->initObject(picturesOf(Source::SheetFrame, name ? name : ""), std::move(handler), label, Style{});
    return autoreleased(button);
}

UI_Button* UI_Button::allocUI_ButtonWithImage(const char* normal, const char* selected, const char* disabled,
                                              NodeHandler handler, const char* label) {
    Pictures pictures{Source::SheetFrame, normal ? normal : "", selected ? selected : "",
                      disabled ? disabled : ""};
    auto* button = new UI_Button();
    button->initObject(pictures, std::move(handler), label, Style{});
    return autoreleased(button);
}

UI_Button* UI_Button::allocUI_ButtonWithBigImage(const char* folder, const char* name, NodeHandler handler,
                                                 const char* label) {
    // Folder "big" and name "ok" give the prefix "big/ok", which picturesOf extends to
    // "big/ok.png", "big/ok_sel.png" and "big/ok_dis.png".
    const std::string prefix = std::string(folder ? folder : "") + "/" + (name ? name : "");
    auto* button = new UI_Button();
    button->initObject(picturesOf(Source::ImageFile, prefix), std::move(handler), label,
                       Style{false, 36, false});
    return autoreleased(button);
}

UI_Button::Pictures UI_Button::picturesOf(Source source, const std::string& prefix) {
    return {source, prefix + ".png", prefix + "_sel.png", prefix + "_dis.png"};
}

Sprite* UI_Button::makeSprite(Source source, const std::string& name) {
    return source == Source::SheetFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

bool UI_Button::initObject(const Pictures& pictures, NodeHandler handler, const char* label,
                           const Style& style) {
    _normalImage = makeSprite(pictures.source, pictures.normal);
    _selectedImage = makeSprite(pictures.source, pictures.selected);
    _disabledImage = makeSprite(pictures.source, pictures.disabled);
    // The button is the sender; it stays alive while its handler runs, even if the handler removes it.
    _item = MenuItemSprite::create(_normalImage, _selectedImage, _disabledImage, [this, handler](Ref*) {
        // Held only during the call. A RefPtr in the capture would close a cycle from button to
        // menu to item to callback, and the button would never be freed.
        RefPtr<UI_Button> self = this;
        if (handler)
            handler(this);
    });

    if (style.firesOnTouchDown)
        _menu = ExMenu::createWithItem(_item);
    else
        _menu = Menu::createWithItems({_item});
    const Size itemSize = _item->getContentSize();
    _menu->setContentSize(itemSize);
    _menu->setPosition(itemSize.width / 2, itemSize.height / 2);
    addChild(_menu);

    const Size size = _selectedImage->getContentSize();
    setContentSize(size);
    // A second sprite of the pressed picture, because _selectedImage belongs to the menu item and
    // disappears with the container when setSelected hides it.
    _highlight = makeSprite(pictures.source, pictures.selected);
    _highlight->setAnchorPoint({0.5f, 0.5f});
    _highlight->setPosition(size.width / 2, size.height / 2);
    _highlight->setVisible(false);
    addChild(_highlight);

    // Runs last: addLabel centres the text using the content size set above, and adding it after
    // the highlight keeps it drawn on top.
    if (label)
        addLabel(label, style);
    return true;
}

void UI_Button::addLabel(const char* text, const Style& style) {
    const Size size = getContentSize();
    _label = UI_Label::createDetail(text, style.labelSize, Size(0, 0), TextHAlignment::CENTER,
                                    TextVAlignment::CENTER);
    _label->setAnchorPoint({0.5f, 0.5f});
    _label->setPosition(size.width / 2, size.height / 2);
    if (style.labelShadow)
        _label->enableShadow(Color4B::BLACK, Size(2, -2));
    addChild(_label);
}

void UI_Button::setTouchEnabled(bool enabled) {
    _menu->setEnabled(enabled);
}

// The label is a child of the button, not of the container, so it stays visible in both states.
void UI_Button::setSelected(bool selected) {
    _menu->setVisible(!selected);
    _highlight->setVisible(selected);
}

// Acts on the item, while setTouchEnabled acts on the container. The two flags are independent, so
// undoing one leaves the other in force.
void UI_Button::setDisable() {
    _item->setEnabled(false);
}

void UI_Button::setEnable() {
    _item->setEnabled(true);
}
