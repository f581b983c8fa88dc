/*
 * Keeps the player's record in memory and exchanges it with the server as JSON documents. loadData
 * sends a request, and onLoadGameData takes its answer as the record unless UnconfirmedSave holds
 * a different document for that player, which is then applied and sent again. saveData hands the
 * whole record to UnconfirmedSave before sending it, and onSaveGameData runs the waiting
 * completion or offers a retry. _playerId ties the record to its player: it must be set before a
 * save, because saveData sends nothing when it differs from the signed-in player. Item rules come
 * from the catalog, looked up by slot.
 */
#include "data/User.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/MsgManager.h"
#include "data/Request.h"
#include "data/UnconfirmedSave.h"
#include "popups/Popup_Notice.h"
#include "scene/GameScene.h"
#include "screens/UI_BatteryScreen.h"
#include "watch/UI_Watch.h"

#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <nlohmann/json.hpp>

User* g_user = nullptr;

using namespace engine;

namespace {

// Queued as an action of the scene, so the popup opens when the scene runs its actions and not
// inside the caller.
void showLoading() {
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->showLoadingPopup(scene, nullptr); }));
}

void hideLoading() {
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
}

// Compact JSON text. A name that is not valid UTF-8 (the host hands it over as it is) is written with
// replacement characters instead of ending the program with an exception.
std::string compactText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Slots run from 0 to 14. The accessors that index the arrays with a caller's slot ask here first,
// since std::array does not check its index.
bool validSlot(long slot) {
    return slot >= 0 && slot < User::kSlotCount;
}

// A missing key or a value of another type reads as 0 instead of throwing, so "5" in quotes gives
// 0. A fraction is cut: 2.7 gives 2.
long readInt(const nlohmann::json& document, const std::string& key) {
    auto found = document.find(key);
    if (found == document.end() || !found->is_number())
        return 0;
    return found->get<long>();
}

// Only a JSON true counts; 1 or "true" reads as false.
bool readBool(const nlohmann::json& document, const std::string& key) {
    auto found = document.find(key);
    return found != document.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

User* User::allocObject() {
    return autoreleased(new User());
}

// Null while the catalog is not in, and for a slot without an entry, so callers check the result
// unless the slot came from usedSlotOfType.
InappInfo* User::entryOfSlot(long slot) {
    BaseDataInappInfo* catalog = g_baseData ? g_baseData->getBaseDataInappInfo() : nullptr;
    return catalog ? catalog->getInappInfo(slot) : nullptr;
}

// Levels ---------------------------------------------------------------------------------------------

void User::setLevel(int mode, long level) {
    switch (mode) {
    case 0:
        _levelEasy = level;
        break;
    case 1:
        _levelNormal = level;
        break;
    case 2:
        _levelHard = level;
        break;
    default:
        break;
    }
}

long User::getLevel(int mode) const {
    switch (mode) {
    case 0:
        return _levelEasy;
    case 1:
        return _levelNormal;
    case 2:
        return _levelHard;
    default:
        // An unknown mode reads as the starting level, while setLevel ignores it.
        return 1;
    }
}

// Slots ---------------------------------------------------------------------------------------------

int User::getItemCount(long slot) const {
    return validSlot(slot) ? _itemCounts[slot] : 0;
}

bool User::isUsedItem(long slot) const {
    return validSlot(slot) && _usedFlags[slot];
}

void User::setItemCount(long slot, int count) {
    if (validSlot(slot))
        _itemCounts[slot] = count;
}

void User::setUsedFlag(long slot, bool used) {
    if (validSlot(slot))
        _usedFlags[slot] = used;
}

// With `used` true this works like a radio group: the slot gets the flag and the type's other
// slots lose it, while other types keep theirs. With skins in slots 1, 2 and 3, choosing 2 leaves
// only 2 in use.
void User::setUsedItem(int type, long slot, bool used) {
    for (int j = 0; j < kSlotCount; ++j) {
        InappInfo* entry = entryOfSlot(j);
        if (entry && entry->getItemType() == type)
            _usedFlags[j] = (j == slot) ? used : !used;
    }
}

int User::usedSlotOfType(int type) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        InappInfo* entry = entryOfSlot(slot);
        if (entry && entry->getItemType() == type && _usedFlags[slot])
            return slot;
    }
    return -1;
}

