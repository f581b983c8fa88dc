/*
 * Fetches the item catalog from the game server and turns each row of the answer into an InappInfo
 * entry. request() sends the message with this object as its sender; the answer arrives in
 * onResponse(), which rebuilds the entries, gives them their texts and then passes the result to
 * the base data.
 */
#include "data/BaseDataInappInfo.h"

#include "Lib/common/UtilFunc.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/InappInfo.h"

namespace {

// The leading decimal integer of a member's text; 0 when it has none or the member is missing.
int leadingInt(const ResponseRow& row, const char* member) {
    auto found = row.find(member);
    return found == row.end() ? 0 : leadingDecimalInt(found->second);
}

std::string text(const ResponseRow& row, const char* member) {
    auto found = row.find(member);
    return found == row.end() ? std::string() : found->second;
}

} // namespace

BaseDataInappInfo* BaseDataInappInfo::allocObject() {
    return engine::autoreleased(new BaseDataInappInfo());
}

void BaseDataInappInfo::request() {
    Request::requestMsg(this, _msgId.c_str(), "");
}

void BaseDataInappInfo::onResponse(Request* request, int result, const std::string& message,
                                   const ResponseRows* data) {
    _answered = true;
    if (result == RESULT_SUCCESS) {
        // Only a successful answer replaces the entries: a failed one leaves the earlier catalog
        // in place, and a success without rows empties it.
        _entries.clear();
        if (data) {
            for (const ResponseRow& row : *data) {
                _entries.emplace_back(InappInfo::allocObject(
                    leadingInt(row, "index"), text(row, "id"), leadingInt(row, "display") == 1,
                    leadingInt(row, "free") == 1, leadingInt(row, "type"), leadingInt(row, "infinity") == 1,
                    leadingInt(row, "continue_count"), leadingInt(row, "count")));
            }
        }
        applyLocalizedTexts();
    }
    // A catalog that a newer fetch replaced has nothing more to tell the base data.
    if (g_baseData && g_baseData->getBaseDataInappInfo() == this)
        g_baseData->onResponse(result, _msgId);
}

void BaseDataInappInfo::applyLocalizedTexts() {
    for (const auto& entry : _entries) {
        // The index is padded to two digits: index 3 reads "item_title_03", index 12 reads
        // "item_title_12".
        entry->setTitle(getLocalizedString(formatString("item_title_%02d", entry->getIndex()).c_str()));
        entry->setDesc(getLocalizedString(formatString("item_desc_%02d", entry->getIndex()).c_str()));
        entry->setPrice(getLocalizedString(formatString("item_price_%02d", entry->getIndex()).c_str()));
    }
}

bool BaseDataInappInfo::isResponsedInappInfo() const {
    for (const auto& entry : _entries)
        if (!entry->getTitle())
            return false;
    return true;
}

InappInfo* BaseDataInappInfo::getInappInfo(long slot) const {
    // With a duplicate index the first entry wins. The list holds the reference, so a caller that
    // keeps the pointer past the next successful answer needs its own.
    for (const auto& entry : _entries)
        if (entry->getIndex() == slot)
            return entry.get();
    return nullptr;
}
