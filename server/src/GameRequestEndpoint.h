#pragma once

#include "Catalog.h"
#include "PlayerAuthorizer.h"
#include "ResultCode.h"
#include "Storage.h"
#include "UrlEncodedForm.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

namespace rovix::server {

// POST /request.php, the game's one endpoint: a form of playerId, playerName, msgId, sendData and bTest,
// always answered with HTTP 200 and a Base64 envelope. "getBaseInappInfo" answers the catalog;
// "getLoadGameData" and "saveGameData" need the token of the player the form names. A save may carry
// saveNumber, which rises with each save of the device: one no higher than the stored save's is old news.
class GameRequestEndpoint {
public:
    GameRequestEndpoint(const Catalog& catalog, Storage& storage);

    void handle(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader);

private:
    struct Answer {
        ResultCode code;
        std::string message;
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    };

    Answer answer(const httplib::Request& request, const UrlEncodedForm& form);
    Answer loadGameData(const Player& player);
    // A valid document with a well-formed token is checked and stored in one storage call (one round trip
    // to PostgreSQL, one transaction of the writer on SQLite); a refused one is then checked again step by
    // step, to name what the refusal is for: the token, the player, the document or the save's number.
    Answer saveGameData(const httplib::Request& request, const UrlEncodedForm& form);
    // The player the request's token belongs to, who must be the one the form names; an Answer when not.
    std::optional<Answer> refuseUnauthorized(const httplib::Request& request, const UrlEncodedForm& form,
                                             Player& player) const;

    nlohmann::ordered_json _catalogRows;
    Storage& _storage;
    PlayerAuthorizer _authorizer;
};

} // namespace rovix::server