int User::getUsedItemCount(int type) const {
    const int slot = usedSlotOfType(type);
    return slot < 0 ? 0 : _itemCounts[slot];
}

bool User::isUsedItemInfinity(int type) const {
    const int slot = usedSlotOfType(type);
    // usedSlotOfType returns only slots that have an entry, so the lookup needs no null check once
    // the slot is not negative.
    return slot >= 0 && entryOfSlot(slot)->isInfinity();
}

int User::getUsedItemContinueCount(int type) const {
    const int slot = usedSlotOfType(type);
    return slot < 0 ? 0 : entryOfSlot(slot)->getContinueCount();
}

std::string User::getUsedItemName(int type) const {
    const int slot = usedSlotOfType(type);
    if (slot < 0)
        return {};
    return entryOfSlot(slot)->getDesc().value_or("");
}

int User::getUsedItemIndex(int type) const {
    return usedSlotOfType(type);
}

// Takes one of the item in use and returns how many are left: 3 becomes 2. Free and unlimited
// items keep their count. Nothing is saved here, and an item that reaches 0 keeps its used flag
// until updateData clears it.
int User::releaseUsedItemCount(int type) {
    const int slot = usedSlotOfType(type);
    if (slot < 0)
        return 0;
    InappInfo* entry = entryOfSlot(slot);
    if (!entry->isFree() && !entry->isInfinity())
        --_itemCounts[slot];
    const int count = _itemCounts[slot];
    if (g_gameScene)
        g_gameScene->reflashEquipment();
    return count;
}

// Load and save -------------------------------------------------------------------------------------

void User::loadData() {
    if (!g_gameScene || !g_playerId)
        return;
    if (g_gameScene->getUiStatus() != UI_STATUS_TITLE) {
        _loadWaitsForTitle = true;
        return;
    }
    _loadWaitsForTitle = false;
    // Until an answer has been applied the record counts as not loaded, which also stops
    // keepUntilSaved from keeping it.
    _loaded = false;
    showLoading();
    nlohmann::ordered_json request;
    request["playerId"] = *g_playerId;
    request["playerName"] = g_playerName.value_or("");
    MsgManager::sendMessage("getLoadGameData", compactText(request).c_str());
}

bool User::applyGameDataDocument(const std::string& text) {
    // With exceptions off, unreadable text parses to a discarded value, which is not an object.
    // The check therefore covers broken text too, and no field is touched before it passes.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object())
        return false;
    _levelEasy = readInt(document, "level_easy");
    _levelNormal = readInt(document, "level_normal");
    _levelHard = readInt(document, "level_hard");
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slot 7 reads "item_007" and "item_used_007". Absent keys give 0 and false, so nothing of
        // the previous record is left in any slot.
        _itemCounts[slot] = static_cast<int>(readInt(document, formatString("item_%03d", slot)));
        _usedFlags[slot] = readBool(document, formatString("item_used_%03d", slot));
    }
    return true;
}

void User::applyLoadedDocument(const std::string& document) {
    applyGameDataDocument(document);
    _playerId = g_playerId.value_or("");
    int last = -1;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (_usedFlags[slot])
            last = slot;
    if (last == -1) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            InappInfo* entry = entryOfSlot(slot);
            // Reached only when the document marks nothing as in use. The first free item takes
            // the flag, and setting `last` keeps later free items from taking it as well.
            const bool makeUsed = last == -1 && entry && entry->isFree();
            _usedFlags[slot] = makeUsed;
            if (makeUsed)
                last = slot;
        }
    }
    UserDefault::getInstance()->setIntegerForKey("SKIN_ITEM_INDEX", last);
    // Clears the used flag of continue and battery items with none left, before the views are
    // drawn from the record.
    updateData(nullptr);
    refreshViews(true);
    _loaded = true;
}

