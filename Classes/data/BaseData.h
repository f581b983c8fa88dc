#pragma once

#include "engine/Ref.h"

#include <string>

class BaseDataInappInfo;
namespace engine {
class Action;
class Node;
} // namespace engine

// The base data of the game (the item catalog), fetched each time the watch is shown. When it is all
// there, it hands over to the sign-in or the game-data load.
class BaseData : public engine::Ref {
public:
    static BaseData* allocBaseData();

    BaseDataInappInfo* getBaseDataInappInfo() const { return _inappInfo.get(); }
    void resetBaseData();
    bool isAllResponsed() const { return _allResponsed; }
    // From the start of a fetch until it is complete or its answer failed: the catalog is on its way.
    bool isFetching() const { return _inappInfo && !_allResponsed && !_failed; }
    void onResponse(int result, const std::string& msgId);
    void selectorCheckAllResponsed(engine::Node* sender);
    void selectorRestartGame(engine::Node* sender);

private:
    BaseData() = default;
    ~BaseData() override;
    void stopCompletionCheck();

    engine::RefPtr<BaseDataInappInfo> _inappInfo;
    engine::RefPtr<engine::Action> _completionCheck; // runs on the root layer
    bool _allResponsed = false;
    bool _failed = false; // the answer of the current fetch was a failure
};

// The process's base data: made on first use by the root layer, never released.
extern BaseData* g_baseData;
