#pragma once

#include <string>

namespace rovix::test {

// The source tree, the generated resource tree and the shared corpus, as the test runner was told.
std::string sourceDir();
std::string resourceDir();
// Empty when the corpus folder is absent.
std::string corpusDir();
// A new empty directory under the system's temporary folder, removed by the caller (or left for inspection);
// throws std::runtime_error when none can be made.
std::string makeTempDir(const std::string& prefix);

// A new empty directory under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "rovix-test") : _path(makeTempDir(prefix)) {}
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // The path of `name` inside the directory.
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

} // namespace rovix::test
