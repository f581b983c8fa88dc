#pragma once

#include "EngineFixture.h"
#include "TestResources.h"

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

namespace rovix::test {

// A running 1920 × 1080 scene with a sheet of button pictures of known sizes: "btn" (100 × 60, pressed and
// disabled alike) and "other" (80 × 40).
class WidgetFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resources.addSheet("widgets.plist",
                           {{"btn.png", 100, 60},
                            {"btn_sel.png", 100, 60},
                            {"btn_dis.png", 100, 60},
                            {"other.png", 80, 40},
                            {"other_sel.png", 80, 40},
                            {"other_dis.png", 80, 40}},
                           "widgets.png");
        engine::FileUtils::getInstance()->setResourceRoot(resources.root());
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("widgets.plist");
    }

    TestResources resources;
};

} // namespace rovix::test
