/*
 * Turns one form post into one Base64 envelope. handle reads and parses the body, answer picks the
 * work by msgId, and the Answer that comes back is logged and encoded; refusals travel the same
 * way as results, as a code and a message. A load is authorized first and then read. A save that
 * passes the format checks goes straight to a storage call that takes the token's hash, and is
 * examined step by step only when it was refused.
 */
#include "GameRequestEndpoint.h"

#include "Envelope.h"
#include "GameDocumentValidator.h"
#include "HttpBody.h"
#include "RequestLog.h"
#include "TextRules.h"

#include <charconv>

namespace rovix::server {

namespace {

const char* const kCatalogMessage = "getBaseInappInfo";
const char* const kLoadMessage = "getLoadGameData";
const char* const kSaveMessage = "saveGameData";
// The optional field of a save that puts a device's saves in order.
const char* const kSaveNumberField = "saveNumber";

void send(httplib::Response& response, const std::string& envelope) {
    response.status = 200;
    response.set_content(envelope, "text/plain");
}

// A player id as the server writes it (decimal, no sign, no leading zero); false for any other text.
bool parsePlayerId(const std::string& text, std::int64_t& id) {
    // from_chars stops at the first character that is no digit, so the end test refuses "12x".
    // "007" parses as 7 and is refused because 7 is written back as "7"; id has been changed by
    // then, so it counts only when the answer is true.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), id);
    return failure == std::errc() && end == text.data() + text.size() && std::to_string(id) == text;
}

// A save's number: absent, or decimal without sign or leading zero, at most 2^63 - 1. An empty string when it
// is either; otherwise what is wrong with it.
std::string saveNumberProblem(const UrlEncodedForm& form, std::optional<std::int64_t>& number) {
    number.reset();
    if (!form.has(kSaveNumberField))
        return "";
    const std::string& text = form.value(kSaveNumberField);
    std::int64_t value = 0;
    // A field sent without text has no digits and fails here, unlike an absent one. "-0" parses as
    // 0 and passes the range test, but differs from "0" when written back. 9223372036854775808 is
    // out of range for the type and is reported as a failure.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value < 0 ||
        std::to_string(value) != text)
        return std::string(kSaveNumberField) + " must be a whole number from 0 to 9223372036854775807";
    number = value;
    return "";
}

} // namespace

// The rows are taken once, here; catalog requests are then answered from this member without
// asking the catalog or storage.
GameRequestEndpoint::GameRequestEndpoint(const Catalog& catalog, Storage& storage)
    : _catalogRows(catalog.rows()), _storage(storage), _authorizer(storage) {}

void GameRequestEndpoint::handle(const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
    std::string body;
    std::string reason;
    std::optional<UrlEncodedForm> form;
    if (readBody(request, reader, body, reason)) {
        form = UrlEncodedForm::parse(body, reason);
        reason = form ? "" : "malformed form: " + reason;
    } else {
        // Part of the body may still be unread, and would be taken for the start of the next
        // request if the connection stayed open. A form that was read but is malformed leaves the
        // connection usable.
        closeAfterAnswer(response);
    }
    if (!form) {
        RequestLog::note("result=" + std::to_string(static_cast<int>(ResultCode::BadRequest)) + " (" +
                         reason + ")");
        send(response, Envelope::encode(ResultCode::BadRequest, reason));
        return;
    }

    const std::string& msgId = form->value("msgId");
    // Only the three known ids are copied into the log; any other text is the client's own and is
    // replaced by a fixed word.
    const bool known = msgId == kCatalogMessage || msgId == kLoadMessage || msgId == kSaveMessage;
    const Answer result = answer(request, *form);
    std::string note = "msgId=" + (known ? msgId : std::string("(unknown)")) +
                       " result=" + std::to_string(static_cast<int>(result.code));
    // A player without a save is an ordinary outcome, so like Ok it is logged by its code alone.
    if (result.code != ResultCode::Ok && result.code != ResultCode::NoGameData)
        note += " (" + result.message + ")";
    RequestLog::note(note);
    send(response, Envelope::encode(result.code, result.message, result.rows));
}

