#pragma once

#include <functional>
#include <string>

namespace engine::web {

// Keeps one folder of the page's in-memory file system in the browser's IndexedDB (IDBFS), so that the
// files the game writes there (the settings store, the host's device id) survive a reload. The browser
// offers no synchronous storage to a wasm program: the folder is read back once before the game starts and
// written out again by save(), in the background. What it cannot do: keep a write that the page's end
// overtakes before save() finished; the program saves often and when the page is hidden, which narrows that
// to the last half second.
class BrowserStorage {
public:
    // Mounts the folder and reads it back from IndexedDB, then calls `ready` (also when IndexedDB could not
    // be read: the game then starts with an empty folder, and one line says why on the console).
    static void mount(const std::string& folder, std::function<void()> ready);
    // Writes what changed in the folder to IndexedDB; a save asked for while one runs follows it.
    static void save();
};

} // namespace engine::web
