#pragma once

#include <optional>
#include <string>

// The newest game-data document the server has not confirmed, one per player: the last one sent to be saved,
// or a record changed in a run, which saves only at its end. It is kept in the settings store until the
// server confirms it, and it outlives the root layer and the program: a restart throws the record away, the
// game may end before an answer or mid-run, and a save that the game gave up on (no answer in time, the
// exchange broken off) may still reach the server's storage later, or never. So the next load cannot trust
// the server's copy to be the newest one; when it differs from this document, the record the player last had
// is this one. Each player's document waits for that player's own load: another player signed in on the same
// device neither gets it nor clears it.
class UnconfirmedSave {
public:
    static void remember(const std::string& playerId, const std::string& document);
    // The server confirmed a save of this document.
    static void confirm(const std::string& document);
    // The load of this player's record answered: `stored` is the server's document, null when it holds none.
    // Returns this player's unconfirmed document when it differs from the stored one (the caller applies and
    // saves it again), otherwise nothing. Either way this player's is no longer kept; other players' stay.
    static std::optional<std::string> takeNewerThan(const std::string& playerId, const std::string* stored);
};
