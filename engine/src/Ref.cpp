#include "engine/Ref.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Releasing may autorelease new objects (destructors that build nothing should not, but be safe).
    while (!_objects.empty()) {
        std::vector<Ref*> objects;
        objects.swap(_objects);
        for (Ref* object : objects)
            object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
