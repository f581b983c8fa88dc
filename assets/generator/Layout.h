#pragma once

// Sizes and positions that the game's fixed layout gives the pictures, in design pixels.
// Inside the dial one dial unit is four design pixels (the game's layout scale).
namespace assetgen::layout {

constexpr int kScale = 4;
constexpr int kDialWidth = 239 * kScale;  // 956
constexpr int kDialHeight = 191 * kScale; // 764
constexpr int kRoadWidth = 501 * kScale;  // the road layer, 2004
constexpr double kRoadAxis = kRoadWidth / 2.0;

// Backdrop tiles.
constexpr int kTileWidth = 200;
constexpr int kTileHeight = 816;

// Road grid: bottom-left corner of each cell, dial units (rows 0 far .. 3 near, lanes 0..2).
constexpr int kCellY[4] = {164, 134, 98, 46};
constexpr int kCellX[4][3] = {{150, 231, 308}, {136, 226, 312}, {120, 219, 320}, {82, 202, 322}};

// A car picture of one row: the sprite's size and the box of the drawing inside it. The drawing is
// centred so that the centre lane's car sits on the road's axis, which lets the mirrored roadside
// pictures carry the ghosts of every cell.
struct RowBox {
    int spriteWidth;
    int spriteHeight;
    int artWidth;
    int artHeight;
    int artBottomMargin; // empty pixels under the drawing (row 3 leaves room for the player's car)
    double artCentreX() const;
};
constexpr RowBox kCarRows[4] = {
    {160, 80, 148, 76, 0},
    {200, 104, 188, 100, 0},
    {256, 136, 244, 132, 0},
    {392, 208, 380, 160, 48},
};
inline double RowBox::artCentreX() const {
    return artWidth / 2.0 + 4;
}

// Notices walk the same rows, centred on x = 248 dial units of the road layer.
constexpr int kNoticeWidth[4] = {360, 470, 590, 760};

// Roadside line pictures: anchored at their top-left corner 440 px left of the road layer, the right one
// mirrored; each reaches to the road's axis.
constexpr double kLineOffset = 110.0 * kScale;
constexpr int kLineWidth = static_cast<int>(kLineOffset + kRoadAxis); // 1442
constexpr int kLineHeight = kDialHeight;

// Control pad strip ("interface.png") and its read-outs, dial units times the scale.
constexpr int kPadWidth = 224 * kScale;
constexpr int kPadHeight = 52 * kScale;
// The player's car ("player_car.png") stands on the pad's open top, 40 dial units up, under row 3.
constexpr int kPlayerCarWidth = 392;
constexpr int kPlayerCarHeight = 64;

constexpr int kSmallDigitWidth = 20;
constexpr int kSmallDigitHeight = 36;

// The speed read-out: right-aligned at x = 616 of the strip, its digits (three at most, "200") from 104 px
// above the strip's bottom up to its top edge.
constexpr int kSpeedRight = 154 * kScale;
constexpr int kSpeedDigits = 3;
// The flash after a speed step ("flash.png"): its bottom-left corner 60 px right of the strip's left edge and
// 76 px above its bottom, in the gap between the gauge's legend and its short bars.
constexpr int kFlashY = 19 * kScale;
constexpr int kFlashWidth = 64;
constexpr int kFlashHeight = 28;

// Strip under the dial (design units, not scaled).
constexpr int kClockWidth = 304;
constexpr int kClockHeight = 81;
constexpr int kBatteryWidth = 520;
constexpr int kBatteryHeight = 120;
constexpr int kItemSlotSize = 80;

// Watch body pictures: 1280 px tall; left and right 660 px wide so that at 1920 x 1080 the middle
// part is as wide as the dial. The dial window spans these rows of the middle picture.
constexpr int kBodyHeight = 1280;
constexpr int kBodySideWidth = 660;
constexpr int kWindowTop = 148;
constexpr int kWindowBottom = 912;

// The metal rim is kept thin so that every watch button, at the place the game puts it, lies on the
// face plate inside it.
constexpr int kFaceInset = 28;
constexpr int kFaceRadius = 100;

// Watch buttons as the game places them on the side pictures: centre in the picture's own units, y from
// the bottom edge, x from the right edge (negative) on the right picture; and the size of the frame.
struct WatchButton {
    const char* name;
    bool onRight;
    int x, y;
    int width, height;
};
constexpr WatchButton kWatchButtons[] = {
    {"watchbody_btn_left", false, 172, 134, 170, 170},
    {"watchbody_btn_right", true, -180, 134, 170, 170},
    {"watchbody_btn_smartwatch", false, 154, 1172, 150, 110},
    {"watchbody_btn_options", true, -120, 820, 140, 140},
    {"watchbody_btn_itemshop", true, -120, 584, 140, 140},
    {"watchbody_btn_gamecenter", false, 114, 820, 140, 140},
    {"watchbody_btn_share", false, 114, 590, 140, 140},
};

} // namespace assetgen::layout
