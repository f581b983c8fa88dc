#include "data/UnconfirmedSave.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <nlohmann/json.hpp>

namespace {

// The settings store holds the documents (in memory, and in its file for the next launch), so a game that
// ends (or is ended) before the server confirms a save still offers it to the next launch's load. They are
// one JSON object of player id → document text.
const char* const kDocumentsKey = "UNCONFIRMED_SAVES";
// An earlier layout kept a single player's document under two keys; it is read once into the object.
const char* const kSinglePlayerIdKey = "UNCONFIRMED_SAVE_PLAYER_ID";
const char* const kSingleDocumentKey = "UNCONFIRMED_SAVE_GAME_DATA";

// Compared as JSON: a server may store the document in another layout.
bool sameDocument(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    const nlohmann::json first = nlohmann::json::parse(a, nullptr, false);
    const nlohmann::json second = nlohmann::json::parse(b, nullptr, false);
    return first.is_object() && second.is_object() && first == second;
}

nlohmann::json storedDocuments() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    nlohmann::json documents =
        nlohmann::json::parse(settings->getStringForKey(kDocumentsKey), nullptr, false);
    if (!documents.is_object()) {
        if (!settings->getStringForKey(kDocumentsKey).empty())
            engine::log("UnconfirmedSave: the kept documents could not be read; they are dropped");
        documents = nlohmann::json::object();
    }
    const std::string singlePlayer = settings->getStringForKey(kSinglePlayerIdKey);
    const std::string singleDocument = settings->getStringForKey(kSingleDocumentKey);
    if (!singlePlayer.empty() && !singleDocument.empty() && !documents.contains(singlePlayer))
        documents[singlePlayer] = singleDocument;
    return documents;
}

void store(const nlohmann::json& documents) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->deleteValueForKey(kSinglePlayerIdKey);
    settings->deleteValueForKey(kSingleDocumentKey);
    if (documents.empty())
        settings->deleteValueForKey(kDocumentsKey);
    else
        settings->setStringForKey(kDocumentsKey, documents.dump());
}

} // namespace

void UnconfirmedSave::remember(const std::string& playerId, const std::string& document) {
    nlohmann::json documents = storedDocuments();
    documents[playerId] = document;
    store(documents);
}

void UnconfirmedSave::confirm(const std::string& document) {
    nlohmann::json documents = storedDocuments();
    for (auto entry = documents.begin(); entry != documents.end(); ++entry) {
        if (entry->is_string() && entry->get<std::string>() == document) {
            documents.erase(entry);
            store(documents);
            return;
        }
    }
}

std::optional<std::string> UnconfirmedSave::takeNewerThan(const std::string& playerId,
                                                          const std::string* storedOnServer) {
    nlohmann::json documents = storedDocuments();
    auto found = documents.find(playerId);
    if (found == documents.end())
        return std::nullopt;
    const std::string unconfirmed = found->is_string() ? found->get<std::string>() : std::string();
    documents.erase(found);
    store(documents);
    if (unconfirmed.empty() || (storedOnServer && sameDocument(*storedOnServer, unconfirmed)))
        return std::nullopt;
    return unconfirmed;
}
