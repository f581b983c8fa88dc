#include "CommandLine.h"

#include <cstdlib>

namespace rovix::server {

namespace {

constexpr int kStandaloneWorkers = 128;
constexpr int kMaxWorkers = 1024;
// The game gives up on a request after 20 s: the server's deadline stays below it.
constexpr int kMaxDeadlineSeconds = 19;

bool parseNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

} // namespace

std::string CommandLine::usage() {
    return "usage: rovix-server [--host ADDRESS] [--port N] [--db FILE|URI] [--catalog FILE] [--threads N] "
           "[--deadline S] [--quiet]\n"
           "\n"
           "Serves the game's records, item catalog and leaderboards over HTTP.\n"
           "\n"
           "  --host ADDRESS  address to listen on (default 127.0.0.1: this machine only)\n"
           "  --port N        port to listen on, 0 for a free one (default 8080)\n"
           "  --db FILE|URI   SQLite file of the player records (default server.db here), or a PostgreSQL\n"
           "                  connection URI (postgresql://USER@HOST:PORT/DATABASE) shared by several "
           "servers\n"
           "  --catalog FILE  item catalog (default: the one installed with the server)\n"
           "  --threads N     connections served at once (default 128)\n"
           "  --deadline S    seconds within which every request is answered; a save not stored by then\n"
           "                  stores nothing and fails (default 10, at most 19)\n"
           "  --quiet         no line per request\n"
           "  --help          this text\n"
           "\n"
           "Once listening it prints \"listening on http://ADDRESS:PORT\" on standard output.\n";
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments, const std::string& defaultCatalog) {
    CommandLine line;
    line.options.catalogPath = defaultCatalog;
    line.options.workerThreads = kStandaloneWorkers;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& flag = arguments[i];
        if (flag == "--help" || flag == "-h") {
            line.help = true;
            continue;
        }
        if (flag == "--quiet") {
            line.options.logRequests = false;
            continue;
        }
        const bool takesValue = flag == "--host" || flag == "--port" || flag == "--db" ||
                                flag == "--catalog" || flag == "--threads" || flag == "--deadline";
        if (!takesValue) {
            line.error = "unknown flag " + flag;
            break;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            line.error = flag + " needs a value";
            break;
        }
        const std::string& value = arguments[++i];
        if (flag == "--host") {
            line.options.host = value;
        } else if (flag == "--db") {
            line.options.dbPath = value;
        } else if (flag == "--catalog") {
            line.options.catalogPath = value;
        } else if (flag == "--port" && !parseNumber(value, 0, 65535, line.options.port)) {
            line.error = "--port wants a number from 0 to 65535";
        } else if (flag == "--threads" && !parseNumber(value, 1, kMaxWorkers, line.options.workerThreads)) {
            line.error = "--threads wants a number from 1 to " + std::to_string(kMaxWorkers);
        } else if (flag == "--deadline") {
            int seconds = 0;
            if (parseNumber(value, 1, kMaxDeadlineSeconds, seconds))
                line.options.deadlineMilliseconds = seconds * 1000;
            else
                line.error =
                    "--deadline wants a number of seconds from 1 to " + std::to_string(kMaxDeadlineSeconds);
        }
    }
    return line;
}

} // namespace rovix::server
