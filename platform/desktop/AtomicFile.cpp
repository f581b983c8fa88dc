/*
 * Puts the new contents in a temporary file beside the target and renames it over the target only
 * once all bytes are written, synced and closed. A failure up to the rename is logged, the
 * temporary file is removed and the target stays as it was.
 */
#include "AtomicFile.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rovix::desktop {

namespace {

bool writeAll(int fd, const std::string& contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        // A write may take only part of the bytes: if 4 of 10 go out, the next call starts at
        // offset 4 with 6 left.
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// "a.json" gives ".", "/a.json" gives "/", and "/x/a.json" gives "/x".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, mode_t mode) {
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        engine::log("%s: cannot write: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = fchmod(fd, mode) == 0 && writeAll(fd, contents) && fsync(fd) == 0;
    // Kept now, because close() may overwrite errno.
    const int writeError = errno;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
        engine::log("%s: cannot write: %s", path.c_str(),
                    std::strerror(written && closed ? errno : writeError));
        unlink(temporary.c_str());
        return false;
    }
    // The rename has already happened, so trouble syncing the folder does not turn the result into
    // false.
    const int folder = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

} // namespace rovix::desktop
