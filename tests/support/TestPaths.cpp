/*
 * Finds the folders tests read from, using environment variables with fallbacks relative to the
 * working directory, and makes and deletes temporary ones.
 */
#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace rovix::test {

namespace fs = std::filesystem;

static std::string env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable set to empty text counts as unset.
    return value && *value ? value : fallback;
}

std::string sourceDir() {
    return env("ROVIX_SOURCE_DIR", ".");
}

std::string resourceDir() {
    return env("ROVIX_RESOURCES", "resources");
}

std::string corpusDir() {
    const fs::path corpus = fs::path(sourceDir()) / ".." / "shared" / "corpus";
    return fs::is_directory(corpus) ? fs::canonical(corpus).string() : std::string();
}

std::string makeTempDir(const std::string& prefix) {
    // mkdtemp overwrites the six X's in this buffer, so the same string then holds the created
    // path.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    return pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

} // namespace rovix::test
