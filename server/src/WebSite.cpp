/*
 * Serves files from one folder over HTTP. The request path goes through resolve, which checks its
 * form, follows links to the real file and refuses one outside the root; serve then answers 404
 * for an extension missing from the type table. A ".gz" file beside the requested one is sent
 * instead when the client accepts gzip and resolve admits it too. Files are read whole at each
 * request, so nothing is cached here.
 */
#include "WebSite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <sstream>

namespace rovix::server {

namespace fs = std::filesystem;

namespace {

// Larger files than this are no part of a page of ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

struct ContentType {
    const char* extension;
    const char* type;
};

constexpr ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
};

// Null means an unlisted extension: serve refuses it, while contentTypeOf falls back to a generic
// type. The match is case-sensitive, and "app.js.gz" counts as ".gz", so it cannot be requested
// directly.
const ContentType* contentTypeEntry(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    for (const ContentType& entry : kContentTypes) {
        if (extension == entry.extension)
            return &entry;
    }
    return nullptr;
}

// Each segment plain: letters, digits, '-', '_' and '.', not starting with '.'.
bool isPlainPath(const std::string& path) {
    if (path.empty() || path[0] != '/')
        return false;
    std::istringstream segments(path.substr(1));
    for (std::string segment; std::getline(segments, segment, '/');) {
        // Refuses "//" as well as ".", ".." and hidden files.
        if (segment.empty() || segment[0] == '.')
            return false;
        for (const char c : segment) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
                return false;
        }
    }
    // getline yields no empty segment after a final slash, so "/a/" passes the loop and is refused
    // here.
    return path.back() != '/' || path == "/";
}

bool acceptsGzip(const httplib::Request& request) {
    const std::string accepted = request.get_header_value("Accept-Encoding");
    return accepted.find("gzip") != std::string::npos;
}

bool readFile(const std::string& path, std::string& contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // An empty file sets the fail state of bytes, not of file, and so still reads successfully.
    contents = bytes.str();
    return !file.bad();
}

} // namespace

WebSite::WebSite(const std::string& root) {
    std::error_code error;
    _root = fs::canonical(root, error).string();
    // A failed canonical leaves an empty path, whose prefix in resolve would be "/" and match
    // every absolute path.
    if (error)
        _root = root;
}

std::string WebSite::contentTypeOf(const std::string& path) {
    const ContentType* entry = contentTypeEntry(path);
    return entry ? entry->type : "application/octet-stream";
}

std::optional<std::string> WebSite::resolve(const std::string& requestPath) const {
    if (!isPlainPath(requestPath))
        return std::nullopt;
    const std::string relative = requestPath == "/" ? "index.html" : requestPath.substr(1);
    std::error_code error;
    // Also fails when the file does not exist.
    const fs::path file = fs::canonical(fs::path(_root) / relative, error);
    if (error)
        return std::nullopt;
    // The prefix compared includes the slash: with root "/srv/www", "/srv/www-old/a.js" does not
    // match.
    const std::string path = file.string();
    // A symbolic link inside the folder may still lead out of it.
    if (path.compare(0, _root.size() + 1, _root + "/") != 0)
        return std::nullopt;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > kMaxFileBytes || error)
        return std::nullopt;
    return path;
}

void WebSite::serve(const httplib::Request& request, httplib::Response& response) const {
    const std::optional<std::string> path = resolve(request.path);
    if (!path || !contentTypeEntry(*path)) {
        response.status = 404;
        return;
    }
    // Shared with the content provider, which runs after serve has returned.
    auto body = std::make_shared<std::string>();
    bool gzipped = false;
    if (acceptsGzip(request)) {
        // The root path has no file name to extend, so its compressed page is named outright.
        const std::optional<std::string> compressed =
            resolve(request.path == "/" ? "/index.html.gz" : request.path + ".gz");
        gzipped = compressed && readFile(*compressed, *body);
    }
    // Also the fallback when the compressed file cannot be read.
    if (!gzipped && !readFile(*path, *body)) {
        response.status = 404;
        return;
    }
    // Set on plain answers too, so that a cache keeps the two forms apart.
    response.set_header("Vary", "Accept-Encoding");
    if (gzipped)
        response.set_header("Content-Encoding", "gzip");
    response.set_header("Cache-Control", "no-cache");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Frame-Options", "DENY");
    // A provider of a known length: the HTTP layer sends it as it is, never compressing it a second time.
    response.set_content_provider(body->size(), contentTypeEntry(*path)->type,
                                  [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // Clamped to the bytes left: for a body of 10, offset 8 and
                                      // length 5 send 2.
                                      sink.write(body->data() + offset,
                                                 std::min(length, body->size() - offset));
                                      return true;
                                  });
}

} // namespace rovix::server
