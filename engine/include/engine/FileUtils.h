#pragma once

#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// File access to the application's assets. Relative names are looked up under the resource root;
// absolute names are used as they are.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // An empty root means the current directory.
    void setResourceRoot(const std::string& directory);
    const std::string& getResourceRoot() const { return _resourceRoot; }

    // The absolute path of an existing regular file, or "" when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    static bool isAbsolutePath(const std::string& path);
    // "a/b/c.plist" → "a/b/"; "c.plist" → "".
    static std::string directoryOf(const std::string& path);

    // Whole-file reads. A missing or unreadable file gives an empty result and one log line.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // The top-level dictionary of a property list; empty (and one log line) when it cannot be read.
    ValueMap getValueMapFromFile(const std::string& name) const;

private:
    FileUtils() = default;
    bool readFile(const std::string& name, std::string& contents) const;

    std::string _resourceRoot;
};

} // namespace engine
