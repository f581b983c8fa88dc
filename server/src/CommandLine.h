#pragma once

#include "rovix/server/ServerOptions.h"

#include <string>
#include <vector>

namespace rovix::server {

// The flags of rovix-server.
struct CommandLine {
    ServerOptions options;
    bool help = false;
    // Set when a flag is unknown or its value is bad; the program then prints the usage and exits 2.
    std::string error;

    static CommandLine parse(const std::vector<std::string>& arguments, const std::string& defaultCatalog);
    static std::string usage();
};

} // namespace rovix::server
