// The generated resource tree against the names and the fixed layout the game uses: every frame and
// file name, the sheets' property lists, and the sizes that make the dial, the watch body and the
// strip under the dial fit.
#include "RequiredNames.h"
#include "SheetIndex.h"
#include "StringsTable.h"
#include "TestPaths.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rovix::test {
namespace {

std::string fmt(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

class ResourceTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _root = new std::string(resourceDir());
        _sheets = new std::vector<Sheet>(readAllSheets(*_root));
        _index = new std::map<std::string, SheetFrame>(indexFrames(*_sheets));
    }
    static void TearDownTestSuite() {
        delete _index;
        delete _sheets;
        delete _root;
    }

    void SetUp() override {
        if (!std::filesystem::is_directory(*_root + "/Textures")) {
            GTEST_SKIP() << "no generated resource tree at " << *_root << " (build rovix_assets first)";
        }
    }

    static Rect frame(const std::string& name) {
        auto found = _index->find(name);
        EXPECT_NE(found, _index->end()) << "no frame " << name;
        return found == _index->end() ? Rect{} : found->second.rect;
    }
    static SurfacePtr file(const std::string& relative) {
        SurfacePtr picture = loadPicture(*_root + "/" + relative);
        EXPECT_TRUE(picture) << relative << ": " << IMG_GetError();
        return picture;
    }
    // The pixels of one frame, cut from its sheet's texture.
    static SurfacePtr framePixels(const std::string& name) {
        const SheetFrame& where = _index->at(name);
        SurfacePtr texture = loadPicture(*_root + "/Textures/" + where.sheet + ".png");
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, where.rect.w, where.rect.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect source{where.rect.x, where.rect.y, where.rect.w, where.rect.h};
        SDL_SetSurfaceBlendMode(texture.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(texture.get(), &source, out, nullptr);
        return SurfacePtr(out, &SDL_FreeSurface);
    }
    // Share of pixels whose alpha differs by more than a third between two same-sized pictures.
    // Largest difference of one colour channel between two pixels of a picture.
    static int channelStep(const SDL_Surface* picture, int x, int y, int ox, int oy) {
        auto pixel = [picture](int px, int py) {
            const auto* row = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch;
            return reinterpret_cast<const uint32_t*>(row)[px];
        };
        const uint32_t a = pixel(x, y), b = pixel(ox, oy);
        int step = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            step = std::max(step, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                           static_cast<int>((b >> shift) & 0xff)));
        return step;
    }
    static double differingShare(const SDL_Surface* a, const SDL_Surface* b) {
        int differing = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                differing += std::abs(alphaAt(a, x, y) - alphaAt(b, x, y)) > 85;
        return static_cast<double>(differing) / (a->w * a->h);
    }

    static std::string* _root;
    static std::vector<Sheet>* _sheets;
    static std::map<std::string, SheetFrame>* _index;
};

std::string* ResourceTreeTest::_root = nullptr;
std::vector<Sheet>* ResourceTreeTest::_sheets = nullptr;
std::map<std::string, SheetFrame>* ResourceTreeTest::_index = nullptr;

TEST_F(ResourceTreeTest, EverySheetIsAFormat2PlistWithPackedFramesInsideItsTexture) {
    for (const Sheet& sheet : *_sheets) {
        SCOPED_TRACE(sheet.name);
        EXPECT_TRUE(sheet.problems.empty()) << sheet.problems.front();
        EXPECT_EQ(sheet.format, 2);
        EXPECT_EQ(sheet.textureFileName, sheet.name + ".png");
        SurfacePtr texture = file("Textures/" + sheet.textureFileName);
        ASSERT_TRUE(texture);
        EXPECT_LE(std::max(texture->w, texture->h), 2048) << "larger than the texture size every GPU takes";
        std::vector<std::pair<std::string, Rect>> frames(sheet.frames.begin(), sheet.frames.end());
        for (size_t i = 0; i < frames.size(); ++i) {
            const Rect& r = frames[i].second;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= texture->w &&
                        r.y + r.h <= texture->h)
                << frames[i].first << " lies outside the texture";
            for (size_t j = i + 1; j < frames.size(); ++j) {
                const Rect& o = frames[j].second;
                const bool apart =
                    r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
                EXPECT_TRUE(apart) << frames[i].first << " overlaps " << frames[j].first;
            }
        }
    }
}

