#pragma once

// The real rovix-server program, started as a child process and stopped by a signal.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace rovix::server::test {

class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { kill(SIGKILL); }

    // Starts the program with these arguments and waits for its "listening on" line; false if it exits or
    // stays silent. Its standard error goes to errorFile.
    bool start(const std::vector<std::string>& arguments, const std::string& errorFile) {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<std::string> argv{ROVIX_SERVER_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (auto& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        const int spawned =
            posix_spawn(&_pid, ROVIX_SERVER_PROGRAM, &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            _pid = -1;
            return false;
        }
        _output = out[0];
        return readPort();
    }

    int port() const { return _port; }

    // Sends the signal and reaps the process; its exit status (or 128 + the signal that ended it).
    int kill(int signal) {
        if (_pid <= 0)
            return -1;
        ::kill(_pid, signal);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        if (_output >= 0)
            close(_output);
        _output = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    bool readPort() {
        // Generous: a sanitizer build on a busy machine starts slowly.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd poller{_output, POLLIN, 0};
            if (poll(&poller, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t got = read(_output, buffer, sizeof buffer);
            if (got <= 0)
                return false; // the program ended without listening
            text.append(buffer, static_cast<std::size_t>(got));
            const std::size_t end = text.find('\n');
            if (end == std::string::npos)
                continue;
            const std::size_t colon = text.rfind(':', end);
            _port = colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
            return text.rfind("listening on http://", 0) == 0 && _port > 0;
        }
        return false;
    }

    pid_t _pid = -1;
    int _output = -1;
    int _port = 0;
};

} // namespace rovix::server::test
