/*
 * Reads sprite sheets, property lists that describe pictures packed into a texture, and keeps
 * their frames by name. readSheetFile checks a file and works out its texture path, then addSheet
 * fetches the texture and makes the frames; this split lets several sheets request their textures
 * in one addImages call. _frames answers lookups by name, while _sheets, keyed by full path,
 * remembers which frames each sheet brought so they can be removed together. When two sheets
 * define the same name, the one added later holds it.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/TextureCache.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

SpriteFrameCache* g_instance = nullptr;

// Coordinates beyond this are nonsense in a sprite sheet; refusing them keeps later arithmetic sane.
constexpr float kMaxCoordinate = 1 << 20;

// Reads the numbers of "{{x, y}, {w, h}}", "{x, y}" or "{w, h}": exactly `count` of them, all finite.
bool readNumbers(const std::string& text, size_t count, float* out) {
    size_t found = 0;
    const char* p = text.c_str();
    while (*p) {
        const char c = *p;
        // Braces, commas and other characters are stepped over one by one; strtod is tried only
        // where a number can begin.
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            if (end != p) {
                // Testing `found` before the write keeps a surplus number from landing past the
                // end of `out`; a fifth number in a rectangle makes the whole text fail.
                if (found == count || !std::isfinite(value) || std::fabs(value) > kMaxCoordinate)
                    return false;
                out[found++] = static_cast<float>(value);
                p = end;
                continue;
            }
        }
        // Also reached after a lone sign or dot, from which strtod reads nothing; without this
        // step the loop would never end.
        ++p;
    }
    return found == count;
}

bool readRect(const Value& value, Rect& rect) {
    float n[4];
    if (!readNumbers(value.asString(), 4, n))
        return false;
    rect = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(const Value& value, float& first, float& second) {
    float n[2];
    if (!readNumbers(value.asString(), 2, n))
        return false;
    first = n[0];
    second = n[1];
    return true;
}

const Value& member(const ValueMap& map, const char* key) {
    // Static, so the reference returned for a missing key stays valid after the call.
    static const Value none;
    auto found = map.find(key);
    return found == map.end() ? none : found->second;
}

bool hasMember(const ValueMap& map, const char* key) {
    return map.find(key) != map.end();
}

// Unlike readNumbers, this replaces an unusable number with 0 and does not refuse it. A width or
// height that becomes 0 still makes readFrame reject the frame.
float finiteNumber(const Value& value) {
    const double number = value.asDouble();
    return std::isfinite(number) && std::fabs(number) <= kMaxCoordinate ? static_cast<float>(number) : 0.f;
}

// One sheet entry in a common form, whatever format it came from. rect carries the upright size
// even when the picture is stored turned, and each alias is a further name for the same frame.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Packers write the offset of a trimmed picture rounded to whole pixels, so a trimmed part whose size
// differs from the picture's by an odd number of pixels would land half a pixel off. sourceColorRect
// holds the exact place (top left, y down); when it agrees with the frame's size, the offset comes from it.
void offsetFromColorRect(const ValueMap& entry, FrameGeometry& frame) {
    Rect color;
    if (!hasMember(entry, "sourceColorRect") || !readRect(member(entry, "sourceColorRect"), color) ||
        color.size != frame.rect.size || frame.originalSize.width <= 0 || frame.originalSize.height <= 0)
        return;
    // The offset is the distance between the two centres, with y turned to point up. A part of 61
    // by 40 at (10, 5) in a picture of 100 by 80 gives x = 10 + 30.5 - 50 = -9.5 and y = 40 - (5 +
    // 20) = 15.
    frame.offset = Vec2(color.origin.x + color.size.width / 2 - frame.originalSize.width / 2,
                        frame.originalSize.height / 2 - (color.origin.y + color.size.height / 2));
}

// One frame's entry in the layout of its format; false when it cannot be read.
bool readFrame(const ValueMap& entry, int format, FrameGeometry& frame) {
    switch (format) {
    case 0:
        frame.rect = Rect(finiteNumber(member(entry, "x")), finiteNumber(member(entry, "y")),
                          finiteNumber(member(entry, "width")), finiteNumber(member(entry, "height")));
        frame.offset = Vec2(finiteNumber(member(entry, "offsetX")), finiteNumber(member(entry, "offsetY")));
        frame.originalSize = Size(std::fabs(finiteNumber(member(entry, "originalWidth"))),
                                  std::fabs(finiteNumber(member(entry, "originalHeight"))));
        break;
    case 1:
    case 2:
        if (!readRect(member(entry, "frame"), frame.rect))
            return false;
        // Only format 2 honours this key here; a format 1 entry stays upright even if it has one.
        frame.rotated = format == 2 && member(entry, "rotated").asBool();
        // A missing offset is accepted, but one that is present and unreadable rejects the frame.
        if (hasMember(entry, "offset") && !readPair(member(entry, "offset"), frame.offset.x, frame.offset.y))
            return false;
        if (hasMember(entry, "sourceSize") &&
            !readPair(member(entry, "sourceSize"), frame.originalSize.width, frame.originalSize.height))
            return false;
        // Has to come after the reads above, because it compares against the frame's size, needs
        // the original size and may replace the offset.
        offsetFromColorRect(entry, frame);
        break;
    case 3: {
        Rect textureRect;
        if (!readRect(member(entry, "textureRect"), textureRect))
            return false;
        frame.rect = textureRect;
        // When present, spriteSize replaces only the size; the origin still comes from
        // textureRect.
        if (hasMember(entry, "spriteSize") &&
            !readPair(member(entry, "spriteSize"), frame.rect.size.width, frame.rect.size.height))
            return false;
        frame.rotated = member(entry, "textureRotated").asBool();
        if (hasMember(entry, "spriteOffset") &&
            !readPair(member(entry, "spriteOffset"), frame.offset.x, frame.offset.y))
            return false;
        if (hasMember(entry, "spriteSourceSize") &&
            !readPair(member(entry, "spriteSourceSize"), frame.originalSize.width, frame.originalSize.height))
            return false;
        for (const Value& alias : member(entry, "aliases").asValueVector())
            if (alias.getType() == Value::Type::String && !alias.asString().empty())
                frame.aliases.push_back(alias.asString());
        break;
    }
    default:
        return false;
    }
    // Checked for all formats alike: an empty picture or one starting outside the texture is
    // refused.
    if (frame.rect.size.width <= 0 || frame.rect.size.height <= 0 || frame.rect.origin.x < 0 ||
        frame.rect.origin.y < 0)
        return false;
    frame.originalSize.width = std::fabs(frame.originalSize.width);
    frame.originalSize.height = std::fabs(frame.originalSize.height);
    // Without a usable original size the picture counts as untrimmed.
    if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0)
        frame.originalSize = frame.rect.size;
    return true;
}

bool fitsTexture(const FrameGeometry& frame, const Texture2D& texture) {
    // The sides are swapped for a turned picture: one of 30 by 50 at x = 100 needs a texture at
    // least 150 pixels wide.
    const float storedWidth = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float storedHeight = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    return frame.rect.origin.x + storedWidth <= static_cast<float>(texture.getPixelsWide()) &&
           frame.rect.origin.y + storedHeight <= static_cast<float>(texture.getPixelsHigh());
}

// A texture name must stay inside the sheet's folder: no absolute path, no "..".
bool isSafeRelativeName(const std::string& name) {
    if (FileUtils::isAbsolutePath(name))
        return false;
    size_t start = 0;
    // The name is checked one folder at a time, so "a/../b" is refused while "a..b" passes. The
    // bound includes size() because a name ending in a slash has an empty last part.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

std::string replaceExtensionWithPng(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "a.b/sheet" becomes "a.b/sheet.png" and
    // not "a.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance)
        g_instance = new SpriteFrameCache();
    return g_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    // Resetting the pointer lets the next getInstance build a new, empty cache; pointers to the
    // old one are no longer valid.
    g_instance = nullptr;
}

// A sheet read from its file, before its frames are made.
struct SpriteFrameCache::SheetFile {
    std::string path;
    ValueMap sheet;
    int format = 0;
    // Empty when the sheet names a texture outside its folder.
    std::string texturePath;
};

bool SpriteFrameCache::readSheetFile(const std::string& plist, SheetFile& file) {
    FileUtils* files = FileUtils::getInstance();
    file.path = files->fullPathForFilename(plist);
    if (file.path.empty()) {
        log("sprite sheet %s: not found", plist.c_str());
        return false;
    }
    const std::string text = files->getStringFromFile(file.path);
    if (!PropertyList::parse(text.data(), text.size(), file.path, file.sheet))
        return false;

    const ValueMap& metadata = member(file.sheet, "metadata").asValueMap();
    file.format = member(metadata, "format").asInt();
    if (file.format < 0 || file.format > 3) {
        log("sprite sheet %s: unknown format %d", file.path.c_str(), file.format);
        return false;
    }
    // The check is made before addSheet runs, so a sheet without frames cannot displace one
    // already loaded from the same path.
    if (member(file.sheet, "frames").getType() != Value::Type::Map) {
        log("sprite sheet %s: has no frames", file.path.c_str());
        return false;
    }
    const std::string textureName = member(metadata, "textureFileName").asString();
    if (textureName.empty())
        file.texturePath = replaceExtensionWithPng(file.path);
    else if (isSafeRelativeName(textureName))
        file.texturePath = FileUtils::directoryOf(file.path) + textureName;
    else
        log("sprite sheet %s: texture name \"%s\" leaves the sheet's folder; frames draw as nothing",
            file.path.c_str(), textureName.c_str());
    // A refused texture name still counts as success: the frames get their names and sizes but no
    // texture, and sprites using them add no draw command.
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    SheetFile file;
    if (!readSheetFile(plist, file))
        return false;
    addSheet(plist, file);
    return true;
}

// The result has one entry for each input, in the same order; a sheet that cannot be read does not
// stop the others.
std::vector<bool> SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists) {
    std::vector<SheetFile> files(plists.size());
    std::vector<bool> read(plists.size());
    std::vector<std::string> textures;
    for (size_t i = 0; i < plists.size(); ++i) {
        read[i] = readSheetFile(plists[i], files[i]);
        if (read[i] && !files[i].texturePath.empty())
            textures.push_back(files[i].texturePath);
    }
    // The textures are requested together, before addSheet asks for them one at a time.
    TextureCache::getInstance()->addImages(textures);
    for (size_t i = 0; i < plists.size(); ++i) {
        if (read[i])
            addSheet(plists[i], files[i]);
    }
    return read;
}

void SpriteFrameCache::addSheet(const std::string& plist, const SheetFile& file) {
    Texture2D* texture =
        file.texturePath.empty() ? nullptr : TextureCache::getInstance()->addImage(file.texturePath);

    // Loading a sheet again first drops its old frames, so names that are gone from the file do
    // not linger. This must precede taking `record`, since the removal erases the sheet's entry.
    removeSpriteFramesFromFile(file.path);
    Sheet& record = _sheets[file.path];
    record.requestedName = plist;

    size_t skipped = 0;
    std::string firstSkipped;
    for (const auto& [name, entryValue] : member(file.sheet, "frames").asValueMap()) {
        FrameGeometry geometry;
        const bool readable = entryValue.getType() == Value::Type::Map &&
                              readFrame(entryValue.asValueMap(), file.format, geometry);
        // Without a texture there is nothing to measure against, so only unreadable entries are
        // skipped.
        if (!readable || (texture && !fitsTexture(geometry, *texture))) {
            if (skipped++ == 0)
                firstSkipped = name;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, geometry.rect, geometry.rotated, geometry.offset,
                                                 geometry.originalSize);
        addSpriteFrame(frame, name);
        record.frames.emplace_back(name, frame);
        for (const std::string& alias : geometry.aliases) {
            // An alias shares the frame object but is recorded under its own name, so removing the
            // sheet takes it away too.
            addSpriteFrame(frame, alias);
            record.frames.emplace_back(alias, frame);
        }
    }
    if (skipped > 0)
        log("sprite sheet %s: %zu frame(s) skipped, unreadable or outside the texture (first: \"%s\")",
            file.path.c_str(), skipped, firstSkipped.c_str());
}

std::map<std::string, SpriteFrameCache::Sheet>::const_iterator
SpriteFrameCache::findSheet(const std::string& plist) const {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    // If the file cannot be found any more, the given text itself is tried as the key.
    auto found = _sheets.find(fullPath.empty() ? plist : fullPath);
    if (found != _sheets.end())
        return found;
    // Last resort: the sheet may have been loaded under this same name when it led to a different
    // path.
    for (auto it = _sheets.begin(); it != _sheets.end(); ++it)
        if (it->second.requestedName == plist)
            return it;
    return _sheets.end();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = findSheet(plist);
    if (sheet == _sheets.end())
        return;
    for (const auto& [name, frame] : sheet->second.frames) {
        auto found = _frames.find(name);
        // Another sheet may have redefined the name since; that frame is not ours to remove.
        if (found != _frames.end() && found->second.get() == frame)
            _frames.erase(found);
    }
    // The record goes last, because the loop above reads its list of frames.
    _sheets.erase(sheet);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return findSheet(plist) != _sheets.end();
}

// Lists what the sheet brought when loaded, aliases included, even if a name has since been
// removed or redefined.
std::vector<std::string> SpriteFrameCache::getSpriteFrameNamesFromFile(const std::string& plist) const {
    std::vector<std::string> names;
    auto sheet = findSheet(plist);
    if (sheet != _sheets.end())
        for (const auto& entry : sheet->second.frames)
            names.push_back(entry.first);
    return names;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    assert(frame && "addSpriteFrame needs a frame");
    if (frame)
        _frames[name] = frame;
}

// The cache keeps its own reference; a caller that needs the frame beyond its removal must hold
// one too.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    return found == _frames.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet's record is left alone, so the sheet still counts as loaded.
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Cleared along with the frames, or sheets would be reported as loaded with none of their
    // frames present.
    _sheets.clear();
}

} // namespace engine
