#pragma once

#include <cstdint>

// The number each save of this device carries, rising from save to save, so that the server stores a save
// only when it is newer than the one it holds: an older save that reaches it late (held in a network
// stall after the game gave up on it) stores nothing. The last number is kept in the settings store beside
// the unconfirmed save. A store that lost it must not lock the device out of saving, so a number is never
// below the clock's milliseconds: a reinstalled settings file starts above every number sent before,
// unless the device clock went back as well.
class SaveNumber {
public:
    static std::int64_t next();
};
