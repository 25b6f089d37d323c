#pragma once
// Base of everything the scene owns (scene objects, components) and the weak handle to it.
// A `Ref<T>` compares equal to nullptr once its object has been destroyed, so behaviours can hold
// references to scene content without dangling. Copying a Ref never allocates.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace dx {

class TypeInfo;

struct ObjectLife {
    bool alive = true;
};

class Object {
  public:
    Object() : life_(std::make_shared<ObjectLife>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& life() const { return life_; }
    // Dynamic type for reflection; every reflected class overrides it (DX_REFLECTED).
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

  private:
    std::shared_ptr<ObjectLife> life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                  // NOLINT
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}  // NOLINT: implicit like a pointer
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}  // NOLINT

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

// Downcast of a handle; empty when the object is gone or of another type.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace dx
