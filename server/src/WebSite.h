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
// regular file inside the folder: no "..", no hidden names, nothing a symbolic link leads outside. A file
// goes out as its precompressed FILE.gz beside it when there is one and the browser takes gzip (compressing
// the page's 5 MB on every request would cost more than sending it). Every answer says "no-cache" (the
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
