#pragma once

#include <functional>

namespace engine {
class Node;
}

// What a button, a notice or a tap screen calls when it is pressed: it receives the pressed button, or the
// node the press acts on (may be null).
using NodeHandler = std::function<void(engine::Node* node)>;
