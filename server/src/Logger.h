#pragma once

#include <functional>
#include <string>

namespace rovix::server {

// Writes whole lines to one sink, one line at a time even when many workers log at once.
class Logger {
public:
    using Sink = std::function<void(const std::string& line)>;

    // An empty sink writes to standard error with the program's prefix.
    explicit Logger(Sink sink = {});
    void line(const std::string& text) const;

private:
    Sink _sink;
};

} // namespace rovix::server
