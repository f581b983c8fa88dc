#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace rovix::test {

// What a finished run of the built `rovix` printed and returned.
struct RovixResult {
    int exitCode = -1; // -1 when it did not end by itself in time (it was killed)
    std::string out;
    std::string err;
};

// The built `rovix` program of this build tree.
std::string rovixBinary();

// Runs `rovix` with these arguments in `workingDir` (empty: the current one), with extra environment
// variables (an empty value removes the variable), and waits for it to end, at most `timeout`.
RovixResult runRovix(const std::vector<std::string>& arguments, const std::string& workingDir = "",
                     const std::map<std::string, std::string>& environment = {},
                     std::chrono::seconds timeout = std::chrono::seconds(120));

// The whole of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

} // namespace rovix::test
