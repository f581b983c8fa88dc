#pragma once

#include "engine/View.h"

namespace rovix::desktop {

// Draws through another view but reports no input. The Director polls the view it draws on at every frame;
// the program gives it this one and reads the real view's input itself, so that full screen, minimising
// and the watch keys are handled before the game sees the rest.
class ViewWithoutInput : public engine::View {
public:
    // The view is not owned and must outlive this one.
    explicit ViewWithoutInput(engine::View& view) : _view(view) {}

    engine::Size getFrameSize() const override { return _view.getFrameSize(); }
    void setDesignResolutionSize(float width, float height) override;
    bool render(const engine::DrawList& list) override { return _view.render(list); }
    void invalidate() override { _view.invalidate(); }
    void pollEvents(std::vector<engine::InputEvent>& events) override {}
    bool saveScreenshot(const std::string& path) override { return _view.saveScreenshot(path); }
    void setTitle(const std::string& title) override { _view.setTitle(title); }

private:
    engine::View& _view;
};

} // namespace rovix::desktop
