#pragma once

#include "run/ObjNotice.h"

// The level-up notice: the same walk down the road as a distance notice, kept apart so the play screen
// can hold one of each.
class ObjNoticeLevelUp : public ObjNotice {
public:
    static ObjNoticeLevelUp* allocObject(int lane, engine::Node* roadLayer, const std::string& name);

private:
    ObjNoticeLevelUp() = default;
};
