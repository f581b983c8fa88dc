/*
 * Keeps a list of running actions for each node and steps them on every update. An action is
 * retained from addAction until its removal. Call-backs may add or remove actions while update
 * runs, so removal takes an action off its list before stopping it, and _removals tells update
 * when its entry pointer and snapshot need checking again. Each entry also has an order number,
 * which fixes the sequence in which nodes are visited and tells a recreated entry from the old
 * one.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/RetainedSnapshot.h"

#include <algorithm>
#include <cassert>

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = _entries.find(target);
    return it == _entries.end() ? nullptr : &it->second;
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = _entries.find(target);
    return it == _entries.end() ? nullptr : &it->second;
}

void ActionManager::erase(const Node* target) {
    // Makes a running update look its entry up again instead of using a pointer to the erased one.
    ++_removals;
    _entries.erase(target);
}

void ActionManager::addAction(Action* action, Node* target) {
    assert(action && target && "addAction needs an action and a target");
    if (!action || !target)
        return;
    Entry* entry = find(target);
    if (!entry) {
        entry = &_entries[target];
        entry->target = target;
        entry->order = _nextOrder++;
    }
    assert(std::find(entry->actions.begin(), entry->actions.end(), action) == entry->actions.end() &&
           "an action runs once at a time");
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget())
        return;
    Entry* entry = find(action->getTarget());
    if (!entry)
        return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it == entry->actions.end())
        return;
    // Off the list before stop(), so a nested removal of the same action finds nothing and cannot
    // release it twice.
    entry->actions.erase(it);
    ++_removals;
    // Read now, because after stop() and release() the action can no longer be asked.
    const Node* target = action->getTarget();
    action->stop();
    action->release();
    // Looked up again, since stop() or release() may have led to changes in the map.
    entry = find(target);
    if (entry && entry->actions.empty())
        erase(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target))
        removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry)
        return;
    std::vector<Action*> actions;
    // The list is moved out and the entry erased first, so the loop below works on a private list
    // that nested calls cannot alter.
    actions.swap(entry->actions);
    erase(target);
    for (Action* action : actions) {
        action->stop();
        action->release();
    }
}

void ActionManager::removeAllActions() {
    // Starts from begin() each time because every call erases an entry, which would invalidate a
    // running iterator.
    while (!_entries.empty())
        removeAllActionsFromTarget(_entries.begin()->second.target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry)
        return nullptr;
    for (Action* action : entry->actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t count = 0;
    for (const auto& [target, entry] : _entries)
        count += entry.actions.size();
    return count;
}

void ActionManager::update(float dt) {
    std::vector<std::pair<unsigned long, Node*>>& targets = _targetsScratch;
    targets.clear();
    for (const auto& [key, entry] : _entries)
        targets.emplace_back(entry.order, entry.target);
    std::sort(targets.begin(), targets.end());

    for (const auto& [order, target] : targets) {
        Entry* entry = find(target);
        // The order of these checks matters: the target may have been removed by an earlier
        // call-back, so its entry is checked by address before the node itself is touched. A
        // different order number means the entry was created during this update; it waits for the
        // next one.
        if (!entry || entry->order != order || !target->isRunning() || target->isPaused())
            continue;
        // Keep the node and the actions alive while they run: a call-back may remove either.
        const RefPtr<Node> keep = target;
        const RetainedSnapshot<Action> actions(entry->actions, _actionsScratch);
        unsigned long removals = _removals;
        for (Action* action : actions) {
            // The searches are repeated only after a removal; otherwise the snapshot still
            // matches. Actions added meanwhile are not in the snapshot and get their first step in
            // a later update.
            if (removals != _removals) {
                removals = _removals;
                entry = find(target);
                if (!entry || entry->order != order)
                    break;
                if (std::find(entry->actions.begin(), entry->actions.end(), action) == entry->actions.end())
                    continue;
            }
            if (!target->isRunning() || target->isPaused())
                break;
            action->step(dt);
            if (action->isDone())
                removeAction(action);
        }
    }
}
} // namespace engine
