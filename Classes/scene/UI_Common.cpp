/*
 * Turns sheet names into paths under one folder and adds or removes their frames and textures in
 * the engine's shared caches. Loading and freeing build the path the same way, so a sheet's frames
 * are removed under the name they were added with. Freeing ends in freeTextureCache, which reads
 * the sheet file again to find out which texture belongs to it.
 */
#include "scene/UI_Common.h"

#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

std::string UI_Common::getFullpathTexturePlistName(const std::string& name) {
    return "Textures/" + name;
}

void UI_Common::loadPlist(const std::string& name, bool freeFirst) {
    if (freeFirst)
        freePlist(name);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(getFullpathTexturePlistName(name));
}

// With freeFirst, each sheet is freed while the paths are collected, so the old frames of the
// whole list are gone before the one batch call adds the new ones.
void UI_Common::loadPlists(const std::vector<std::string>& names, bool freeFirst) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        if (freeFirst)
            freePlist(name);
        paths.push_back(getFullpathTexturePlistName(name));
    }
    SpriteFrameCache::getInstance()->addSpriteFramesWithFiles(paths);
}

void UI_Common::freePlist(const std::string& name) {
    freeTextureCache(getFullpathTexturePlistName(name));
}

const std::vector<std::string>& UI_Common::getGameSheets() {
    static const std::vector<std::string> sheets = {"image_00.plist", "image_01.plist", "image_02.plist",
                                                    "image_03.plist", "image_04.plist", "image_05.plist",
                                                    "image_06.plist", "image_07.plist", "image_08.plist"};
    return sheets;
}

void UI_Common::loadGameSheets() {
    loadPlists(getGameSheets(), true);
}

void UI_Common::freeGameSheets() {
    for (const std::string& sheet : getGameSheets())
        freePlist(sheet);
}

void UI_Common::freeTextureCache(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    // The frames go first, so they are removed even when the sheet file can't be found, read or
    // parsed; the returns below then skip only the texture.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(path);
    if (fullPath.empty())
        return;
    const std::vector<uint8_t> bytes = files->getDataFromFile(fullPath);
    ValueMap sheet;
    if (bytes.empty() || !PropertyList::parse(bytes.data(), bytes.size(), fullPath, sheet))
        return;
    std::string textureName;
    auto metadata = sheet.find("metadata");
    if (metadata != sheet.end() && metadata->second.getType() == Value::Type::Map) {
        const ValueMap& meta = metadata->second.asValueMap();
        auto name = meta.find("textureFileName");
        if (name != meta.end())
            textureName = name->second.asString();
    }
    std::string texturePath;
    if (textureName.empty()) {
        // With no name in the metadata only the extension changes: a full path ending in
        // "image_00.plist" gives one ending in "image_00.png".
        const size_t dot = fullPath.rfind('.');
        texturePath = (dot == std::string::npos ? fullPath : fullPath.substr(0, dot)) + ".png";
    } else {
        // The sheet names its texture relative to its own folder, as the frame cache loaded it.
        texturePath = FileUtils::isAbsolutePath(textureName) ? textureName
                                                             : FileUtils::directoryOf(fullPath) + textureName;
    }
    TextureCache::getInstance()->removeTextureForKey(texturePath);
}
