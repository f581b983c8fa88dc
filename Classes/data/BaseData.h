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
};

// The process's base data: made on first use by the root layer, never released.
extern BaseData* g_baseData;
