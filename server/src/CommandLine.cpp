/*
 * Turns the server's command-line arguments into server options, and holds the help text. One pass
 * over the arguments starts from the option defaults, lets each flag overwrite its own field, and
 * stops at the first mistake, which is left as a message in the result's error. Numbers and proxy
 * lists go through two strict helpers that accept a text whole or refuse it. Nothing is printed
 * and the process is not ended here: the caller has to look at the error and help members before
 * using the options.
 */
#include "CommandLine.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>

namespace rovix::server {

namespace {

// Takes the place of the 16 workers that ServerOptions defaults to. The help text repeats the
// number as a literal, so the two change together.
constexpr int kStandaloneWorkers = 128;
constexpr int kMaxWorkers = 1024;
// The game gives up on a request after 20 s: the server's deadline stays below it.
constexpr int kMaxDeadlineSeconds = 19;

// Multiplied by 1000 into an int of milliseconds, so the largest value gives 600000.
constexpr int kMaxClientTimeoutSeconds = 600;
constexpr int kMaxSignInRate = 1000000;
constexpr int kMaxTokenDays = 3650;

bool parseAddresses(const std::string& list, std::vector<std::string>& addresses) {
    std::size_t begin = 0;
    // The <= lets an empty last entry be seen: for "::1," the second round starts at begin 4,
    // equal to the size, reads an empty address and fails. An empty list fails the same way. After
    // a good last entry, begin is size + 1 and the loop ends.
    while (begin <= list.size()) {
        const std::size_t end = std::min(list.find(',', begin), list.size());
        const std::string address = list.substr(begin, end - begin);
        in6_addr v6{};
        in_addr v4{};
        if (inet_pton(AF_INET, address.c_str(), &v4) != 1 && inet_pton(AF_INET6, address.c_str(), &v6) != 1)
            return false;
        addresses.push_back(address);
        begin = end + 1;
    }
    return true;
}

// Takes plain digits only, with no sign, space or unit. The value is written before its range is
// checked, so 70000 for a port returns false but leaves 70000 in the caller's variable.
bool parseNumber(const std::string& text, int low, int high, int& value) {
    // Nine digits are at most 999999999, which fits an int, so atoi cannot overflow. A limit above
    // that could never be reached.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

} // namespace

// The defaults and limits in this text are typed by hand; a change to ServerOptions or to the
// constants above has to be repeated here.
std::string CommandLine::usage() {
    return "usage: rovix-server [--host ADDRESS] [--port N] [--db FILE|URI] [--catalog FILE] [--threads N] "
           "[--deadline S]\n"
           "                    [--header-timeout S] [--body-timeout S] [--sign-in-burst N] "
           "[--sign-ins-per-minute N]\n"
           "                    [--trusted-proxies LIST] [--token-days N] [--web DIR] [--quiet]\n"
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
           "  --header-timeout S\n"
           "                  seconds within which a request's whole head must arrive (default 5)\n"
           "  --body-timeout S\n"
           "                  seconds within which a request's whole body must follow its head (default 5)\n"
           "  --sign-in-burst N\n"
           "                  sign-ins a client address may make at once (default 10)\n"
           "  --sign-ins-per-minute N\n"
           "                  sign-ins a client address may make a minute past its burst (default 6); more\n"
           "                  are answered 429\n"
           "  --trusted-proxies LIST\n"
           "                  comma-separated addresses of reverse proxies whose X-Real-IP or "
           "X-Forwarded-For\n"
           "                  names the client, or \"none\" (default 127.0.0.1,::1)\n"
           "  --token-days N  days a sign-in's token is honoured (default 30); the game then signs in again\n"
           "  --web DIR       also serve the files of DIR under / (the game's web page, from scripts/web)\n"
           "  --quiet         no line per request\n"
           "  --help          this text\n"
           "\n"
           "Once listening it prints \"listening on http://ADDRESS:PORT\" on standard output.\n";
}

CommandLine CommandLine::parse(const std::vector<std::string>& arguments, const std::string& defaultCatalog) {
    CommandLine line;
    // Set ahead of the loop so that --catalog and --threads can still replace them.
    line.options.catalogPath = defaultCatalog;
    line.options.workerThreads = kStandaloneWorkers;
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& flag = arguments[i];
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a later bad flag can leave both help and an error
            // set.
            line.help = true;
            continue;
        }
        if (flag == "--quiet") {
            line.options.logRequests = false;
            continue;
        }
        // Checked before the value is fetched, so an unknown flag in last place is reported as
        // unknown and not as lacking a value. A new flag with a value needs an entry here and a
        // branch below.
        const bool takesValue = flag == "--host" || flag == "--port" || flag == "--db" ||
                                flag == "--catalog" || flag == "--threads" || flag == "--deadline" ||
                                flag == "--header-timeout" || flag == "--body-timeout" ||
                                flag == "--sign-in-burst" || flag == "--sign-ins-per-minute" ||
                                flag == "--trusted-proxies" || flag == "--token-days" || flag == "--web";
        if (!takesValue) {
            line.error = "unknown flag " + flag;
            break;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            line.error = flag + " needs a value";
            break;
        }
        // Steps past the value, so the loop's own increment lands on the next flag. A repeated
        // flag overwrites what the earlier one set.
        const std::string& value = arguments[++i];
        // In the branches that test !parseNumber, the condition itself stores the number. A good
        // value makes the condition false, and the remaining comparisons then match no other flag.
        if (flag == "--host") {
            line.options.host = value;
        } else if (flag == "--db") {
            line.options.dbPath = value;
        } else if (flag == "--web") {
            line.options.webRoot = value;
        } else if (flag == "--catalog") {
            line.options.catalogPath = value;
        } else if (flag == "--port" && !parseNumber(value, 0, 65535, line.options.port)) {
            line.error = "--port wants a number from 0 to 65535";
        } else if (flag == "--threads" && !parseNumber(value, 1, kMaxWorkers, line.options.workerThreads)) {
            line.error = "--threads wants a number from 1 to " + std::to_string(kMaxWorkers);
        } else if (flag == "--header-timeout" || flag == "--body-timeout") {
            // Parsed into a local, so a refused number leaves the option's milliseconds as they
            // were.
            int seconds = 0;
            if (parseNumber(value, 1, kMaxClientTimeoutSeconds, seconds))
                (flag == "--header-timeout" ? line.options.headerTimeoutMilliseconds
                                            : line.options.bodyTimeoutMilliseconds) = seconds * 1000;
            else
                line.error =
                    flag + " wants a number of seconds from 1 to " + std::to_string(kMaxClientTimeoutSeconds);
        } else if (flag == "--sign-in-burst" &&
                   !parseNumber(value, 1, kMaxSignInRate, line.options.signInBurst)) {
            line.error = "--sign-in-burst wants a number from 1 to " + std::to_string(kMaxSignInRate);
        } else if (flag == "--sign-ins-per-minute" &&
                   !parseNumber(value, 1, kMaxSignInRate, line.options.signInsPerMinute)) {
            line.error = "--sign-ins-per-minute wants a number from 1 to " + std::to_string(kMaxSignInRate);
        } else if (flag == "--trusted-proxies") {
            // The list replaces the default loopback proxies instead of adding to them. With
            // "none" it stays empty, and ClientAddress then goes by the peer's own address.
            line.options.trustedProxies.clear();
            if (value != "none" && !parseAddresses(value, line.options.trustedProxies))
                line.error = "--trusted-proxies wants numeric addresses separated by commas, or none";
        } else if (flag == "--token-days") {
            int days = 0;
            // For 30 days this gives 2592000 seconds, the same as the default.
            if (parseNumber(value, 1, kMaxTokenDays, days))
                line.options.tokenLifetimeSeconds = std::int64_t{days} * 24 * 60 * 60;
            else
                line.error = "--token-days wants a number from 1 to " + std::to_string(kMaxTokenDays);
        } else if (flag == "--deadline") {
            int seconds = 0;
            if (parseNumber(value, 1, kMaxDeadlineSeconds, seconds))
                line.options.deadlineMilliseconds = seconds * 1000;
            else
                line.error =
                    "--deadline wants a number of seconds from 1 to " + std::to_string(kMaxDeadlineSeconds);
        }
    }
    // Options read before a mistake keep their new values, so a result with an error is only
    // partly filled in.
    return line;
}

} // namespace rovix::server
