#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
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

// A running `rovix`. Its output is collected while wait() runs; a child still running when the object goes
// away is killed.
class RovixProcess {
public:
    RovixProcess() = default;
    RovixProcess(const RovixProcess&) = delete;
    RovixProcess& operator=(const RovixProcess&) = delete;
    ~RovixProcess();

    // Starts `rovix` with these arguments in `workingDir` (empty: the current one), with extra environment
    // variables (an empty value removes the variable).
    bool start(const std::vector<std::string>& arguments, const std::string& workingDir = "",
               const std::map<std::string, std::string>& environment = {});
    // Asks the program to end as Ctrl+C does.
    void interrupt();
    // Waits for the program to end, at most `timeout`; after that it is killed.
    RovixResult wait(std::chrono::seconds timeout = std::chrono::seconds(120));
    // The running program's process id; -1 when none runs.
    pid_t pid() const { return _pid; }

private:
    pid_t _pid = -1;
    int _out = -1;
    int _err = -1;
};

// Runs `rovix` (as RovixProcess::start) and waits for it to end, at most `timeout`.
RovixResult runRovix(const std::vector<std::string>& arguments, const std::string& workingDir = "",
                     const std::map<std::string, std::string>& environment = {},
                     std::chrono::seconds timeout = std::chrono::seconds(120));

// The whole of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

} // namespace rovix::test
