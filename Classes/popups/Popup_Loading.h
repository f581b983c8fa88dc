#pragma once

#include "engine/Node.h"

#include <optional>
#include <string>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class UI_TapScreen;

// The busy indicator: a spinner, with an optional text over it, shown while server requests run. It
// swallows every touch without darkening the watch, and sets no popup status.
class Popup_Loading : public engine::Node {
public:
    // `text` may be null.
    static Popup_Loading* allocObject(const char* text);
    const std::optional<std::string>& getText() const { return _text; }
    engine::Label* getTextLabel() const { return _textLabel; }
    engine::Sprite* getSpinner() const { return _spinner; }

protected:
    void onExit() override;

private:
    Popup_Loading() = default;
    void initObject(const char* text);

    UI_TapScreen* _tapScreen = nullptr; // children, owned by the scene graph
    std::optional<std::string> _text;
    engine::Label* _textLabel = nullptr;
    engine::Sprite* _spinner = nullptr;
};
