#pragma once

#include "engine/Node.h"

namespace engine {

// The root of what the Director draws; its content size is the design size.
class Scene : public Node {
public:
    static Scene* create();

protected:
    Scene() = default;
    bool init() override;
};

} // namespace engine
