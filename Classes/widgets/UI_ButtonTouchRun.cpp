/*
 * Turns picture names into ready buttons. The three factories differ only in how they form the
 * picture set, either names on a sprite sheet or a path prefix for loose image files; all then go
 * through build, which creates, initialises and autoreleases the button.
 */
#include "widgets/UI_ButtonTouchRun.h"

UI_ButtonTouchRun* UI_ButtonTouchRun::allocUI_ButtonWithImage(const char* name, NodeHandler handler,
                                                              const char* label) {
    return build(picturesOf(Source::SheetFrame, name ? name : ""), std::move(handler), label);
}

UI_ButtonTouchRun* UI_ButtonTouchRun::allocUI_ButtonWithImage(const char* normal, const char* selected,
                                                              const char* disabled, NodeHandler handler,
                                                              const char* label) {
    // Null names become empty strings here, because building a std::string from a null pointer is
    // undefined.
    Pictures pictures{Source::SheetFrame, normal ? normal : "", selected ? selected : "",
                      disabled ? disabled : ""};
    return build(pictures, std::move(handler), label);
}

UI_ButtonTouchRun* UI_ButtonTouchRun::allocUI_ButtonWithBigImage(const char* folder, const char* name,
                                                                 NodeHandler handler, const char* label) {
    // Folder "a" and name "b" give the prefix "a/b"; a null folder still leaves the slash, giving
    // "/b".
    const std::string prefix = std::string(folder ? folder : "") + "/" + (name ? name : "");
    return build(picturesOf(Source::ImageFile, prefix), std::move(handler), label);
}

UI_ButtonTouchRun* UI_ButtonTouchRun::build(const Pictures& pictures, NodeHandler handler,
                                            const char* label) {
    auto* button = new UI_ButtonTouchRun();
    button->initObject(pictures, std::move(handler), label, Style{true, 36, false});
    return engine::autoreleased(button);
}
