#pragma once

#include "engine/Node.h"

#include <optional>
#include <string>

// The busy indicator: shown while server requests run; it sets no popup status.
class Popup_Loading : public engine::Node {
public:
    static Popup_Loading* allocObject(const char* text);
    const std::optional<std::string>& getText() const { return _text; }

protected:
    void onExit() override;

private:
    Popup_Loading() = default;
    std::optional<std::string> _text;
};
