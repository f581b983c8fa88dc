/*
 * Runs the program named by rovixBinary as a child process and captures its output and exit code.
 * In runRovix the child points its standard streams at two pipes and replaces itself with the
 * program, while the parent drains both pipes until they close or the deadline passes, then reaps
 * the child. readFile is independent of this and returns a file's bytes unchanged.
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

RovixResult runRovix(const std::vector<std::string>& arguments, const std::string& workingDir,
                     const std::map<std::string, std::string>& environment, std::chrono::seconds timeout) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
            _exit(126);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<std::string> words = {rovixBinary()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // These pointers refer to the buffers inside `words`, so `words` must stay unchanged until
        // execv.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; the caller then sees exit code 127.
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop could not
    // finish before the deadline.
    close(out[1]);
    close(err[1]);

    RovixResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool killed = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast truncates, so 0.9 ms left counts as 0 and ends the wait.
        if (left.count() <= 0) {
            kill(child, SIGKILL);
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
                // poll skips negative descriptors, so the other pipe keeps its index into `sinks`.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal also gives -1.
    result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace rovix::test