TEST_F(ResourceTreeTest, EveryFrameNameTheGameUsesIsOnExactlyOneSheet) {
    for (const std::string& name : assetgen::RequiredNames::frames()) {
        int sheetsWithIt = 0;
        for (const Sheet& sheet : *_sheets)
            sheetsWithIt += static_cast<int>(sheet.frames.count(name));
        EXPECT_EQ(sheetsWithIt, 1) << name;
    }
}

TEST_F(ResourceTreeTest, EveryFileTheGameLoadsExistsAndDecodes) {
    for (const std::string& name : assetgen::RequiredNames::files()) {
        SCOPED_TRACE(name);
        const std::string path = *_root + "/" + name;
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        // Pictures, sounds, fonts and sheets are never this small; the fallback font list may be.
        EXPECT_GT(std::filesystem::file_size(path),
                  std::filesystem::path(name).extension() == ".txt" ? 0u : 100u);
        if (name.find(".png") != std::string::npos || name.find(".jpg") != std::string::npos) {
            EXPECT_TRUE(file(name));
        }
    }
}

TEST_F(ResourceTreeTest, BackdropTilesAreTheTileSizeOfTheDialLayout) {
    for (const char* tile : {"bg_normal.png", "bg_backlight.png"}) {
        const Rect r = frame(tile);
        EXPECT_EQ(r.w, 200) << tile;
        EXPECT_EQ(r.h, 816) << tile;
    }
}

// Each row's four car frames share one size (an animated sprite takes the size of one of them), the
// cars grow towards the near row, and a row's car fits between its cell and the next row's cell.
TEST_F(ResourceTreeTest, CarsGrowRowByRowAndFitTheirCells) {
    const int cellY[4] = {164, 134, 98, 46};
    int previousWidth = 0;
    for (int row = 0; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const Rect first = frame(fmt("car_0_%d_0.png", row));
        for (const char* pattern : {"car_0_%d_1.png", "car_1_%d_0.png", "car_1_%d_1.png"}) {
            const Rect other = frame(fmt(pattern, row));
            EXPECT_EQ(other.w, first.w);
            EXPECT_EQ(other.h, first.h);
        }
        EXPECT_GT(first.w, previousWidth);
        previousWidth = first.w;
        const int top = row == 0 ? 191 * 4 : cellY[row - 1] * 4;
        EXPECT_LE(cellY[row] * 4 + first.h, top) << "the car runs into the row above";
    }
}

TEST_F(ResourceTreeTest, TheTwoCarDesignsAndTheTwoFramesOfACarDiffer) {
    for (int row = 0; row <= 3; ++row) {
        SCOPED_TRACE(row);
        SurfacePtr coupe = framePixels(fmt("car_0_%d_0.png", row));
        SurfacePtr van = framePixels(fmt("car_1_%d_0.png", row));
        SurfacePtr coupeNext = framePixels(fmt("car_0_%d_1.png", row));
        EXPECT_GT(differingShare(coupe.get(), van.get()), 0.15) << "the designs look alike";
        const double step = differingShare(coupe.get(), coupeNext.get());
        EXPECT_GT(step, 0.003) << "the two frames are the same picture";
        EXPECT_LT(step, 0.15) << "the two frames are different cars";
    }
}

TEST_F(ResourceTreeTest, NoticesGrowRowByRowAndStayOnTheDial) {
    for (const char* stem :
         {"notice_great", "notice_awesome", "notice_crazy", "notice_ohgod", "notice_levelup"}) {
        int previousWidth = 0;
        for (int row = 0; row <= 3; ++row) {
            const Rect r = frame(stem + fmt("_%d.png", row));
            EXPECT_GT(r.w, previousWidth) << stem << " row " << row;
            // Centred on x = 248 dial units of the road layer, which lies at -131 in the centre lane.
            EXPECT_LE(r.w / 2, (248 - 131) * 4) << stem << " runs off the dial's left edge";
            previousWidth = r.w;
        }
    }
}

