/*
 * Writes the generated files below one root folder and keeps the set of relative paths it has
 * handled. Each write passes through prepare, which makes the folder, records the name and returns
 * the full path to open. Text and copied files end up in writeBytes, while pictures are encoded by
 * Canvas. The recorded names are what has() answers from, so a file put there by other means stays
 * unknown to it.
 */
#include "ResourceTree.h"

#include "GenError.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw GenError("cannot read " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string ResourceTree::prepare(const std::string& relative) {
    const std::string path = fullPath(relative);
    std::error_code error;
    // Folders that already exist are no error, so repeated writes into one folder pass.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error) {
        throw GenError("cannot create the folder of " + path + ": " + error.message());
    }
    _written.insert(relative);
    return path;
}

void ResourceTree::writePng(const std::string& relative, const Canvas& picture) {
    if (!picture.writePng(prepare(relative))) {
        throw GenError("cannot write " + fullPath(relative));
    }
}

void ResourceTree::writeJpeg(const std::string& relative, const Canvas& picture, int quality) {
    if (!picture.writeJpeg(prepare(relative), quality)) {
        throw GenError("cannot write " + fullPath(relative));
    }
}

void ResourceTree::writeText(const std::string& relative, const std::string& text) {
    writeBytes(relative, text);
}

void ResourceTree::writeBytes(const std::string& relative, const std::string& bytes) {
    const std::string path = prepare(relative);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test covers a failed open as well, because a stream that did not open stays failed
    // through the write.
    if (!out) {
        throw GenError("cannot write " + path);
    }
}

void ResourceTree::copyFile(const std::string& source, const std::string& relative) {
    // The source is an ordinary path, not one below the root. It is read in full first, so an
    // unreadable source throws before the target is created or recorded.
    writeBytes(relative, readFile(source));
}

} // namespace assetgen