bool User::applyUnconfirmedSave(const std::string* stored) {
    const std::optional<std::string> unconfirmed =
        UnconfirmedSave::takeNewerThan(g_playerId.value_or(""), stored);
    if (!unconfirmed)
        return false;
    log("User: the server's record is not the one last sent to it; the one last sent is kept and saved "
        "again");
    applyLoadedDocument(*unconfirmed);
    // Must follow applyLoadedDocument, which sets the _playerId that saveData checks. The save
    // also gives the document back to UnconfirmedSave, which let go of it in takeNewerThan.
    saveData(nullptr);
    return true;
}

void User::loadDataWaitingForTitle() {
    // Before the catalog is in, its completion check asks for the load itself.
    const bool catalogIn = !g_baseData || g_baseData->isAllResponsed();
    if (_loadWaitsForTitle && !_loaded && catalogIn)
        loadData();
}

// An empty _playerId means no load has been applied yet, so the record is nobody's and not another
// player's.
bool User::isRecordOfAnotherPlayer() const {
    return !_playerId.empty() && _playerId != g_playerId.value_or("");
}

void User::onLoadGameData(int result, const std::optional<std::string>& gameData,
                          const std::string& playerId) {
    hideLoading();
    if (playerId != g_playerId.value_or("")) {
        // The load of the player signed in now follows (or waits for the title); this answer is not theirs.
        log("User: a load answer for the player signed in before is dropped");
        return;
    }
    GameScene* scene = g_gameScene;
    // Looks the scene up when the button is pressed, since the root layer may have been replaced
    // while the notice was up.
    auto restart = [](Node* node) {
        if (g_gameScene)
            g_gameScene->restartGame(node);
    };
    if (result == RESULT_SUCCESS) {
        // A success without a readable document must not become an all-zero record: the next save would
        // store it over the server's copy.
        if (!gameData || !nlohmann::json::parse(*gameData, nullptr, false).is_object()) {
            log("User: the server's game data could not be read; the record stays unloaded");
            if (scene)
                scene->showNoticePopup(getLocalizedString("error_unload_game_data"), restart);
            return;
        }
        if (!applyUnconfirmedSave(&*gameData))
            applyLoadedDocument(*gameData);
        return;
    }
    if (result == RESULT_NO_GAME_DATA) {
        if (gameData && !gameData->empty())
            return;
        // A player without a server document may still have a first save that was never confirmed;
        // it goes before a fresh record.
        if (applyUnconfirmedSave(nullptr))
            return;
        // The starting record has level 1 in each mode, one of every free item, and the first free
        // skin in use. If slots 1 and 2 are both free skins, both get count 1 but only slot 1 gets
        // the flag.
        _levelEasy = _levelNormal = _levelHard = 1;
        bool skinChosen = false;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            InappInfo* entry = entryOfSlot(slot);
            const bool free = entry && entry->isFree();
            _itemCounts[slot] = free ? 1 : 0;
            _usedFlags[slot] = free && entry->getItemType() == ITEM_TYPE_SKIN && !skinChosen;
            skinChosen |= _usedFlags[slot];
        }
        // Set before saveData, which would otherwise refuse to send the new record. The views
        // follow when that save is answered.
        _playerId = g_playerId.value_or("");
        _loaded = true;
        saveData(nullptr);
        return;
    }
    if (scene)
        scene->showNoticePopup(getLocalizedString("error_unload_game_data"), restart);
}

// applyGameDataDocument reads the level and item keys back, so those names must stay the same in
// both. Keys are written in a fixed order, so an unchanged record and player give the same text
// each time.
std::string User::makeGameDataDocument() const {
    nlohmann::ordered_json document;
    document["playerId"] = g_playerId.value_or("");
    document["plyaerName"] = g_playerName.value_or("");
    document["level_easy"] = _levelEasy;
    document["level_normal"] = _levelNormal;
    document["level_hard"] = _levelHard;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        document[formatString("item_%03d", slot)] = _itemCounts[slot];
        document[formatString("item_used_%03d", slot)] = static_cast<bool>(_usedFlags[slot]);
    }
    return compactText(document);
}

