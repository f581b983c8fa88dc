#include "data/UnconfirmedSave.h"

#include <nlohmann/json.hpp>

namespace {

struct Document {
    std::string playerId;
    std::string text;
};

std::optional<Document> g_unconfirmed;

// Compared as JSON: a server may store the document in another layout.
bool sameDocument(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    const nlohmann::json first = nlohmann::json::parse(a, nullptr, false);
    const nlohmann::json second = nlohmann::json::parse(b, nullptr, false);
    return first.is_object() && second.is_object() && first == second;
}

} // namespace

void UnconfirmedSave::remember(const std::string& playerId, const std::string& document) {
    g_unconfirmed = Document{playerId, document};
}

void UnconfirmedSave::confirm(const std::string& document) {
    if (g_unconfirmed && g_unconfirmed->text == document)
        g_unconfirmed.reset();
}

std::optional<std::string> UnconfirmedSave::takeNewerThan(const std::string& playerId,
                                                          const std::string* stored) {
    std::optional<Document> unconfirmed = std::move(g_unconfirmed);
    g_unconfirmed.reset();
    if (!unconfirmed || unconfirmed->playerId != playerId ||
        (stored && sameDocument(*stored, unconfirmed->text)))
        return std::nullopt;
    return std::move(unconfirmed->text);
}

void UnconfirmedSave::forget() {
    g_unconfirmed.reset();
}
