#pragma once

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The frames of the loaded sprite sheets, by frame name. A sheet is a property list of format 0, 1, 2 or
// 3 (trimmed and rotated frames, format-3 aliases). Its texture is the file that metadata →
// textureFileName names, beside the sheet; without that name it is the sheet's path with ".png".
// The cache retains the frames; each frame retains its texture.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Adds every frame of a sheet, replacing the frames this sheet added before. false and one log line
    // when the sheet cannot be read, has no frames or an unknown format. A missing texture is logged and
    // still adds the frames, which then draw as nothing. Frames whose rectangle cannot be read or lies
    // outside the texture are skipped, with one log line for the sheet.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Adds several sheets in the given order, as addSpriteFramesWithFile would one after another, but
    // decodes their textures side by side first. Tells for each sheet whether it could be read.
    std::vector<bool> addSpriteFramesWithFiles(const std::vector<std::string>& plists);
    // Removes the frames that this sheet added (known from when it was added, so the file need not
    // still be readable).
    void removeSpriteFramesFromFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // The frame names a loaded sheet added, aliases included.
    std::vector<std::string> getSpriteFrameNamesFromFile(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // nullptr when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    struct Sheet {
        std::string requestedName;
        std::vector<std::pair<std::string, const SpriteFrame*>> frames; // identity, not ownership
    };

    struct SheetFile;

    SpriteFrameCache() = default;
    static bool readSheetFile(const std::string& plist, SheetFile& file);
    void addSheet(const std::string& plist, const SheetFile& file);
    std::map<std::string, Sheet>::const_iterator findSheet(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, Sheet> _sheets; // by the sheet's full path
};

} // namespace engine
