#pragma once

#include "engine/Ref.h"

#include <array>
#include <optional>
#include <string>

namespace engine {
class Action;
class Node;
} // namespace engine

class GameScene;
class InappInfo;

// The player's record: the level per mode, the count and used flag per catalog slot, and the continues
// taken. It lives on the game server; a load copies it in and a save writes it back.
class User : public engine::Ref {
public:
    static constexpr int kSlotCount = 15;

    static User* allocObject();

    void setLevel(int mode, long level);
    long getLevel(int mode) const;

    int getItemCount(long slot) const;
    bool isUsedItem(long slot) const;
    void setUsedItem(int type, long slot, bool used);

    int getUsedItemCount(int type) const;
    bool isUsedItemInfinity(int type) const;
    int getUsedItemContinueCount(int type) const;
    std::string getUsedItemName(int type) const;
    int getUsedItemIndex(int type) const;
    int releaseUsedItemCount(int type);

    void retainContinueCount() { ++_continueCount; }
    int getContinueCount() const { return _continueCount; }

    bool isLoadedGameData() const { return _loaded; }
    // Loads only while the title screen is up; a load asked for over another screen (the options or the
    // rate screen opened before the catalog was in) waits for the title's return.
    void loadData();
    void loadDataWaitingForTitle();
    // The answer of a load asked for `playerId`; dropped when another player has signed in since.
    // gameData: the stored document; empty for "no document" (result 2); absent when none came.
    void onLoadGameData(int result, const std::optional<std::string>& gameData, const std::string& playerId);
    // The record holds a player's data, and that player is not the one signed in now (an account switch).
    bool isRecordOfAnotherPlayer() const;
    // `completion` runs on the root layer once the save is confirmed; may be null.
    void saveData(engine::Action* completion);
    // Keeps the record on the device, unsent, until its next save is confirmed: a level reached in a run
    // is saved only at the run's end, and the next launch's load would otherwise lose it to a game ended
    // mid-run.
    void keepUntilSaved();
    void onSaveGameData(int result);
    void selectorRetrySaveData(engine::Node* sender);
    void updateData(const char* productId);

    // The game-data document of the record, written compactly.
    std::string makeGameDataDocument() const;

    // For tests and tools: set a slot's stored values directly.
    void setItemCount(long slot, int count);
    void setUsedFlag(long slot, bool used);

private:
    User() = default;
    // The first slot whose entry has this type and whose used flag is set, or -1.
    int usedSlotOfType(int type) const;
    static InappInfo* entryOfSlot(long slot);
    void refreshViews(bool withWatchFace);
    void showSaveFailureNotice(GameScene& scene);
    void closeSaveFailureNotice(GameScene* scene);
    // Applies a result-0 document; false (and nothing changed) when it is not a JSON object.
    bool applyGameDataDocument(const std::string& document);
    // Takes a loaded document as the record, with the used-item rules, the shown skin and the views.
    void applyLoadedDocument(const std::string& document);
    // When the last document sent for saving was never confirmed and differs from what the server answered
    // (`stored`, null when it holds none), takes it as the record and saves it again; false otherwise.
    bool applyUnconfirmedSave(const std::string* stored);

    long _levelEasy = 1;
    long _levelNormal = 1;
    long _levelHard = 1;
    std::array<int, kSlotCount> _itemCounts{};
    std::array<bool, kSlotCount> _usedFlags{};
    bool _loaded = false;
    // Whose record the fields hold: the player of the load answer applied last; empty before one.
    std::string _playerId;
    bool _loadWaitsForTitle = false;
    engine::RefPtr<engine::Action> _pendingCompletion;
    // The notice of a failed save while it may still be up; held only to know it again.
    engine::RefPtr<engine::Node> _saveFailureNotice;
    int _continueCount = 0;
};

// The record of the current root layer; null between root layers.
extern User* g_user;
