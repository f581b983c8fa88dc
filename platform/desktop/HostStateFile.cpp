/*
 * Turns the stored JSON into a HostState and back. load() ends in one of two ways: text that
 * parses and passes the checks gives its own values, and anything else goes through fresh(), which
 * makes an id, saves it and returns it. A file that is there but unusable is renamed before
 * fresh() runs, because save() writes to the same path. The object holds nothing but that path, so
 * each load() reads the disk again.
 */
#include "HostStateFile.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace rovix::desktop {

namespace {

constexpr std::size_t kDeviceIdBytes = 16;
constexpr std::size_t kMinDeviceId = 16;
constexpr std::size_t kMaxDeviceId = 128;

} // namespace

std::string HostStateFile::makeDeviceId() {
    std::array<unsigned char, kDeviceIdBytes> bytes{};
    bool filled = false;
    if (std::FILE* source = std::fopen("/dev/urandom", "rb")) {
        filled = std::fread(bytes.data(), 1, bytes.size(), source) == bytes.size();
        std::fclose(source);
    }
    // A short read counts as a failure too: all 16 bytes are then drawn again, so no byte is left
    // at zero.
    if (!filled) {
        std::random_device random;
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random());
    }
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (const unsigned char byte : bytes) {
        // High half first: byte 0x3F gives "3f". Two digits a byte make 32, within the range
        // isDeviceId() accepts.
        id += hex[byte >> 4];
        id += hex[byte & 15];
    }
    return id;
}

bool HostStateFile::isDeviceId(const std::string& text) {
    if (text.size() < kMinDeviceId || text.size() > kMaxDeviceId)
        return false;
    // Space (0x20) and DEL (0x7F) are both refused. Bytes from 0x80 up fail either way: they are
    // negative where char is signed and too large where it is not.
    for (const char c : text)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

HostState HostStateFile::fresh() {
    HostState state;
    state.deviceId = makeDeviceId();
    save(state);
    return state;
}

HostState HostStateFile::load() {
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        // Only a file that is not there makes a new device; one that cannot be read is kept for its owner.
        struct stat info {};
        if (stat(_path.c_str(), &info) == 0 || errno != ENOENT) {
            engine::log("%s: cannot be read; set aside as %s.broken, a new device id is made", _path.c_str(),
                        _path.c_str());
            std::rename(_path.c_str(), (_path + ".broken").c_str());
        }
        return fresh();
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: bad or empty text gives a discarded value, for which
    // is_object() is false.
    const nlohmann::json stored = nlohmann::json::parse(text.str(), nullptr, false);
    // Each test guards the next: the const operator[] needs the key to exist, and get() throws on
    // another type. lastLogin may be missing but not of another type, or value() below would
    // throw.
    const bool usable = stored.is_object() && stored.contains("deviceId") && stored["deviceId"].is_string() &&
                        isDeviceId(stored["deviceId"].get<std::string>()) &&
                        (!stored.contains("lastLogin") || stored["lastLogin"].is_boolean());
    if (!usable) {
        engine::log("%s: not a host file; set aside as %s.broken, a new device id is made", _path.c_str(),
                    _path.c_str());
        std::rename(_path.c_str(), (_path + ".broken").c_str());
        return fresh();
    }
    HostState state;
    state.deviceId = stored["deviceId"].get<std::string>();
    state.lastLogin = stored.value("lastLogin", false);
    return state;
}

bool HostStateFile::save(const HostState& state) {
    const nlohmann::ordered_json stored = {{"deviceId", state.deviceId}, {"lastLogin", state.lastLogin}};
    return engine::writeFileAtomically(_path, stored.dump(2) + "\n", 0600, engine::MissingFolder::Make);
}

} // namespace rovix::desktop