TEST_F(ResourceTreeTest, RoadsideLinesHaveEightStylesWhoseTwoFramesDiffer) {
    std::vector<SurfacePtr> firstFrames;
    for (int style = 0; style <= 7; ++style) {
        SCOPED_TRACE(style);
        SurfacePtr a = file(fmt("BigImage/Background/line_%d_0.png", style));
        SurfacePtr b = file(fmt("BigImage/Background/line_%d_1.png", style));
        ASSERT_TRUE(a && b);
        // Anchored 440 px left of the road layer, each reaches the road's axis (501 x 4 / 2 px in).
        EXPECT_EQ(a->w, 440 + 1002);
        EXPECT_EQ(a->h, 764);
        EXPECT_EQ(b->w, a->w);
        EXPECT_GT(differingShare(a.get(), b.get()), 0.002) << "alternating the frames shows no motion";
        for (size_t other = 0; other < firstFrames.size(); ++other)
            EXPECT_GT(differingShare(a.get(), firstFrames[other].get()), 0.002) << "same as style " << other;
        firstFrames.push_back(std::move(a));
    }
}

// A still screen switches a segment off by showing the other frame's pixels of its parts. Doing that for
// every segment of a frame must leave exactly the pixels neither frame lights: the parts miss no pixel of
// their segments (rim and shadow included) and take in none that only the other frame darkens; and each
// segment's ink holds the pixels it darkens.
TEST_F(ResourceTreeTest, EachLineFramesSegmentIndexSwitchesOffExactlyWhatOnlyThatFrameLights) {
    for (int style = 0; style <= 7; ++style) {
        SurfacePtr frames[2] = {file(fmt("BigImage/Background/line_%d_0.png", style)),
                                file(fmt("BigImage/Background/line_%d_1.png", style))};
        ASSERT_TRUE(frames[0] && frames[1]);
        for (int frame = 0; frame < 2; ++frame) {
            const std::string name = fmt("BigImage/Background/line_%d_%d.json", style, frame);
            SCOPED_TRACE(name);
            std::ifstream in(*_root + "/" + name);
            std::stringstream text;
            text << in.rdbuf();
            const nlohmann::json index = nlohmann::json::parse(text.str(), nullptr, false);
            ASSERT_TRUE(index.is_object() && index["segments"].is_array());
            const SDL_Surface* here = frames[frame].get();
            const SDL_Surface* there = frames[1 - frame].get();
            EXPECT_EQ(index.value("width", 0), here->w);
            EXPECT_EQ(index.value("height", 0), here->h);
            EXPECT_GE(index["segments"].size(), 8u);

            std::vector<int> switched(static_cast<size_t>(here->w) * here->h);
            for (int y = 0; y < here->h; ++y)
                for (int x = 0; x < here->w; ++x)
                    switched[static_cast<size_t>(y) * here->w + x] = alphaAt(here, x, y);
            std::vector<std::array<int, 4>> boxes;
            std::vector<bool> inked(switched.size(), false);
            for (const nlohmann::json& segment : index["segments"]) {
                for (const nlohmann::json& entry : segment["ink"]) {
                    const auto ink = entry.get<std::array<int, 4>>();
                    for (int y = ink[1]; y < ink[1] + ink[3]; ++y)
                        for (int x = ink[0]; x < ink[0] + ink[2]; ++x)
                            inked[static_cast<size_t>(y) * here->w + x] = true;
                }
                const auto box = segment["box"].get<std::array<int, 4>>();
                for (const auto& other : boxes)
                    EXPECT_FALSE(box[0] < other[0] + other[2] && other[0] < box[0] + box[2] &&
                                 box[1] < other[1] + other[3] && other[1] < box[1] + box[3])
                        << "segments share pixels: one would go off by halves";
                boxes.push_back(box);
                for (const nlohmann::json& entry : segment["parts"]) {
                    const auto part = entry.get<std::array<int, 4>>();
                    ASSERT_TRUE(part[0] >= box[0] && part[1] >= box[1] &&
                                part[0] + part[2] <= box[0] + box[2] && part[1] + part[3] <= box[1] + box[3])
                        << "a part outside its segment's box";
                    for (int y = part[1]; y < part[1] + part[3]; ++y)
                        for (int x = part[0]; x < part[0] + part[2]; ++x)
                            switched[static_cast<size_t>(y) * here->w + x] = alphaAt(there, x, y);
                }
            }
            int uninked = 0;
            for (int y = 0; y < here->h; ++y)
                for (int x = 0; x < here->w; ++x)
                    uninked += alphaAt(here, x, y) > alphaAt(there, x, y) &&
                               !inked[static_cast<size_t>(y) * here->w + x];
            EXPECT_EQ(uninked, 0) << "pixels of a segment outside its ink";
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < here->h; ++y)
                for (int x = 0; x < here->w; ++x)
                    if (switched[static_cast<size_t>(y) * here->w + x] !=
                            std::min(alphaAt(here, x, y), alphaAt(there, x, y)) &&
                        wrong++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
        }
    }
}

