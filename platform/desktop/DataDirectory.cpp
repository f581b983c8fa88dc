/*
 * Finds the folder for the game's files and makes it usable. defaultPath only works out a name
 * from the environment; ensure creates what is missing and then checks the result.
 */
#include "DataDirectory.h"

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovix::desktop {

std::string DataDirectory::defaultPath(const std::function<const char*(const char*)>& getenv) {
    const char* dataHome = getenv("XDG_DATA_HOME");
    // A relative path would depend on the working directory, so it is passed over like an unset
    // one.
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/rovix";
    std::string home;
    if (const char* fromEnvironment = getenv("HOME"); fromEnvironment && fromEnvironment[0] == '/')
        home = fromEnvironment;
    else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        home = entry->pw_dir;
    if (home.empty())
        return {};
    return home + "/.local/share/rovix";
}

bool DataDirectory::ensure(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no data directory (set HOME or XDG_DATA_HOME, or pass --data-dir)";
        return false;
    }
    // Each prefix that ends before a '/', then the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        // EEXIST is also reported for a plain file, so the stat below still has to confirm a
        // directory.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos)
            break;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + ": not a directory";
        return false;
    }
    // Creating files in a directory needs both write and search permission.
    if (access(path.c_str(), W_OK | X_OK) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace rovix::desktop
