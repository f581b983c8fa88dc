/*
 * Builds two lists of names: sprite frames by bare file name, and files by path relative to the
 * root of the resource tree. Both start from names written out in full and then append numbered or
 * suffixed families from loops. The loop bounds are plain numbers, so a change in the artwork's
 * counts has to be repeated here.
 */
#include "RequiredNames.h"

#include <cstdio>

namespace assetgen {
namespace {

// Puts up to three integers into the pattern. The printf family ignores arguments that the pattern
// has no place for, which is why `b` and `c` can default to 0. Text beyond 95 characters would be
// cut off without notice, so patterns must stay short.
std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

std::vector<std::string> RequiredNames::frames() {
    std::vector<std::string> names = {
        "dot.png",
        "delete_car_line.png",
        "bar_division.png",
        "alam_item_noitem.png",
        "bg_normal.png",
        "bg_backlight.png",
        "interface.png",
        "player_car.png",
        "flash.png",
        "speed_max.png",
        "level_box.png",
        "ranking_easy.png",
        "ranking_normal.png",
        "ranking_hard.png",
        "signal_ready.png",
        "signal_start.png",
        "pressanykeystart.png",
        "option_sound_none.png",
        "option_cursor.png",
        "option_backlight_on.png",
        "option_backlight_off.png",
        "option_alwaysonlcd_on.png",
        "option_alwaysonlcd_off.png",
        "option_mode_easy.png",
        "option_mode_normal.png",
        "option_mode_hard.png",
        "option_exit_ok.png",
        "option_options.png",
        "ranking_txt.png",
        "ranking_kmh.png",
        "rate_ratethisapp.png",
        "rate_nothanks.png",
        "rate_subject.png",
        "num_time_am.png",
        "num_time_pm.png",
        "num_time_sec.png",
        "num_countdown_sec.png",
        "num_small_comma.png",
        "num_small_km.png",
        "alam_infinity.png",
        "alam_battery_full.png",
        "alam_battery_charging.png",
        "alam_life.png",
        "itemshop_tag_used.png",
        "itemshop_btn_left.png",
        "itemshop_btn_right.png",
        "itemshop_equipment_blackline.png",
        "itemshop_equipment_subject.png",
    };
    // Two by four by two gives 16 names, car_0_0_0.png to car_1_3_1.png.
    for (int t = 0; t < 2; ++t) {
        for (int r = 0; r < 4; ++r) {
            for (int f = 0; f < 2; ++f) {
                names.push_back(format("car_%d_%d_%d.png", t, r, f));
            }
        }
    }
    // One picture per road row for each notice: 5 stems by 4 rows make 20 names.
    for (const char* stem :
         {"notice_great", "notice_awesome", "notice_crazy", "notice_ohgod", "notice_levelup"}) {
        for (int r = 0; r < 4; ++r) {
            names.push_back(std::string(stem) + format("_%d.png", r));
        }
    }
    // Eleven gauge pictures, for zero to ten lit bars, padded to two digits: speedgage_00.png to
    // speedgage_10.png.
    for (int i = 0; i <= 10; ++i) {
        names.push_back(format("speedgage_%02d.png", i));
    }
    // The lamps have a picture 0, while the signals in the next loop begin at 1.
    for (int i = 0; i <= 3; ++i) {
        names.push_back(format("signal_lamp_%d.png", i));
    }
    for (int i = 1; i <= 3; ++i) {
        names.push_back(format("signal_%d.png", i));
    }
    // Two unrelated families share this loop because both run from 0 to 4; split it if one of them
    // changes. The sound levels are those that MenuArt::addOptionScreen draws.
    for (int i = 0; i <= 4; ++i) {
        names.push_back(format("loading_%d.png", i));
        names.push_back(format("option_sound_%d.png", i));
    }
    for (int i = 1; i <= 5; ++i) {
        names.push_back(format("ranking_%d.png", i));
    }
    for (int i = 0; i <= 9; ++i) {
        names.push_back(format("num_small_%d.png", i));
        names.push_back(format("num_time_%d.png", i));
        names.push_back(format("num_countdown_%d.png", i));
    }
    // Slots 00 to 14 must keep step with ItemArt::kSlotCount, which is 15; each slot has an icon
    // and a shop picture.
    for (int i = 0; i <= 14; ++i) {
        names.push_back(format("alam_item_%02d.png", i));
        names.push_back(format("itemshop_item_%02d.png", i));
    }
    for (const char* stem :
         {"notice_txt", "lowbattery_txt_lowbattery", "exitgame_txt_exitgame", "google_txt_login"}) {
        for (int i = 0; i <= 1; ++i) {
            names.push_back(std::string(stem) + format("_%d.png", i));
        }
    }
    // Each name yields three frames, one per suffix, so the 16 buttons make 48. The first seven
    // repeat the names in layout::kWatchButtons, and both lists have to change together.
    for (const char* button :
         {"watchbody_btn_left", "watchbody_btn_right", "watchbody_btn_smartwatch", "watchbody_btn_options",
          "watchbody_btn_itemshop", "watchbody_btn_gamecenter", "watchbody_btn_share", "btn_freelife",
          "itemshop_btn_buy", "itemshop_btn_use", "itemshop_btn_exit", "itemshop_btn_itemshop",
          "exitgame_btn_exit", "exitgame_btn_cancel", "exitgame_btn_rate", "exitgame_btn_yes"}) {
        for (const char* suffix : {".png", "_sel.png", "_dis.png"}) {
            names.push_back(std::string(button) + suffix);
        }
    }
    return names;
}

std::vector<std::string> RequiredNames::files() {
    std::vector<std::string> names = {
        "Splash/logo_tandora_color.png",
        "BigImage/BaseBG/bg_big.jpg",
        "BigImage/Watchface/broken.png",
        "BigImage/Title/logo_tandora_1color.png",
        "BigImage/Title/logo_rovix.png",
        "Fonts/AndroidClock.ttf",
        "Fonts/fallback.txt",
    };
    // Each sheet is a pair of property list and texture, numbered 00 to 08.
    for (int i = 0; i <= 8; ++i) {
        names.push_back(format("Textures/image_%02d.plist", i));
        names.push_back(format("Textures/image_%02d.png", i));
    }
    // Five skins of three parts make 15 pictures, from watchbody_00_left.png to
    // watchbody_04_right.png.
    for (int skin = 0; skin <= 4; ++skin) {
        for (const char* part : {"left", "middle", "right"}) {
            names.push_back(format("BigImage/BigImageWatchFace/watchbody_%02d_", skin) + part + ".png");
        }
    }
    // Eight styles of two frames, each a picture with its JSON index, make 32 files. The styles
    // are those of kStyles in RoadsideArt.cpp, and RoadsideArt::addLinePictures writes these very
    // names.
    for (int style = 0; style <= 7; ++style) {
        for (int frame = 0; frame <= 1; ++frame) {
            names.push_back(format("BigImage/Background/line_%d_%d.png", style, frame));
            names.push_back(format("BigImage/Background/line_%d_%d.json", style, frame));
        }
    }
    // These take the same three suffixes as the buttons in frames(), but are single files in the
    // tree instead of sheet frames.
    for (const char* banner : {"btn_promo_dialface", "btn_promo_lcdwrist"}) {
        for (const char* suffix : {".png", "_sel.png", "_dis.png"}) {
            names.push_back(std::string("BigImage/banner/") + banner + suffix);
        }
    }
    for (const char* sound : {"bgm_title.mp3", "bgm_game_0.mp3", "bgm_ranking.mp3", "fx_signal.mp3",
                              "fx_gameover.mp3", "fx_move_cursor.mp3", "fx_select_cursor.mp3"}) {
        names.push_back(std::string("Sound/") + sound);
    }
    return names;
}

} // namespace assetgen