// At 1920 x 1080 the body scale is 1080 / 1280; the middle picture then spans the dial's width and its
// transparent rows are exactly the rows of the dial.
TEST_F(ResourceTreeTest, WatchBodiesFrameTheDialAt1920x1080) {
    const double s = 1080.0 / 1280.0;
    for (int skin = 0; skin <= 4; ++skin) {
        SCOPED_TRACE(skin);
        const std::string base = fmt("BigImage/BigImageWatchFace/watchbody_%02d_", skin);
        SurfacePtr left = file(base + "left.png"), middle = file(base + "middle.png"),
                   right = file(base + "right.png");
        ASSERT_TRUE(left && middle && right);
        EXPECT_EQ(middle->w, 1);
        EXPECT_EQ(left->h, 1280);
        EXPECT_EQ(middle->h, 1280);
        EXPECT_EQ(right->h, 1280);
        const double middleWidth = 1920 - (left->w + right->w) * s;
        EXPECT_NEAR(middleWidth, 956 * s, 1.0);
        // Dial rows in picture units from the top: its top is 764/2 + 110 above the centre.
        const int windowTop = 640 - (382 + 110), windowBottom = 640 + (382 - 110);
        EXPECT_EQ(alphaAt(middle.get(), 0, windowTop - 1), 255);
        EXPECT_EQ(alphaAt(middle.get(), 0, windowTop), 0);
        EXPECT_EQ(alphaAt(middle.get(), 0, windowBottom - 1), 0);
        EXPECT_EQ(alphaAt(middle.get(), 0, windowBottom), 255);
        // The side pictures close the window at its left and right edges.
        EXPECT_EQ(alphaAt(left.get(), left->w - 1, (windowTop + windowBottom) / 2), 255);
        EXPECT_EQ(alphaAt(right.get(), 0, (windowTop + windowBottom) / 2), 255);
    }
}

