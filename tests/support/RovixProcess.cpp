/*
 * Runs the built program as a child process and collects what it prints. start() makes two pipes,
 * forks and executes the binary; wait() drains both pipes until they close or the time is up,
 * reaps the child and returns its output and exit code. The process id carries the state: it is
 * positive from a successful start() until wait() has reaped the child, and then -1, so the same
 * object can start again.
 */
#include "RovixProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace rovix::test {

std::string rovixBinary() {
    return ROVIX_BINARY;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A zero timeout makes wait() find its deadline already past, so a child left behind is killed and
// reaped at once.
RovixProcess::~RovixProcess() {
    if (_pid > 0)
        wait(std::chrono::seconds(0));
}

bool RovixProcess::start(const std::vector<std::string>& arguments, const std::string& workingDir,
                         const std::map<std::string, std::string>& environment) {
    int out[2], err[2];
    if (_pid > 0 || pipe(out) != 0)
        return false;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    // Everything the child needs is made before the fork: after it, only calls that are safe there.
    std::vector<std::string> words = {rovixBinary()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv and envp hold pointers into words and variables, so those must stay unchanged until
    // execve.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // Inherited variables named in the map are left out here, so an override does not occur
        // twice: LANG=C replaces LANG, and an empty LANG just drops it.
        if (environment.count(entry.substr(0, entry.find('='))) == 0)
            variables.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        if (!value.empty())
            variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    _pid = fork();
    if (_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With a write end still open here, wait() would not see the end of the output even after the
    // child exits.
    close(out[1]);
    close(err[1]);
    if (_pid < 0) {
        close(out[0]);
        close(err[0]);
        return false;
    }
    _out = out[0];
    _err = err[0];
    return true;
}

void RovixProcess::interrupt() {
    if (_pid > 0)
        kill(_pid, SIGINT);
}

RovixResult RovixProcess::wait(std::chrono::seconds timeout) {
    RovixResult result;
    if (_pid <= 0)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Both pipes are read side by side: a child blocked on a full stderr pipe would never finish
    // its stdout.
    pollfd fds[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(_pid, SIGKILL);
            killed = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe drops out while the other is
                // still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal also gives -1. From the child branch of start(), 126 means the
    // working directory could not be entered and 127 that execve failed.
    result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    _pid = -1;
    _out = _err = -1;
    return result;
}

RovixResult runRovix(const std::vector<std::string>& arguments, const std::string& workingDir,
                     const std::map<std::string, std::string>& environment, std::chrono::seconds timeout) {
    RovixProcess process;
    if (!process.start(arguments, workingDir, environment))
        return {};
    return process.wait(timeout);
}

} // namespace rovix::test
