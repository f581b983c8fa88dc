/*
 * Publishes the one Application through a global pointer while it exists; getInstance returns null
 * before and after.
 */
#include "engine/Application.h"

#include <cassert>

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

Application::Application() {
    assert(!g_application && "one application at a time");
    g_application = this;
}

Application::~Application() {
    if (g_application == this)
        g_application = nullptr;
}

} // namespace engine