// Every watch button, at its place in the game's layout, sits on the plain face plate of its side picture
// in every skin: under what the button draws and a margin around it the body is opaque and has no edge
// (no rim, no lettering, no frame of the dial window or of the strip's glass).
TEST_F(ResourceTreeTest, WatchButtonsSitOnThePlainFaceOfEverySkin) {
    constexpr int kMargin = 12;  // body units around the button that must stay plain as well
    constexpr int kMaxStep = 10; // largest change of a colour channel between neighbouring pixels
    const struct {
        const char* name;
        bool onRight;
        int x, y; // centre; from the bottom edge, and from the right edge (negative) on the right picture
    } buttons[] = {
        {"watchbody_btn_left", false, 172, 134},        {"watchbody_btn_right", true, -180, 134},
        {"watchbody_btn_smartwatch", false, 154, 1172}, {"watchbody_btn_options", true, -120, 820},
        {"watchbody_btn_itemshop", true, -120, 584},    {"watchbody_btn_gamecenter", false, 114, 820},
        {"watchbody_btn_share", false, 114, 590}};
    std::vector<SurfacePtr> lefts, rights;
    for (int skin = 0; skin <= 4; ++skin) {
        const std::string base = fmt("BigImage/BigImageWatchFace/watchbody_%02d_", skin);
        lefts.push_back(file(base + "left.png"));
        rights.push_back(file(base + "right.png"));
        ASSERT_TRUE(lefts.back() && rights.back());
    }
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        // What the button draws, widened by the margin: a mask over the frame grown by the margin on
        // every side, widened along the rows and then along the columns.
        SurfacePtr pixels = framePixels(std::string(button.name) + ".png");
        const int w = pixels->w + 2 * kMargin, h = pixels->h + 2 * kMargin;
        std::vector<char> drawn(static_cast<size_t>(w) * h, 0), rows(drawn.size(), 0),
            region(drawn.size(), 0);
        for (int y = 0; y < pixels->h; ++y)
            for (int x = 0; x < pixels->w; ++x)
                drawn[static_cast<size_t>(y + kMargin) * w + x + kMargin] = alphaAt(pixels.get(), x, y) != 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int d = -kMargin; d <= kMargin && !rows[static_cast<size_t>(y) * w + x]; ++d)
                    rows[static_cast<size_t>(y) * w + x] =
                        x + d >= 0 && x + d < w && drawn[static_cast<size_t>(y) * w + x + d];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int d = -kMargin; d <= kMargin && !region[static_cast<size_t>(y) * w + x]; ++d)
                    region[static_cast<size_t>(y) * w + x] =
                        y + d >= 0 && y + d < h && rows[static_cast<size_t>(y + d) * w + x];
        auto inRegion = [&](int x, int y) {
            return x < w && y < h && region[static_cast<size_t>(y) * w + x];
        };

        for (int skin = 0; skin <= 4; ++skin) {
            SCOPED_TRACE(fmt("skin %d", skin));
            const SDL_Surface* body = button.onRight ? rights[skin].get() : lefts[skin].get();
            // Body position of the region's top-left corner, in the body's rows from the top.
            const int cx = button.onRight ? body->w + button.x : button.x;
            const int x0 = cx - pixels->w / 2 - kMargin, y0 = body->h - button.y - pixels->h / 2 - kMargin;
            ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + w <= body->w && y0 + h <= body->h)
                << "reaches past the edge of its picture";
            int faults = 0;
            for (int y = 0; y < h && faults < 3; ++y)
                for (int x = 0; x < w && faults < 3; ++x) {
                    if (!inRegion(x, y))
                        continue;
                    if (alphaAt(body, x0 + x, y0 + y) != 255) {
                        ADD_FAILURE() << "body not opaque at (" << x0 + x << ", " << y0 + y << ")";
                        ++faults;
                    }
                    for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}})
                        if (inRegion(nx, ny) &&
                            channelStep(body, x0 + x, y0 + y, x0 + nx, y0 + ny) > kMaxStep) {
                            ADD_FAILURE() << "an edge of the body under the button at (" << x0 + x << ", "
                                          << y0 + y << ")";
                            ++faults;
                        }
                }
        }
    }
}

