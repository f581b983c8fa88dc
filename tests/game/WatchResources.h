/*
 * Writes the pictures and sprite sheets the watch needs into a TestResources tree, at sizes fixed
 * by the constants. addTo does all the writing: one sheet with the watch's own frames, small probe
 * sheets for the other numbers, then the separate picture files. The name helpers are public too,
 * so a test can build the same paths. The struct holds no state, and the files last as long as the
 * TestResources object.
 */
#pragma once

#include "TestResources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace rovix::test {

// Pictures of known sizes for everything the watch shows, in a resource tree of the test's own; the sizes
// differ from the generated artwork's so that layouts are computed from the pictures, not assumed.
struct WatchResources {
    // The two sides differ by 40 pixels, so a layout that mixes them up gives a visibly different
    // result.
    static constexpr int kLeftWidth = 600;
    static constexpr int kRightWidth = 640;
    static constexpr int kBodyHeight = 1280;
    static constexpr int kCrackSize = 800;
    static constexpr int kSlotSize = 90;
    static constexpr int kIconWidth = 70;
    static constexpr int kIconHeight = 84;
    static constexpr int kSeparatorWidth = 4;
    static constexpr int kButtonSize = 100;
    static constexpr int kSkinPictures = 5; // body pictures 00..04, one set per skin

    static void addTo(const TestResources& resources) {
        std::vector<TestResources::Frame> frames = {
            {"dot.png", 4, 4},
            {"bar_division.png", kSeparatorWidth, 80},
            {"alam_item_noitem.png", kSlotSize, kSlotSize},
        };
        for (int slot = 0; slot < 15; ++slot)
            frames.push_back({numbered("alam_item_%02d.png", slot), kIconWidth, kIconHeight});
        const char* buttons[] = {"btn_freelife",
                                 "watchbody_btn_left",
                                 "watchbody_btn_right",
                                 "watchbody_btn_smartwatch",
                                 "watchbody_btn_options",
                                 "watchbody_btn_itemshop",
                                 "watchbody_btn_gamecenter",
                                 "watchbody_btn_share"};
        for (const char* button : buttons)
            for (const char* suffix : {".png", "_sel.png", "_dis.png"})
                frames.push_back({std::string(button) + suffix, kButtonSize, kButtonSize});
        // The frames take 4 + 4 + 90 + 15 × 70 + 24 × 100 = 3548 pixels side by side; addSheet
        // starts its width at 1, so the texture is 3549 × 100.
        resources.addSheet("Textures/image_05.plist", frames, "image_05.png");
        // Number 5 is left out because writing it again would replace the sheet made above. Each
        // probe frame carries its sheet's number, so the frame names never collide.
        for (int sheet : {0, 1, 2, 3, 4, 6, 7, 8})
            resources.addSheet(numbered("Textures/image_%02d.plist", sheet),
                               {{numbered("probe_%02d.png", sheet), 2, 2}},
                               numbered("image_%02d.png", sheet));

        for (int skin = 0; skin < kSkinPictures; ++skin) {
            resources.addPicture(bodyPicture(skin, "left"), kLeftWidth, kBodyHeight);
            resources.addPicture(bodyPicture(skin, "middle"), 1, kBodyHeight);
            resources.addPicture(bodyPicture(skin, "right"), kRightWidth, kBodyHeight);
        }
        resources.addPicture("BigImage/Watchface/broken.png", kCrackSize, kCrackSize);
        resources.addPicture("Splash/logo_tandora_color.png", 200, 100);
    }

    // The path is relative to the resource root: number 3 with "left" gives
    // "BigImage/BigImageWatchFace/watchbody_03_left.png".
    static std::string bodyPicture(int number, const char* part) {
        return "BigImage/BigImageWatchFace/" + numbered("watchbody_%02d_", number) + part + ".png";
    }
    // The format must contain exactly one int conversion. Results longer than 63 characters are
    // cut, as the buffer also holds the terminator.
    static std::string numbered(const char* format, int number) {
        char text[64];
        std::snprintf(text, sizeof text, format, number);
        return text;
    }
};

} // namespace rovix::test
