#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Reference-counted base of every engine object. An object starts with one reference owned by its
// creator; autorelease() hands that reference to the current AutoreleasePool, which releases it at
// the end of the frame unless someone retained the object meanwhile.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: the frame loop retains and releases every running action once a frame.
    void retain() {
        assert(_referenceCount > 0 && "retain of a dead object");
        ++_referenceCount;
    }
    void release() {
        assert(_referenceCount > 0 && "release of a dead object");
        if (--_referenceCount == 0)
            delete this;
    }
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned _referenceCount = 1;
};

// Objects handed out autoreleased wait here until the Director drains the pool at the end of a frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void addObject(Ref* object);
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// Holds one retained reference in a field and releases it in the destructor.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : _ptr(object) {
        if (_ptr)
            _ptr->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._ptr) {}
    RefPtr(RefPtr&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* object) {
        if (object)
            object->retain();
        reset();
        _ptr = object;
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other._ptr; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            reset();
            _ptr = std::exchange(other._ptr, nullptr);
        }
        return *this;
    }

    void reset() {
        if (_ptr)
            std::exchange(_ptr, nullptr)->release();
    }
    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const T* other) const { return _ptr == other; }
    bool operator!=(const T* other) const { return _ptr != other; }

private:
    T* _ptr = nullptr;
};

// Hands a new object's creator reference to the autorelease pool: `return autoreleased(new Foo(...));`
template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// For classes whose constructor is public: makes one and hands it to the autorelease pool.
template <class T, class... Args> T* makeAutoreleased(Args&&... args) {
    return autoreleased(new T(std::forward<Args>(args)...));
}

} // namespace engine
