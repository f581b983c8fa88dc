#pragma once

#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace rovix::server {

// The game's web page and its files from one folder (rovix-server --web DIR), on the origin of the game's
// endpoint, so the page reaches it without cross-origin rules. "/" is index.html. A name resolves only to a
// regular file inside the folder: no "..", no hidden names, nothing a symbolic link leads outside. Files that
// do not compress on the fly (the wasm, the data package) go out as their precompressed FILE.gz beside them
// when the browser takes gzip; text is compressed by the HTTP layer. Every answer says "no-cache" (the
// names carry no version, so the browser asks again but keeps the body while it is unchanged) and carries
// the usual hardening headers.
class WebSite {
public:
    // `root` must be an existing folder; it is resolved once, here.
    explicit WebSite(const std::string& root);

    // The file's path for a request path, or nothing (not found, or outside the folder).
    std::optional<std::string> resolve(const std::string& requestPath) const;
    // Answers a GET or HEAD: the file, or 404.
    void serve(const httplib::Request& request, httplib::Response& response) const;

    static std::string contentTypeOf(const std::string& path);

private:
    std::string _root; // canonical, without a trailing '/'
};

} // namespace rovix::server
