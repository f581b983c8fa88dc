/*
 * Builds an ordered list of folders and returns the first that is a directory, as an absolute
 * path. Nothing inside it is looked at, so an earlier folder wins even when it is empty.
 */
#include "ResourceLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef ROVIX_BUILD_TREE_RESOURCES
#define ROVIX_BUILD_TREE_RESOURCES ""
#endif

namespace rovix::desktop {

namespace fs = std::filesystem;

std::vector<std::string> ResourceLocator::candidates(const std::string& executablePath) {
    std::vector<std::string> places;
    if (const char* fromEnvironment = std::getenv("ROVIX_RESOURCES"); fromEnvironment && *fromEnvironment)
        places.emplace_back(fromEnvironment);
    if (!executablePath.empty()) {
        const fs::path folder = fs::path(executablePath).parent_path();
        // For "/opt/bin/rovix" these are "/opt/bin/resources" and "/opt/share/rovix/resources".
        places.push_back((folder / "resources").string());
        places.push_back((folder.parent_path() / "share" / "rovix" / "resources").string());
    }
    if (*ROVIX_BUILD_TREE_RESOURCES)
        places.emplace_back(ROVIX_BUILD_TREE_RESOURCES);
    return places;
}

std::string ResourceLocator::find(const std::string& executablePath) {
    for (const std::string& place : candidates(executablePath)) {
        std::error_code error;
        // With an error code, a place that is missing or cannot be examined is skipped instead of
        // throwing.
        if (!fs::is_directory(place, error))
            continue;
        std::string root = fs::absolute(place, error).lexically_normal().string();
        // Callers append "/..." to the root, and lexically_normal() keeps a trailing slash. The
        // size test leaves "/" itself whole.
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        return root;
    }
    return {};
}

std::string ResourceLocator::executablePath() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

} // namespace rovix::desktop
