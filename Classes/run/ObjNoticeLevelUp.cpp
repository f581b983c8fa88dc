/*
 * Creates a level-up notice with the base class's own setup and autoreleases it.
 */
#include "run/ObjNoticeLevelUp.h"

ObjNoticeLevelUp* ObjNoticeLevelUp::allocObject(int lane, engine::Node* roadLayer, const std::string& name) {
    auto* notice = new ObjNoticeLevelUp();
    notice->initObject(lane, roadLayer, name);
    return engine::autoreleased(notice);
}