GameRequestEndpoint::Answer GameRequestEndpoint::answer(const httplib::Request& request,
                                                        const UrlEncodedForm& form) {
    // Checked for every message, so a bad name refuses even a catalog request, which needs no
    // token.
    for (const char* field : {"playerId", "playerName"}) {
        const std::string problem = nameProblem(form.value(field));
        if (!problem.empty())
            return {ResultCode::BadRequest, std::string(field) + " " + problem};
    }
    const std::string& msgId = form.value("msgId");
    if (msgId == kCatalogMessage)
        return {ResultCode::Ok, "ok", _catalogRows};
    // Decided before any token is looked at, so an unknown message costs no storage lookup.
    if (msgId != kLoadMessage && msgId != kSaveMessage)
        return {ResultCode::UnknownMessage, "unknown message id"};

    // Saves branch off before the authorization below, because the storage call that saves checks
    // the token in the same transaction.
    if (msgId == kSaveMessage)
        return saveGameData(request, form);
    Player player;
    if (auto refusal = refuseUnauthorized(request, form, player))
        return *refusal;
    return loadGameData(player);
}

std::optional<GameRequestEndpoint::Answer>
GameRequestEndpoint::refuseUnauthorized(const httplib::Request& request, const UrlEncodedForm& form,
                                        Player& player) const {
    std::string reason;
    const Lookup found = _authorizer.authorize(request, player, reason);
    // Kept apart from Missing: a storage that cannot answer must not tell the player that a good
    // token is bad.
    if (found == Lookup::Failed)
        return Answer{ResultCode::StorageFailure, reason};
    if (found == Lookup::Missing)
        return Answer{ResultCode::NotAuthorized, reason};
    // Compared as text, so the form must carry the id exactly as the server writes it: "07" does
    // not match player 7.
    if (form.value("playerId") != std::to_string(player.id))
        return Answer{ResultCode::NotAuthorized, "the token belongs to another player"};
    return std::nullopt;
}

GameRequestEndpoint::Answer GameRequestEndpoint::loadGameData(const Player& player) {
    std::string document;
    switch (_storage.loadDocument(player.id, document)) {
    case Lookup::Found: {
        Answer found{ResultCode::Ok, "ok"};
        // The document goes in as a JSON string, not as a nested object, so the game gets the
        // stored text back character for character.
        found.rows.push_back({{"game_data", document}});
        return found;
    }
    case Lookup::Missing:
        return {ResultCode::NoGameData, "no game data"};
    case Lookup::Failed:
        break;
    }
    return {ResultCode::StorageFailure, "storage failure"};
}

GameRequestEndpoint::Answer GameRequestEndpoint::saveGameData(const httplib::Request& request,
                                                              const UrlEncodedForm& form) {
    std::string reason;
    const auto tokenHash = PlayerAuthorizer::tokenHash(request, reason);
    const std::string& document = form.value("sendData");
    // Both problems are worked out before storage is called but reported only further down, so
    // that a bad token is named ahead of a bad document.
    const std::string documentProblem = GameDocumentValidator::problem(document);
    std::optional<std::int64_t> saveNumber;
    const std::string numberProblem = saveNumberProblem(form, saveNumber);
    std::int64_t playerId = 0;
    // Storage is called only when all four hold. If one fails, control drops to the checks below
    // with nothing written.
    if (tokenHash && parsePlayerId(form.value("playerId"), playerId) && documentProblem.empty() &&
        numberProblem.empty()) {
        switch (_storage.saveDocumentOfToken(*tokenHash, playerId, document, saveNumber)) {
        case Lookup::Found:
            return {ResultCode::Ok, "saved"};
        case Lookup::Failed:
            return {ResultCode::StorageFailure, "storage failure"};
        // The token and player did not match in storage; the checks below find out which refusal
        // to give.
        case Lookup::Missing:
            break;
        }
    }
    // Refused: the checks below name what for, the token first. Nothing was stored.
    Player player;
    // A playerId that did not parse needs no check of its own: it cannot equal the text of the
    // token's player id, so it is refused here at the latest.
    if (auto refusal = refuseUnauthorized(request, form, player))
        return *refusal;
    if (!documentProblem.empty())
        return {ResultCode::BadRequest, "game data: " + documentProblem};
    if (!numberProblem.empty())
        return {ResultCode::BadRequest, numberProblem};
    // The token was the player's when looked up again, but not in the save's transaction.
    return {ResultCode::NotAuthorized, "unknown or retired token"};
}

} // namespace rovix::server
