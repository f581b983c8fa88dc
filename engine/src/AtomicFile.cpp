/*
 * Replaces a file in one step, so a reader finds either the old contents or the whole new ones.
 * The contents go to a temporary file beside the target, are synced to disk, and are then renamed
 * over it. A run that dies in between leaves the temporary file behind, which
 * removeAtomicLeftovers deletes.
 */
#include "engine/AtomicFile.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// "<file>.tmp-XXXXXX": nothing else in a folder uses these names.
constexpr char kTemporarySuffix[] = ".tmp-";

std::string folderOf(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// write may take just part of the data or be interrupted by a signal, so it is repeated from where
// it stopped until all is out.
bool writeAll(int fd, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count = ::write(fd, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool cannotWrite(const std::string& path, const std::string& reason) {
    log("%s: cannot write: %s", path.c_str(), reason.c_str());
    return false;
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                         MissingFolder missingFolder) {
    const std::string folder = folderOf(path);
    if (missingFolder == MissingFolder::Make) {
        std::error_code folderError;
        fs::create_directories(folder, folderError);
        if (folderError)
            return cannotWrite(path, "folder " + folder + ": " + folderError.message());
    }

    // It shares the target's folder because rename cannot move a file to another file system.
    // mkstemp replaces the X's in place.
    std::string temporary = path + kTemporarySuffix + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return cannotWrite(path, std::strerror(errno));
    // mkstemp creates the file for its owner alone, hence the fchmod. The fsync comes before the
    // rename, or a power cut could leave the new name on incomplete data.
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // Saved because close may overwrite errno. If writing succeeded, the failure came from close
    // or rename and errno is still theirs.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        return cannotWrite(path, std::strerror(error));
    }
    // The new file is in place; a folder that cannot be synced only risks it on a power cut.
    if (!syncFolder(folder))
        log("%s: written, but its folder could not be synced: %s", path.c_str(), std::strerror(errno));
    return true;
}

// Not to be called during a write to the same path, as it would delete that write's temporary file
// too.
void removeAtomicLeftovers(const std::string& path) {
    const std::string prefix = fs::path(path).filename().string() + kTemporarySuffix;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOf(path), error)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            fs::remove(entry.path(), error);
    }
}

} // namespace engine
