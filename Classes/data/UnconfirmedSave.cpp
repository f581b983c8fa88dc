#include "data/UnconfirmedSave.h"

#include "engine/UserDefault.h"

#include <nlohmann/json.hpp>

namespace {

// The settings store holds the document (in memory, and in its file for the next launch), so a game that
// ends (or is ended) before the server confirms a save still offers it to the next launch's load.
const char* const kPlayerIdKey = "UNCONFIRMED_SAVE_PLAYER_ID";
const char* const kDocumentKey = "UNCONFIRMED_SAVE_GAME_DATA";

struct Document {
    std::string playerId;
    std::string text;
};

// Compared as JSON: a server may store the document in another layout.
bool sameDocument(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    const nlohmann::json first = nlohmann::json::parse(a, nullptr, false);
    const nlohmann::json second = nlohmann::json::parse(b, nullptr, false);
    return first.is_object() && second.is_object() && first == second;
}

std::optional<Document> stored() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    Document document{settings->getStringForKey(kPlayerIdKey), settings->getStringForKey(kDocumentKey)};
    if (document.playerId.empty() || document.text.empty())
        return std::nullopt;
    return document;
}

void store(const std::optional<Document>& document) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    if (document) {
        settings->setStringForKey(kPlayerIdKey, document->playerId);
        settings->setStringForKey(kDocumentKey, document->text);
    } else {
        settings->deleteValueForKey(kPlayerIdKey);
        settings->deleteValueForKey(kDocumentKey);
    }
}

} // namespace

void UnconfirmedSave::remember(const std::string& playerId, const std::string& document) {
    store(Document{playerId, document});
}

void UnconfirmedSave::confirm(const std::string& document) {
    const std::optional<Document> unconfirmed = stored();
    if (unconfirmed && unconfirmed->text == document)
        store(std::nullopt);
}

std::optional<std::string> UnconfirmedSave::takeNewerThan(const std::string& playerId,
                                                          const std::string* storedOnServer) {
    std::optional<Document> unconfirmed = stored();
    store(std::nullopt);
    if (!unconfirmed || unconfirmed->playerId != playerId ||
        (storedOnServer && sameDocument(*storedOnServer, unconfirmed->text)))
        return std::nullopt;
    return std::move(unconfirmed->text);
}
