#pragma once

#include <functional>
#include <string>

namespace rovix::desktop {

// Where the desktop keeps its files: settings.json (the settings store), host.json (the device id and the
// last-login flag) and server.db (the embedded server).
class DataDirectory {
public:
    // $XDG_DATA_HOME/rovix when that is set, not empty and absolute; else $HOME/.local/share/rovix (HOME
    // from the password database when unset). Empty when no home can be found.
    static std::string defaultPath(const std::function<const char*(const char*)>& getenv);

    // Creates the directory and its missing parents with mode 0700 (existing ones are left as they are).
    // False, with `error` telling why, when it cannot be made or is not a directory.
    static bool ensure(const std::string& path, std::string& error);
};

} // namespace rovix::desktop