// Centred in the window, the crack overlay covers what shows of the dial (the gap between the side
// pictures, over the dial's rows) on a 16:9 and a 4:3 window, and ends where the body is opaque, which
// hides the rest of it.
TEST_F(ResourceTreeTest, CrackOverlayCentredInTheWindowCoversTheDialWindow) {
    SurfacePtr crack = file("BigImage/Watchface/broken.png");
    SurfacePtr side = file("BigImage/BigImageWatchFace/watchbody_00_left.png");
    SurfacePtr middle = file("BigImage/BigImageWatchFace/watchbody_00_middle.png");
    ASSERT_TRUE(crack && side && middle);
    const struct { double w, h, s; } windows[] = {{1920, 1080, 1080.0 / 1280.0}, {1920, 1440, 1.0}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.h);
        const double s = window.s;
        const double gapLeft = std::max((window.w - 956 * s) / 2, side->w * s);
        const double dialBottom = window.h / 2 - 382 * s + 110 * s;
        const double left = (window.w - crack->w) / 2.0, bottom = (window.h - crack->h) / 2.0;
        EXPECT_LE(left, gapLeft + 1);
        EXPECT_GE(left + crack->w, window.w - gapLeft - 1);
        EXPECT_LE(bottom, dialBottom);
        EXPECT_GE(bottom + crack->h, dialBottom + 764 * s);
        // Its top and bottom edges, in the middle picture's rows from the top.
        const int topRow = static_cast<int>(std::floor(640 - crack->h / (2 * s)));
        const int bottomRow = static_cast<int>(std::ceil(640 + crack->h / (2 * s)));
        ASSERT_GE(topRow, 0);
        ASSERT_LT(bottomRow, middle->h);
        EXPECT_EQ(alphaAt(middle.get(), 0, topRow), 255);
        EXPECT_EQ(alphaAt(middle.get(), 0, bottomRow), 255);
    }
}

// The strip under the dial is 1260 x 120 and is laid out left to right with the clock, a separator,
// the free-life button, the battery panel, a separator and three item slots.
TEST_F(ResourceTreeTest, StripUnderTheDialHoldsItsPictures) {
    const Rect separator = frame("bar_division.png"), slot = frame("alam_item_noitem.png");
    const Rect freeLife = frame("btn_freelife.png");
    double x = 304 + 40;
    x += separator.w + 40;
    EXPECT_LE(freeLife.w / 2.0, 80 - 24) << "the free-life button runs into the battery panel";
    x += 80 + 520;
    x += separator.w + 14;
    const double lastSlotRight = x + 2 * (slot.w + 6) + slot.w;
    EXPECT_LE(lastSlotRight, 1260);
    for (const Rect& r : {separator, slot, freeLife})
        EXPECT_LE(r.h, 120);
    for (int i = 0; i <= 14; ++i) {
        const Rect icon = frame(fmt("alam_item_%02d.png", i));
        EXPECT_EQ(icon.w, slot.w);
        EXPECT_EQ(icon.h, slot.h);
    }
}

TEST_F(ResourceTreeTest, ClockAndRechargeCountdownFitTheirPanels) {
    const Rect digit = frame("num_time_0.png"), colon = frame("num_time_sec.png");
    const Rect am = frame("num_time_am.png"), pm = frame("num_time_pm.png");
    EXPECT_LE(am.w + 6 + 4 * digit.w + colon.w, 304);
    EXPECT_LE(digit.h, 81);
    EXPECT_LE(am.h + pm.h, 81);
    // The blinking colon sits at x = 116 in the place of the hidden ':' glyph.
    EXPECT_LE(2 * digit.w, 116);
    EXPECT_LT(116, 2 * digit.w + colon.w);
    EXPECT_LE(6 + colon.h, digit.h);

    const Rect small = frame("num_countdown_0.png"), smallColon = frame("num_countdown_sec.png");
    EXPECT_LE(2 * small.w, 59);
    EXPECT_LT(59, 2 * small.w + smallColon.w);
    const Rect unlimited = frame("alam_infinity.png"), full = frame("alam_battery_full.png"),
               charging = frame("alam_battery_charging.png"), cell = frame("alam_life.png");
    const int statusRow = unlimited.w + 12 + full.w + 12 + charging.w + 22 + 4 * small.w + smallColon.w;
    EXPECT_LE(statusRow, 520);
    EXPECT_LE(std::max({unlimited.h, full.h, charging.h, 10 + small.h}), 46);
    EXPECT_LE(5 * (cell.w + 10), 520);
    EXPECT_LE(cell.h, 120 - 46);
}

