#pragma once

#include <string>
#include <sys/types.h>

namespace rovix::desktop {

// Replaces a file's contents all at once: a temporary file in the same folder, fsync, rename over the old
// file, fsync of the folder. A crash leaves the old or the new file, never a torn one.
// False (and one log line naming the file and the reason) when it cannot be written.
bool writeFileAtomically(const std::string& path, const std::string& contents, mode_t mode = 0600);

} // namespace rovix::desktop
