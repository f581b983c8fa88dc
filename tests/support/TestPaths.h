#pragma once

#include <string>

namespace rovix::test {

// The source tree, the generated resource tree and the shared corpus, as the test runner was told.
std::string sourceDir();
std::string resourceDir();
// Empty when the corpus folder is absent.
std::string corpusDir();
// A new empty directory under the system's temporary folder, removed by the caller (or left for inspection).
std::string makeTempDir(const std::string& prefix);

} // namespace rovix::test
