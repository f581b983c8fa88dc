#pragma once

#include <string>
#include <sys/types.h>

namespace engine {

// What writeFileAtomically does when the file's folder does not exist.
enum class MissingFolder { Fail, Make };

// Replaces a file's contents all at once: a temporary file beside the old one gets the contents and `mode`,
// is synced to disk and renamed over the old file, and the folder is synced too. A crash leaves the old or
// the new file, never a torn one; at worst a temporary file stays behind, which removeAtomicLeftovers
// clears. False, after one log line naming the file and the reason, when the file cannot be replaced (the
// old one is then untouched).
bool writeFileAtomically(const std::string& path, const std::string& contents, mode_t mode,
                         MissingFolder missingFolder);

// Removes the temporary files that a crash in the middle of writeFileAtomically(path) left beside `path`.
void removeAtomicLeftovers(const std::string& path);

} // namespace engine
