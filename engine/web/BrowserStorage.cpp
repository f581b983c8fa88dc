/*
 * Keeps a folder of the in-memory file system in the browser's IndexedDB. mount() starts reading
 * the stored files and returns at once; the ready callback runs when that ends, so files should be
 * read only from then on. save() starts copying the folder back, one copy at a time.
 */
#include "engine/web/BrowserStorage.h"

#include <emscripten.h>

#include <utility>

namespace engine::web {

namespace {

std::function<void()>& readyCallback() {
    static std::function<void()> callback;
    return callback;
}

} // namespace

// The page's JavaScript half. Module.rovixStorage counts the saves that reached IndexedDB (tests wait for
// one to follow a change before they reload).
// JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(void, rovix_storage_mount, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    Module.rovixStorage = {saved : 0, running : false, again : false};
    FS.syncfs(
        true, function(error) {
            // A failed read is only logged; the ready callback still runs, so the program can
            // start.
            if (error)
                console.log("storage: the saved files could not be read (" + error + "); starting afresh");
            _rovix_storage_ready();
        });
});

EM_JS(void, rovix_storage_save, (), {
    const storage = Module.rovixStorage;
    if (!storage)
        return;
    if (storage.running) {
        // The running copy may already have passed the changed file. Three calls during one copy
        // lead to a single further copy.
        storage.again = true;
        return;
    }
    storage.running = true;
    FS.syncfs(
        false, function(error) {
            // Cleared before the repeat below, which would otherwise just set again and return.
            storage.running = false;
            if (error)
                console.log("storage: the files could not be saved (" + error + ")");
            else
                storage.saved++;
            if (storage.again) {
                storage.again = false;
                _rovix_storage_save_now();
            }
        });
});
// clang-format on

void BrowserStorage::mount(const std::string& folder, std::function<void()> ready) {
    readyCallback() = std::move(ready);
    rovix_storage_mount(folder.c_str());
}

void BrowserStorage::save() {
    rovix_storage_save();
}

} // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void rovix_storage_ready() {
    // Moved into a local so that the callback stays alive while it runs, even if it calls mount()
    // again.
    std::function<void()> ready = std::move(engine::web::readyCallback());
    if (ready)
        ready();
}

EMSCRIPTEN_KEEPALIVE void rovix_storage_save_now() {
    engine::web::BrowserStorage::save();
}

} // extern "C"