// Read-outs of the control pad, dial units times 4, must not run into each other.
TEST_F(ResourceTreeTest, ControlPadReadoutsDoNotOverlap) {
    const Rect pad = frame("interface.png"), gauge = frame("speedgage_00.png"),
               digit = frame("num_small_0.png");
    const Rect comma = frame("num_small_comma.png"), km = frame("num_small_km.png");
    const Rect levelBox = frame("level_box.png"), modeBox = frame("ranking_normal.png"),
               max = frame("speed_max.png");
    EXPECT_LE(pad.w, 239 * 4);
    for (int i = 1; i <= 10; ++i) {
        const Rect step = frame(fmt("speedgage_%02d.png", i));
        EXPECT_EQ(step.w, gauge.w);
        EXPECT_EQ(step.h, gauge.h);
    }
    EXPECT_LE(10 * 4 + gauge.w, 92 * 4) << "the gauge runs into the level box";
    EXPECT_LE(7 * 4 + 2 * digit.w, levelBox.w) << "two level digits do not fit the box";
    EXPECT_LE(92 * 4 + levelBox.w, 120 * 4) << "the level box runs into the mode box";
    const int distanceWidth = 5 * digit.w + comma.w + km.w; // 123.45k
    EXPECT_LE(120 * 4 + modeBox.w, 198 * 4 - distanceWidth) << "the distance runs into the mode box";
    EXPECT_LE(100 * 4 + max.w, 154 * 4 - 3 * digit.w) << "the speed runs into the max sign";
    EXPECT_LE(26 * 4 + digit.h, pad.h);
}

TEST_F(ResourceTreeTest, OptionRowsStackBelowTheTitleAndBesideTheirBoxes) {
    double y = 74 * 4;
    double top = y;
    for (const char* row : {"option_mode_easy.png", "option_alwaysonlcd_on.png", "option_sound_0.png",
                            "option_backlight_on.png"}) {
        top = y + frame(row).h;
        y = top + 7 * 4;
    }
    EXPECT_LE(top, 160 * 4) << "the rows run into the title";
    EXPECT_LE(160 * 4 + frame("option_options.png").h, 191 * 4);
    for (const char* mode : {"option_mode_easy.png", "option_mode_normal.png", "option_mode_hard.png"})
        EXPECT_LE(frame(mode).w, 136 * 4) << mode << " runs under its level box";
    EXPECT_LE(25 * 4 + 136 * 4 + frame("level_box.png").w, 195 * 4) << "the level box runs under the cursor";
    EXPECT_LE(195 * 4 + frame("option_cursor.png").w, 239 * 4);
    EXPECT_LE(172 * 4 + frame("rate_nothanks.png").w, 300 * 4) << "the rate menu runs under its cursor";
}

TEST_F(ResourceTreeTest, RankingRowsFitTheirSpacingAndTheDial) {
    for (const char* item : {"ranking_1.png", "ranking_kmh.png", "ranking_easy.png", "num_small_0.png"})
        EXPECT_LE(frame(item).h, 18 * 4) << item;
    EXPECT_LE(194 * 4 + frame("ranking_normal.png").w, 239 * 4);
    EXPECT_LE(frame("ranking_txt.png").w, 176 * 4);
}

// The attract logos stand 80 and 74 dial units up, above the control pad strip, and must end below
// the dial's top; the blinking prompt sits in the strip at 94 units, right of the speed gauge.
TEST_F(ResourceTreeTest, TitlePicturesFitTheDial) {
    const Rect pad = frame("interface.png"), gauge = frame("speedgage_00.png"),
               prompt = frame("pressanykeystart.png");
    const struct {
        const char* file;
        int bottom;
    } logos[] = {{"BigImage/Title/logo_tandora_1color.png", 80 * 4},
                 {"BigImage/Title/logo_rovix.png", 74 * 4}};
    for (const auto& logo : logos) {
        SCOPED_TRACE(logo.file);
        SurfacePtr picture = file(logo.file);
        ASSERT_TRUE(picture);
        EXPECT_LE(picture->w, 239 * 4);
        EXPECT_LE(logo.bottom + picture->h, 191 * 4) << "runs off the dial's top";
        EXPECT_GE(logo.bottom, 4 * 4 + pad.h) << "stands on the control pad";
    }
    EXPECT_LE(10 * 4 + gauge.w, 94 * 4) << "the prompt covers the gauge";
    EXPECT_LE(94 * 4 + prompt.w, pad.w);
    EXPECT_LE(1 + prompt.h, pad.h);
}

