/*
 * Turns file names into full paths under a resource root and reads whole files into memory as
 * text, bytes or parsed dictionaries. The loaders all go through readFile(), which in turn asks
 * fullPathForFilename(); an empty path from there means that no regular file was found. Failures
 * are logged in readFile(), and the loaders then return an empty value, so a caller who must tell
 * a missing file from an empty one needs the result of readFile() or isFileExist(). The root set
 * by setResourceRoot() is shared by later lookups with relative names.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"
#include "engine/PropertyList.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
FileUtils* g_instance = nullptr;
}

FileUtils* FileUtils::getInstance() {
    if (!g_instance)
        g_instance = new FileUtils();
    return g_instance;
}

void FileUtils::destroyInstance() {
    // Pointers from earlier getInstance() calls dangle after this; the next call builds a fresh
    // object, without the root set on the old one.
    delete g_instance;
    g_instance = nullptr;
}

void FileUtils::setResourceRoot(const std::string& directory) {
    std::error_code error;
    const fs::path absolute = directory.empty() ? fs::path() : fs::absolute(directory, error);
    // If the path cannot be made absolute, the directory is kept as it was given.
    _resourceRoot = error ? directory : absolute.lexically_normal().string();
    // "/data/./res/" normalises to "/data/res/" and is stored as "/data/res".
    if (!_resourceRoot.empty() && _resourceRoot.back() == '/')
        _resourceRoot.pop_back();
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string FileUtils::directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash stays in the result, so a file name can be appended directly: "ui/a.png" gives
    // "ui/", and "a.png" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    fs::path path(name);
    if (!isAbsolutePath(name)) {
        std::error_code error;
        // With no root set, the working directory is asked for on each lookup, so a later change
        // of it takes effect.
        const fs::path root = _resourceRoot.empty() ? fs::current_path(error) : fs::path(_resourceRoot);
        if (error)
            return {};
        path = root / path;
    }
    std::error_code error;
    // Directories are refused as well as missing files.
    if (!fs::is_regular_file(path, error))
        return {};
    return path.lexically_normal().string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::readFile(const std::string& name, std::string& contents) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("file %s: not found", name.c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("file %s: cannot be opened", path.c_str());
        return false;
    }
    std::ostringstream buffer;
    // Inserting an empty file sets the failbit of buffer, not of in, so an empty file still counts
    // as read.
    buffer << in.rdbuf();
    if (in.bad()) {
        log("file %s: read error", path.c_str());
        return false;
    }
    // Assigned only on success; after a failure the caller's string is unchanged.
    contents = std::move(buffer).str();
    return true;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string contents;
    if (!readFile(name, contents))
        return {};
    return std::vector<uint8_t>(contents.begin(), contents.end());
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string contents;
    // The result can be ignored because contents stays empty when the read fails.
    readFile(name, contents);
    return contents;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::string contents;
    if (!readFile(name, contents))
        return {};
    return PropertyList::parseDictionary(contents.data(), contents.size(), fullPathForFilename(name));
}

} // namespace engine
