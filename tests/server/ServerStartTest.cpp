// What stops a start, and that it says why.

#include "ServerFixture.h"

#include <fstream>

namespace rovix::server::test {
namespace {

// Port 0 asks the system for a free port, so tests can run beside other servers without a clash.
// The database path lies inside the caller's TempDir; declaring that directory before the Server
// makes it outlive the server, since locals are destroyed in reverse order.
ServerOptions optionsIn(const TempDir& dir) {
    ServerOptions options;
    options.dbPath = dir.file("server.db");
    options.catalogPath = defaultCatalogPath();
    options.port = 0;
    options.log = [](const std::string&) {};
    return options;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ServerStartTest, MissingOrBrokenCatalogStopsTheStartNamingTheFile) {
    TempDir dir;
    writeFile(dir.file("broken.json"), "{\"items\": [");
    // Both files can be opened but end at different stages: broken.json stops inside its array and
    // is not JSON at all, while wrong.json parses and has to be turned down for its content, with
    // "type" named in the reason.
    writeFile(dir.file("wrong.json"), R"({"items": [{"index": 1, "id": "a", "type": 9}]})");
    const struct {
        std::string catalog;
        const char* reasonPart;
    } cases[] = {
        {dir.file("absent.json"), "cannot be read"},
        {dir.file("broken.json"), "not valid JSON"},
        {dir.file("wrong.json"), "\"type\""},
        {dir.file(""), "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalog);
        ServerOptions options = optionsIn(dir);
        options.catalogPath = c.catalog;
        // Declared before the server because the log callback holds a reference to it and may be
        // called for as long as the server exists.
        std::vector<std::string> lines;
        options.log = [&](const std::string& line) { lines.push_back(line); };
        Server server(options);
        EXPECT_FALSE(server.start());
        EXPECT_FALSE(server.isRunning());
        EXPECT_NE(server.error().find("catalog " + c.catalog), std::string::npos) << server.error();
        EXPECT_NE(server.error().find(c.reasonPart), std::string::npos) << server.error();
        // A failed start logs exactly one line, the same text that error() returns. The size check
        // is an ASSERT because lines[0] would be out of range on an empty vector.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], server.error());
    }
}

TEST(ServerStartTest, UnusableDatabaseStopsTheStart) {
    TempDir dir;
    writeFile(dir.file("garbage.db"), std::string(8192, 'x'));
    // The two paths differ in what goes wrong: the first has no parent directory, so no file can
    // be created there; the second is an existing 8192-byte file that lacks the SQLite header,
    // which may come to light only when it is read.
    for (const std::string& db : {dir.file("no/such/dir/server.db"), dir.file("garbage.db")}) {
        SCOPED_TRACE(db);
        ServerOptions options = optionsIn(dir);
        options.dbPath = db;
        Server server(options);
        EXPECT_FALSE(server.start());
        EXPECT_NE(server.error().find("database " + db), std::string::npos) << server.error();
    }
}

// A PostgreSQL that cannot be reached stops the start too; the URI's password is neither shown nor logged.
TEST(ServerStartTest, UnreachablePostgresStopsTheStartWithoutShowingThePassword) {
    TempDir dir;
    const std::string socketFolder = dir.file("no-server-here");
    ServerOptions options = optionsIn(dir);
    // A host that starts with a slash is taken by libpq as the folder of a Unix socket. Nothing
    // listens in this folder, so the connection fails locally, without a network or a time-out.
    options.dbPath = "postgresql://rovix:secret-password@/records?host=" + socketFolder;
    std::vector<std::string> lines;
    options.log = [&](const std::string& line) { lines.push_back(line); };
    Server server(options);
    EXPECT_FALSE(server.start());
    // The message still identifies the database: user, name and host stay, and only
    // ":secret-password" is cut from between the user and the @.
    EXPECT_NE(server.error().find("database postgresql://rovix@/records?host=" + socketFolder),
              std::string::npos)
        << server.error();
    EXPECT_EQ(server.error().find("secret-password"), std::string::npos) << server.error();
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("secret-password"), std::string::npos) << line;
}

TEST(ServerStartTest, BusyPortStopsTheStart) {
    TempDir first;
    TempDir second;
    Server running(optionsIn(first));
    ASSERT_TRUE(running.start()) << running.error();
    ServerOptions options = optionsIn(second);
    // The port is read after the first start, when the number chosen for port 0 is known. Each
    // server has its own directory, so the port is the only thing they compete for.
    options.port = running.port();
    Server blocked(options);
    EXPECT_FALSE(blocked.start());
    EXPECT_NE(blocked.error().find(":" + std::to_string(running.port())), std::string::npos)
        << blocked.error();
    // The first server goes on serving.
    auto answer = httplib::Client("127.0.0.1", running.port()).Get("/health");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST(ServerStartTest, StopsCleanlyAndStartsAgainOnTheSameFile) {
    TempDir dir;
    Server server(optionsIn(dir));
    ASSERT_TRUE(server.start()) << server.error();
    EXPECT_TRUE(server.isRunning());
    EXPECT_GT(server.port(), 0);
    {
        // An open keep-alive connection must not hold the stop up for long.
        httplib::Client client("127.0.0.1", server.port());
        ASSERT_TRUE(client.Get("/health"));
        server.stop();
    }
    EXPECT_FALSE(server.isRunning());
    // Stopping a server that is already stopped must do no harm.
    server.stop();
    EXPECT_FALSE(httplib::Client("127.0.0.1", server.port()).Get("/health"));
    // The same object is started again on the database it left behind. The port is asked for anew
    // below, because port 0 may give a different number on each start.
    ASSERT_TRUE(server.start()) << server.error();
    auto answer = httplib::Client("127.0.0.1", server.port()).Get("/health");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

} // namespace
} // namespace rovix::server::test