void User::saveData(Action* completion) {
    // Only the signed-in player's own record is sent: never one loaded for the player signed in before.
    if (!g_playerId || g_playerId->empty() || *g_playerId != _playerId)
        return;
    // Kept until a save succeeds, so that the retry button can pass the same completion again
    // after a failure.
    _pendingCompletion = completion;
    showLoading();
    const std::string document = makeGameDataDocument();
    // Remembered before it is sent, so a game that ends before the answer still has the document
    // at the next load.
    UnconfirmedSave::remember(*g_playerId, document);
    MsgManager::sendMessage("saveGameData", document.c_str());
}

void User::keepUntilSaved() {
    // Without _loaded, default or outdated fields could replace a real document kept for this
    // player.
    if (_loaded && g_playerId && !g_playerId->empty() && *g_playerId == _playerId)
        UnconfirmedSave::remember(*g_playerId, makeGameDataDocument());
}

void User::onSaveGameData(int result) {
    hideLoading();
    GameScene* scene = g_gameScene;
    if (result != RESULT_SUCCESS) {
        if (scene)
            showSaveFailureNotice(*scene);
    } else {
        // The completion may start a run or a continue, which the notice would cover.
        closeSaveFailureNotice(scene);
        if (_pendingCompletion) {
            // Moved out of the member first, so it runs once and a later save does not find it
            // still waiting.
            RefPtr<Action> completion = std::move(_pendingCompletion);
            if (scene)
                scene->runAction(completion.get());
        }
    }
    updateData(nullptr);
    refreshViews(false);
}

// Its button retries the save. A retry that fails again finds it still up; that second notice is dropped.
void User::showSaveFailureNotice(GameScene& scene) {
    // A notice already up stays, so the pointer is then unchanged. Comparing it keeps
    // _saveFailureNotice from taking hold of a notice shown for another reason.
    const Popup_Notice* before = scene.getNoticePopup();
    scene.showNoticePopup(getLocalizedString("error_save_game_data"),
                          [this](Node* node) { selectorRetrySaveData(node); });
    if (scene.getNoticePopup() != before)
        _saveFailureNotice = scene.getNoticePopup();
}

// Once a save goes through, the notice of the failure before it has nothing left to retry.
void User::closeSaveFailureNotice(GameScene* scene) {
    // The move clears the member whether or not the notice is still up. The reference held here
    // keeps the notice's address from being reused, so the comparison cannot match a different
    // popup.
    const RefPtr<Node> notice = std::move(_saveFailureNotice);
    if (scene && notice && scene->getNoticePopup() == notice.get())
        scene->hideNoticePopup();
}

void User::selectorRetrySaveData(Node* sender) {
    saveData(_pendingCompletion.get());
}

// The watch face is redone only after a load; a skin chosen in the shop changes it at once in
// ItemCard::selectorUseButton.
void User::refreshViews(bool withWatchFace) {
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    scene->reflashItemCards();
    scene->reflashEquipment();
    UI_Watch* watch = scene->getUiWatch();
    if (watch && watch->getBatteryScreen())
        watch->getBatteryScreen()->reflashTime(scene);
    if (withWatchFace && watch)
        watch->changeWatchFace();
}

// Grants a bought product and then retires used-up items; with a null productId it only does the
// second. A product of 5 on a count of 2 gives 7, while an unlimited one is set to 1 however often
// it is granted.
void User::updateData(const char* productId) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        InappInfo* entry = entryOfSlot(slot);
        // Slots after the first one without an entry are not visited, and without a catalog
        // nothing changes.
        if (!entry)
            return;
        if (productId && entry->getId() == productId)
            _itemCounts[slot] = entry->isInfinity() ? 1 : _itemCounts[slot] + entry->getCount();
        const int type = entry->getItemType();
        // Only continues and batteries run out; a skin keeps its flag whatever its count.
        if (_usedFlags[slot] && (type == ITEM_TYPE_CONTINUE || type == ITEM_TYPE_BATTERY) &&
            _itemCounts[slot] <= 0)
            _usedFlags[slot] = false;
    }
}
