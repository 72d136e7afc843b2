#pragma once
// Weak references between objects and components. A Ref reads as none the
// moment its target is destroyed (Engine::Destroy), even though the target's
// memory is only freed at the end of the frame. Copyable, cheap, never dangles.
#include <memory>

namespace mj {

// Every object and component owns one of these; destroying the target resets
// it, and every Ref holding a weak_ptr to it then reads as none.
using LifeToken = std::shared_ptr<const char>;

inline LifeToken NewLifeToken() {
    return std::make_shared<const char>(0);
}

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T must offer Life() returning the LifeToken of the target.
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->Life();
    }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.Get()), life_(other.LifeWeak()) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::weak_ptr<const char>& LifeWeak() const { return life_; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<const char> life_;
};

}  // namespace mj