// The tallest line a label of the given size can take: the label font or any fallback it may mix in.
int tallestLabelLine(const std::string& root, int size) {
    EXPECT_EQ(TTF_Init(), 0) << TTF_GetError();
    std::vector<std::string> fonts = {root + "/Fonts/AndroidClock.ttf"};
    std::istringstream list(readBytes(root + "/Fonts/fallback.txt"));
    for (std::string name; std::getline(list, name);)
        fonts.push_back(root + "/Fonts/fallback/" + name);
    int tallest = 0;
    for (const std::string& path : fonts) {
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        EXPECT_TRUE(font) << path << ": " << TTF_GetError();
        if (font) {
            tallest =
                std::max({tallest, TTF_FontLineSkip(font), TTF_FontAscent(font) - TTF_FontDescent(font)});
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
    return tallest;
}

// Popup buttons stand 300 (exit), 320 (continue) and 400 (sign-in) units apart, and a shop card is
// 422 x 1010 with its picture standing on y = 688.
TEST_F(ResourceTreeTest, PopupAndShopPicturesFitTheirPlaces) {
    for (const char* button : {"exitgame_btn_exit.png", "exitgame_btn_cancel.png", "exitgame_btn_rate.png"})
        EXPECT_LE(frame(button).w, 300) << button;
    EXPECT_LE(frame("exitgame_btn_yes.png").w, 320);
    EXPECT_LE(frame("exitgame_btn_cancel.png").w, 320);
    // A title stands on its bottom edge, this far above the window's centre, and rises from there; on
    // a 1920 x 1080 window it has to end below the top. The notice and sign-in titles stand 60 above
    // their one-line text, which stands 100 above the centre; the notice is also the continue popup's.
    const int textLine = tallestLabelLine(*_root, 48);
    const struct {
        const char* stem;
        int baseline;
    } titles[] = {{"notice_txt", 100 + textLine + 60},
                  {"notice_txt", 240},
                  {"lowbattery_txt_lowbattery", 260},
                  {"exitgame_txt_exitgame", 200},
                  {"google_txt_login", 100 + textLine + 60}};
    for (const auto& title : titles) {
        const Rect first = frame(title.stem + std::string("_0.png"));
        const Rect second = frame(title.stem + std::string("_1.png"));
        EXPECT_EQ(first.w, second.w) << title.stem;
        EXPECT_EQ(first.h, second.h) << title.stem;
        EXPECT_LE(first.w, 1920) << title.stem;
        EXPECT_LE(title.baseline + first.h, 1080 / 2) << title.stem << " runs off the top";
    }
    // The exit title's bottom edge clears the buttons centred on the window's middle, and the
    // low-battery text, 40 under its title, clears the buttons centred 200 under the middle.
    EXPECT_LE(frame("exitgame_btn_exit.png").h / 2, 200);
    for (const char* button : {"itemshop_btn_itemshop.png", "exitgame_btn_cancel.png"})
        EXPECT_LE(-200 + frame(button).h / 2, 260 - 40 - textLine) << button;
    for (const char* button : {"itemshop_btn_buy.png", "itemshop_btn_use.png"})
        EXPECT_LE(frame(button).w, 422) << button;
    for (int slot = 0; slot <= 14; ++slot) {
        const Rect picture = frame(fmt("itemshop_item_%02d.png", slot));
        EXPECT_LE(picture.w, 422);
        EXPECT_LE(688 + picture.h, 1010);
    }
    EXPECT_EQ(frame("itemshop_equipment_blackline.png").w, 1) << "stretched over the window";
    EXPECT_EQ(frame("delete_car_line.png").w, 1) << "stretched over the window";
    EXPECT_LE(frame("itemshop_equipment_subject.png").h, frame("itemshop_equipment_blackline.png").h);
}

} // namespace
} // namespace rovix::test
