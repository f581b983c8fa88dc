// Frames presented on an idle title, in a real window of 960 x 540 on a private X server: the game draws a
// frame only when its picture differs from the last one. Goal: at most 12 presented frames per 60.
//
// The built `rovix` runs a script: a state dump at 8 s and at 9 s of simulated time (the difference of their
// presented frames is the figure), then a screenshot of every frame from 9.5 s to 10.5 s, each a frame drawn
// in full beside the window (which keeps what it shows). Meanwhile the window's contents are read from the X
// server over and over: what the player sees. Every picture read must be one of the frames drawn in full, or
// skipping frames or redrawing only their changes changed what is seen.
//
//   rovix_bench_idle     prints the figure and the comparison; exits 1 when the goal is missed or a
//                        picture read from the window matches no frame
#include "PrivateXServer.h"
#include "RovixProcess.h"
#include "TestPaths.h"

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rovix::test::readFile;

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kFirstShotFrame = 570; // 9.5 s
constexpr int kShots = 60;
constexpr int kGoal = 12;

using Picture = std::vector<uint32_t>; // RGB, row after row

std::string shotName(int index) {
    return "shot-" + std::to_string(index) + ".png";
}

bool loadShot(const std::string& path, Picture& picture) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb || argb->w != kWidth || argb->h != kHeight) {
        SDL_FreeSurface(argb);
        return false;
    }
    picture.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < kWidth; ++x)
            picture[static_cast<size_t>(y) * kWidth + x] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(argb);
    return true;
}

// The window named "Rovix" on the display; 0 when there is none yet.
Window findWindow(Display* display, Window parent) {
    Window root = 0, parentOut = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == "Rovix")
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = findWindow(display, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

bool readWindow(Display* display, Window window, Picture& picture) {
    XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image)
        return false;
    picture.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture[static_cast<size_t>(y) * kWidth + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

} // namespace

int main() {
    rovix::test::PrivateXServer server;
    if (!server.start()) {
        std::fprintf(stderr, "idle title: no X server: %s\n", server.error().c_str());
        return 2;
    }
    const std::string dir = rovix::test::makeTempDir("rovix-bench-idle");
    {
        std::ofstream script(dir + "/idle.txt");
        script << "at 8 dump idle-start.json\nat 9 dump idle-end.json\n";
        for (int i = 0; i < kShots; ++i)
            script << "at " << static_cast<double>(kFirstShotFrame + i) / 60 << " shot " << shotName(i)
                   << "\n";
        script << "at 11 quit\n";
    }
    rovix::test::RovixProcess rovix;
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    if (!rovix.start({"--windowed", size, "--data-dir", "data", "--seed", "1", "--epoch", "1767258000",
                      "--script", "idle.txt"},
                     dir,
                     {{"SDL_RENDER_DRIVER", "software"},
                      {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                      {"SDL_AUDIODRIVER", "dummy"}})) {
        std::fprintf(stderr, "idle title: rovix did not start\n");
        return 2;
    }
    Display* display = XOpenDisplay(server.display().c_str());
    if (!display) {
        std::fprintf(stderr, "idle title: cannot open display %s\n", server.display().c_str());
        return 2;
    }
    // What the window shows while the frames drawn in full are taken, read until the last one is written.
    std::vector<Picture> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Window window = 0;
    while (!fs::exists(dir + "/" + shotName(kShots - 1)) && std::chrono::steady_clock::now() < deadline) {
        if (!window)
            window = findWindow(display, DefaultRootWindow(display));
        Picture picture;
        if (window && fs::exists(dir + "/" + shotName(0)) && readWindow(display, window, picture))
            seen.push_back(std::move(picture));
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    XCloseDisplay(display);
    const rovix::test::RovixResult result = rovix.wait(std::chrono::seconds(30));

    const nlohmann::json start = nlohmann::json::parse(readFile(dir + "/idle-start.json"), nullptr, false);
    const nlohmann::json end = nlohmann::json::parse(readFile(dir + "/idle-end.json"), nullptr, false);
    if (!start.is_object() || !end.is_object() || !start.contains("presentedFrames")) {
        std::fprintf(stderr, "idle title: no state dumps (exit %d)\n%s\n", result.exitCode,
                     result.err.c_str());
        return 2;
    }
    const long presented = end["presentedFrames"].get<long>() - start["presentedFrames"].get<long>();
    std::vector<Picture> drawn;
    for (int i = 0; i < kShots; ++i) {
        Picture picture;
        if (loadShot(dir + "/" + shotName(i), picture))
            drawn.push_back(std::move(picture));
    }
    int matched = 0;
    for (const Picture& picture : seen)
        for (const Picture& frame : drawn)
            if (picture == frame) {
                ++matched;
                break;
            }
    int distinct = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
        distinct += i == 0 || drawn[i] != drawn[i - 1];
    std::printf("idle title (uiStatus %d): %ld frames presented of 60 (goal <= %d)\n",
                end.value("uiStatus", -1), presented, kGoal);
    std::printf(
        "what the window showed: %d of %zu pictures read from the X server match one of %zu frames drawn "
        "in full (%d distinct)\n",
        matched, seen.size(), drawn.size(), distinct);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    const bool ok = presented <= kGoal && !seen.empty() && matched == static_cast<int>(seen.size()) &&
                    drawn.size() == static_cast<size_t>(kShots);
    return ok ? 0 : 1;
}
