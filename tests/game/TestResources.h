#pragma once

#include "TestPaths.h"

#include "engine/sdl/OffscreenView.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rovix::test {

// A resource tree made by a test in a temporary folder: PNG pictures of chosen sizes and sprite sheets
// whose frames lie side by side on one texture. Tests of layout and behaviour use it so that they know the
// picture sizes and do not depend on the generated artwork. Removed with the object.
class TestResources {
public:
    struct Frame {
        std::string name;
        int width;
        int height;
    };

    TestResources() : _root(makeTempDir("rovix-resources")) {}
    ~TestResources() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    const std::string& root() const { return _root; }
    std::string path(const std::string& name) const { return _root + "/" + name; }

    // An opaque PNG of width × height pixels (the software renderer's cleared surface).
    void addPicture(const std::string& name, int width, int height) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        engine::OffscreenView(width, height).saveScreenshot(path(name));
    }

    // A sheet `plist` (a path under the root) with its texture beside it. With `textureName` the sheet's
    // metadata names the texture; without, the sheet has no metadata and the texture is the sheet's path
    // with ".png".
    void addSheet(const std::string& plist, const std::vector<Frame>& frames,
                  const std::string& textureName = "") const {
        int width = 1;
        int height = 1;
        std::string entries;
        for (const Frame& frame : frames) {
            entries += "<key>" + frame.name + "</key><dict>" + number("x", width - 1) + number("y", 0) +
                       number("width", frame.width) + number("height", frame.height) +
                       number("originalWidth", frame.width) + number("originalHeight", frame.height) +
                       "</dict>";
            width += frame.width;
            height = std::max(height, frame.height);
        }
        std::string metadata;
        if (!textureName.empty())
            metadata = "<key>metadata</key><dict>" + number("format", 0) +
                       "<key>textureFileName</key><string>" + textureName + "</string></dict>";
        std::filesystem::create_directories(std::filesystem::path(path(plist)).parent_path());
        std::ofstream(path(plist))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>frames</key><dict>" << entries << "</dict>" << metadata << "</dict></plist>\n";
        const std::string directory = std::filesystem::path(plist).parent_path().string();
        const std::string texture = textureName.empty()
                                        ? plist.substr(0, plist.rfind('.')) + ".png"
                                        : (directory.empty() ? textureName : directory + "/" + textureName);
        addPicture(texture, width, height);
    }

private:
    static std::string number(const char* key, int value) {
        return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
    }

    std::string _root;
};

} // namespace rovix::test
