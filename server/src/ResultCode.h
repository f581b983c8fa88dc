#pragma once

namespace rovix::server {

// The "resultCode" of the game's envelope. The game knows 0 and, for a load, 2; every other value is a
// failure to it, so each refusal below has a code of its own only for the logs and for tests.
enum class ResultCode {
    Ok = 0,
    UnknownMessage = 1,
    NoGameData = 2, // load only: a new player, whom the game then starts afresh
    BadRequest = 3,
    NotAuthorized = 4,
    StorageFailure = 5,
};

} // namespace rovix::server
