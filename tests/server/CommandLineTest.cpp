/*
 * Checks the server's command line at two levels. The first tests hand argument lists to
 * CommandLine::parse inside the test process and look at the options or the error it returns. The
 * later ones run the built program, through a shell pipe or ServerProcess, and look at its exit
 * code, its two output streams and the files it leaves. Tests that touch the disk make their own
 * TempDir, so no state passes from one to another.
 */
#include "CommandLine.h"

#include "ServerFixture.h"
#include "ServerProcess.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace rovix::server::test {
namespace {

// The second argument is the default catalog path: "/cat.json" comes back in catalogPath unless
// --catalog replaces it.
CommandLine parse(const std::vector<std::string>& arguments) {
    return CommandLine::parse(arguments, "/cat.json");
}

TEST(CommandLineTest, DefaultsServeThisMachineOnly) {
    const CommandLine line = parse({});
    EXPECT_EQ(line.error, "");
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.options.host, "127.0.0.1");
    EXPECT_EQ(line.options.port, 8080);
    EXPECT_EQ(line.options.dbPath, "server.db");
    EXPECT_EQ(line.options.catalogPath, "/cat.json");
    EXPECT_TRUE(line.options.logRequests);
    EXPECT_EQ(line.options.signInBurst, 10);
    EXPECT_EQ(line.options.signInsPerMinute, 6);
    // Both loopback forms are listed because a proxy on this machine may connect over IPv4 or
    // IPv6.
    EXPECT_EQ(line.options.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
    EXPECT_EQ(line.options.tokenLifetimeSeconds, 30 * 24 * 3600);
}

TEST(CommandLineTest, FlagsSetTheirOptions) {
    const CommandLine line =
        parse({"--port", "0", "--db", "/d/x.db", "--catalog", "c.json", "--host", "0.0.0.0", "--threads",
               "64", "--deadline", "4", "--web", "site", "--quiet"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.options.port, 0);
    EXPECT_EQ(line.options.dbPath, "/d/x.db");
    EXPECT_EQ(line.options.catalogPath, "c.json");
    EXPECT_EQ(line.options.host, "0.0.0.0");
    EXPECT_EQ(line.options.workerThreads, 64);
    // Time flags are given in seconds and kept in milliseconds, so 4 becomes 4000.
    EXPECT_EQ(line.options.deadlineMilliseconds, 4000);
    EXPECT_EQ(line.options.webRoot, "site");
    EXPECT_FALSE(line.options.logRequests);
    EXPECT_TRUE(parse({"--help"}).help);

    const CommandLine limits =
        parse({"--header-timeout", "3", "--body-timeout", "7", "--sign-in-burst", "50",
               "--sign-ins-per-minute", "20", "--trusted-proxies", "10.0.0.2,::1", "--token-days", "2"});
    EXPECT_EQ(limits.error, "");
    EXPECT_EQ(limits.options.headerTimeoutMilliseconds, 3000);
    EXPECT_EQ(limits.options.bodyTimeoutMilliseconds, 7000);
    EXPECT_EQ(limits.options.signInBurst, 50);
    EXPECT_EQ(limits.options.signInsPerMinute, 20);
    EXPECT_EQ(limits.options.trustedProxies, (std::vector<std::string>{"10.0.0.2", "::1"}));
    // Days are kept as seconds: 2 becomes 172800.
    EXPECT_EQ(limits.options.tokenLifetimeSeconds, 2 * 24 * 3600);
    // The word none gives an empty list, where leaving the flag out would keep the two loopback
    // addresses.
    EXPECT_TRUE(parse({"--trusted-proxies", "none"}).options.trustedProxies.empty());
}

TEST(CommandLineTest, BadFlagsAndValuesAreErrors) {
    const std::vector<std::vector<std::string>> cases{
        {"--bogus"},
        {"--port"},
        {"--port", "70000"},
        {"--port", "-1"},
        {"--port", "80x"},
        {"--port", ""},
        {"--threads", "0"},
        {"--db"},
        {"--web"},
        {"8080"},
        {"--port=8080"},
        {"--deadline", "0"},
        {"--deadline", "20"},
        {"--deadline", "2.5"},
        {"--header-timeout", "0"},
        {"--sign-in-burst", "0"},
        {"--trusted-proxies", "nginx.local"},
        {"--trusted-proxies", "10.0.0.2,"},
        {"--token-days", "0"},
    };
    for (const auto& arguments : cases) {
        // Some cases hold a single argument, so the second is read only when it exists.
        SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
        EXPECT_NE(parse(arguments).error, "");
    }
}

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the program through a shell and waits for it. popen carries only standard output, so the
// shell sends standard error to a file in a temporary directory. The arguments are pasted into the
// command unquoted: they must hold no spaces or shell characters meant literally.
ProgramRun runProgram(const std::string& arguments) {
    TempDir dir;
    const std::string command = std::string(ROVIX_SERVER_PROGRAM) + " " + arguments + " 2>" + dir.file("err");
    ProgramRun run{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        run.out += buffer;
    // The pipe has been read to its end by now, so the program cannot be stuck writing to it.
    // pclose waits for the exit, which makes the error file complete before it is read below.
    const int status = pipe ? pclose(pipe) : -1;
    // -1 marks a run without a normal exit, since real exit codes lie between 0 and 255.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(dir.file("err"));
    std::ostringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

TEST(CommandLineTest, HelpGoesToStandardOutputAndExitsZero) {
    const ProgramRun run = runProgram("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("usage: rovix-server"), std::string::npos);
    EXPECT_NE(run.out.find("--catalog"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(CommandLineTest, UnknownFlagPrintsUsageToStandardErrorAndExitsTwo) {
    const ProgramRun run = runProgram("--bogus");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown flag --bogus"), std::string::npos);
    EXPECT_NE(run.err.find("usage: rovix-server"), std::string::npos);
}

TEST(CommandLineTest, MissingOrBrokenCatalogExitsOneSayingWhyAndLeavesNoDatabase) {
    TempDir dir;
    // Cut off inside its first item, so the file can be read but not parsed.
    std::ofstream(dir.file("broken.json")) << "{\"items\": [{\"index\": 1,";
    const struct {
        std::string catalog;
        const char* reason;
    } cases[] = {
        {dir.file("none.json"), "cannot be read"},
        {dir.file("broken.json"), "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalog);
        // Both cases name the same database path, so a database left by the first would also fail
        // the check in the second.
        const ProgramRun run = runProgram("--port 0 --db " + dir.file("s.db") + " --catalog " + c.catalog);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("rovix-server: catalog " + c.catalog + ": " + c.reason), std::string::npos)
            << run.err;
        // The catalog is checked before the database is made.
        EXPECT_FALSE(fs::exists(dir.file("s.db")));
    }
}

TEST(CommandLineTest, ServesUntilTerminatedThenExitsZero) {
    TempDir dir;
    ServerProcess process;
    // Port 0 lets the system choose a free port, which process.port() then gives. Without --quiet,
    // requests are logged to the error file.
    ASSERT_TRUE(
        process.start({"--port", "0", "--db", dir.file("s.db"), "--catalog", ROVIX_SERVER_DEFAULT_CATALOG},
                      dir.file("err")));
    auto answer = httplib::Client("127.0.0.1", process.port()).Get("/health");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(process.kill(SIGTERM), 0);
    // Read only after the process has ended, when the log line can no longer be on its way.
    std::ifstream err(dir.file("err"));
    std::ostringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("GET /health 200"), std::string::npos) << text.str();
}

} // namespace
} // namespace rovix::server::test
