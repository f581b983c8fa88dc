#pragma once

#include "engine/Ref.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the running actions of every node once per frame, in the order they were started. A node's
// actions step only while the node is in the running scene and not paused. Actions started during a
// step wait for the next one.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;       // plain: the node removes its entry before it dies
        std::vector<Action*> actions; // retained
        unsigned long order = 0;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void erase(const Node* target);

    std::unordered_map<const Node*, Entry> _entries;
    unsigned long _nextOrder = 0;
    // Reused by update() so that a frame allocates nothing.
    std::vector<std::pair<unsigned long, Node*>> _targetsScratch;
    std::vector<Action*> _actionsScratch;
    // Counts removals, so update() re-checks its entry only after a call-back removed something.
    unsigned long _removals = 0;
};

} // namespace engine
