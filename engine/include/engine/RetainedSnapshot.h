#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A copy of a list of engine objects that retains every one of them while it lives. Loops that make
// call-backs walk one: a call-back may remove (and so release) any object of the list, also one the loop
// has not reached yet, and the loop must still be able to ask it whether it is still in the list.
//
//     for (Node* child : RetainedSnapshot<Node>(_children))
//         if (child->getParent() == this)
//             child->onEnter();
template <class T> class RetainedSnapshot {
public:
    explicit RetainedSnapshot(std::vector<T*> objects) : _own(std::move(objects)), _objects(_own) {
        retainAll();
    }
    // Copies into `buffer` in place of a list of its own, so that a loop run every frame allocates
    // nothing. The buffer must outlive the snapshot and is not to be used by anything else meanwhile.
    RetainedSnapshot(const std::vector<T*>& objects, std::vector<T*>& buffer) : _objects(buffer) {
        buffer.assign(objects.begin(), objects.end());
        retainAll();
    }
    ~RetainedSnapshot() {
        for (T* object : _objects)
            object->release();
        _objects.clear();
    }
    RetainedSnapshot(const RetainedSnapshot&) = delete;
    RetainedSnapshot& operator=(const RetainedSnapshot&) = delete;

    auto begin() const { return _objects.cbegin(); }
    auto end() const { return _objects.cend(); }
    size_t size() const { return _objects.size(); }
    T* operator[](size_t i) const { return _objects[i]; }

private:
    void retainAll() {
        for (T* object : _objects)
            object->retain();
    }

    std::vector<T*> _own;
    std::vector<T*>& _objects; // _own or the caller's buffer
};

} // namespace engine
