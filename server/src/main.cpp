// rovix-server: the game server as a program of its own. Stops cleanly on SIGINT or SIGTERM.

#include "CommandLine.h"
#include "rovix/server/Server.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The catalog installed beside the program, else the copy in the build tree it was built in.
std::string defaultCatalog() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path installed =
            program.parent_path().parent_path() / "share" / "rovix" / "server" / "catalog.json";
        if (fs::is_regular_file(installed, error))
            return installed.string();
    }
    return ROVIX_BUILD_TREE_CATALOG;
}

} // namespace

int main(int argc, char** argv) {
    using rovix::server::CommandLine;
    const CommandLine line =
        CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), defaultCatalog());
    if (line.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "rovix-server: %s\n\n%s", line.error.c_str(), CommandLine::usage().c_str());
        return 2;
    }

    // Every thread started from here on leaves these signals to the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // libpq waits for an unreachable database host without end unless told otherwise; a request should fail
    // instead. A timeout the operator set in the environment (or in the URI) holds.
    setenv("PGCONNECT_TIMEOUT", "5", 0);

    rovix::server::Server server(line.options);
    if (!server.start())
        return 1; // the server has logged why
    std::printf("listening on http://%s:%d\n", line.options.host.c_str(), server.port());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
