#pragma once

#include "Canvas.h"

#include <set>
#include <string>

namespace assetgen {

// The output folder laid out as the game loads it. Every write creates the folders it needs,
// throws GenError on failure and remembers the relative path it wrote.
class ResourceTree {
public:
    explicit ResourceTree(std::string root) : _root(std::move(root)) {}

    const std::string& root() const { return _root; }
    std::string fullPath(const std::string& relative) const { return _root + "/" + relative; }

    void writePng(const std::string& relative, const Canvas& picture);
    void writeJpeg(const std::string& relative, const Canvas& picture, int quality);
    void writeText(const std::string& relative, const std::string& text);
    void writeBytes(const std::string& relative, const std::string& bytes);
    void copyFile(const std::string& source, const std::string& relative);

    const std::set<std::string>& written() const { return _written; }
    bool has(const std::string& relative) const { return _written.count(relative) > 0; }

private:
    std::string prepare(const std::string& relative);

    std::string _root;
    std::set<std::string> _written;
};

// Reads a whole file; throws GenError naming the file when it cannot be read.
std::string readFile(const std::string& path);

} // namespace assetgen
