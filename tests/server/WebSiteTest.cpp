// rovix-server --web DIR: the game's page from a folder, on the game endpoint's own origin.
#include "ServerFixture.h"

#include <zlib.h>

namespace rovix::server::test {
namespace {

// Unpacks a complete gzip stream. Bytes that are not gzip, or that stop early, end the loop with
// another result than Z_STREAM_END and give a text that matches no expected body.
std::string gunzip(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib accept the gzip wrapper only.
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[4096];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is what this round produced,
        // the last round included.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string("(not gzip)");
}

std::string gzip(const std::string& text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because the bound depends on the chosen settings
    // and wrapper. With room for the worst case, a single deflate call with Z_FINISH completes the
    // stream and no loop is needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; the zeros left behind
    // would otherwise follow the gzip data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void writeFile(const std::string& path, const std::string& contents) {
    // Creates "sub" for sub/leaf.txt; a folder that already exists is no error.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the contents are written out
    // before the server starts.
    std::ofstream(path, std::ios::binary) << contents;
}

// A site folder beside a secret the site must never hand out, and the server serving it.
class WebSiteTest : public ::testing::Test {
protected:
    // Lays out one file for each case the tests need: the page, script and wasm with a .gz beside
    // them, rovix.data without one, a file in a subfolder, a dot file, and a secret next to the
    // site folder.
    void SetUp() override {
        const std::string site = _dir.file("site");
        writeFile(site + "/index.html", "<!doctype html>page");
        writeFile(site + "/rovix.js", "var Module;");
        writeFile(site + "/rovix.js.gz", gzip("var Module;"));
        writeFile(site + "/index.html.gz", gzip("<!doctype html>page"));
        writeFile(site + "/rovix.wasm", "wasm-raw");
        writeFile(site + "/rovix.wasm.gz", gzip("wasm-raw"));
        writeFile(site + "/rovix.data", "data-without-gz");
        writeFile(site + "/sub/leaf.txt", "leaf");
        writeFile(site + "/.hidden.txt", "hidden");
        writeFile(_dir.file("secret.txt"), "secret");
        // The link lies inside the site but leads out of it. Its path holds no "..", so looking at
        // the spelling of the request alone would not catch it.
        fs::create_symlink(_dir.file("secret.txt"), site + "/link.txt");

        ServerOptions options;
        options.dbPath = _dir.file("server.db");
        options.catalogPath = defaultCatalogPath();
        // Port 0 takes any free port; the requests ask the server for the one it got.
        options.port = 0;
        options.logRequests = false;
        options.webRoot = site;
        _server = std::make_unique<Server>(options);
        ASSERT_TRUE(_server->start()) << _server->error();
    }

    httplib::Result get(const std::string& path, bool gzipAccepted) {
        httplib::Client client("127.0.0.1", _server->port());
        client.set_decompress(false); // the bytes as sent
        httplib::Headers headers;
        if (gzipAccepted)
            headers.emplace("Accept-Encoding", "gzip");
        return client.Get(path, headers);
    }

    // Members are destroyed in reverse order, so the server goes before the folder it serves from.
    TempDir _dir{"rovix-web"};
    std::unique_ptr<Server> _server;
};

TEST_F(WebSiteTest, ServesThePageAndItsFilesWithTheirTypes) {
    struct Case {
        const char* path;
        const char* type;
        const char* body;
    };
    // The requests do not ask for gzip, so the plain file is expected even where a .gz lies beside
    // it.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html>page"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html>page"},
        {"/rovix.js", "text/javascript; charset=utf-8", "var Module;"},
        {"/rovix.wasm", "application/wasm", "wasm-raw"},
        {"/rovix.data", "application/octet-stream", "data-without-gz"},
        {"/sub/leaf.txt", "text/plain; charset=utf-8", "leaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result answer = get(c.path, false);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Type"), c.type);
        // An absent header reads as "", so this checks that no encoding is announced.
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), "");
        EXPECT_EQ(answer->body, c.body);
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-cache");
    }
    // The game's own routes stay the server's.
    const httplib::Result health = get("/health", false);
    ASSERT_TRUE(health);
    // The site has no file named health, so a JSON answer shows that the server's route took the
    // request.
    EXPECT_EQ(health->get_header_value("Content-Type"), "application/json");
}

// Compressed once: text the HTTP layer would compress again on its own must reach the browser as the .gz.
TEST_F(WebSiteTest, FilesGoOutAsTheirGzipOnceToBrowsersThatTakeIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/rovix.wasm", "wasm-raw"}, {"/rovix.js", "var Module;"}, {"/", "<!doctype html>page"}};
    for (const auto& [path, body] : cases) {
        SCOPED_TRACE(path);
        const httplib::Result answer = get(path, true);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), "gzip");
        // Without Vary, a cache could hand the gzip bytes to a client that did not ask for them.
        EXPECT_EQ(answer->get_header_value("Vary"), "Accept-Encoding");
        // Unpacked exactly once: had the body been compressed twice, this would yield the inner
        // gzip bytes and not the text.
        EXPECT_EQ(gunzip(answer->body), body);
    }

    // Without a .gz beside it, the file goes out as it is.
    const httplib::Result data = get("/rovix.data", true);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(data->body, "data-without-gz");
}

TEST_F(WebSiteTest, NothingOutsideTheFolderNorHiddenIsServed) {
    // %2e stands for a dot, %2F for a slash and %00 for a NUL, at which a C string would end and
    // leave /rovix.js. The rest are folders, a name that does not exist, a backslash as separator,
    // and a .gz that exists but is not offered under its own name.
    const char* paths[] = {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/sub/../../secret.txt",
        "/sub/%2E%2E/%2E%2E/secret.txt",
        "/link.txt",
        "/.hidden.txt",
        "/sub",
        "/sub/",
        "/missing.html",
        "/rovix.wasm.gz",
        "//etc/passwd",
        "/%2Fetc%2Fpasswd",
        "/rovix.js%00.html",
        "/sub\\leaf.txt",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        httplib::Client client("127.0.0.1", _server->port());
        // As sent, without the client tidying the path first.
        client.set_url_encode(false);
        const httplib::Result answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        // The body counts as well as the status. Several paths contain these words themselves, so
        // an error page that repeats the requested path would fail here too.
        EXPECT_EQ(answer->body.find("secret"), std::string::npos);
        EXPECT_EQ(answer->body.find("hidden"), std::string::npos);
    }
}

// Stands outside the fixture, whose SetUp demands a server that starts.
TEST(WebSiteStartTest, AFolderThatIsNotThereIsAClearError) {
    TempDir dir{"rovix-web"};
    ServerOptions options;
    options.dbPath = dir.file("server.db");
    options.catalogPath = defaultCatalogPath();
    options.port = 0;
    options.logRequests = false;
    options.webRoot = dir.file("no-such-site");
    Server server(options);
    EXPECT_FALSE(server.start());
    // The error must name the folder, so that the wrong setting can be found from the message.
    EXPECT_NE(server.error().find("no-such-site"), std::string::npos) << server.error();
}

} // namespace
} // namespace rovix::server::test
