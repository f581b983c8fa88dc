/*
 * Makes autoreleased scenes whose content size is the Director's window size at creation time.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    return autoreleased(scene);
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
