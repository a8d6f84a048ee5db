#pragma once
// Lifetime tracking for things other code holds on to: nodes and components.
// A Ref<T> reads as null once its object is gone, instead of dangling.

#include <memory>

namespace engine {

/// Base of every object a Ref can point at. Not copyable: identity matters.
class Object {
 public:
  Object() : life_(std::make_shared<const Object*>(this)) {}
  virtual ~Object() { *life_ = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The shared token that reads as null after destruction.
  const std::shared_ptr<const Object*>& LifeToken() const { return life_; }

 private:
  std::shared_ptr<const Object*> life_;
};

/// A weak reference that becomes null when the object is destroyed (at the end of the frame
/// in which Destroy was called).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* object) : ptr_(object) {  // NOLINT: implicit on purpose, like a pointer
    if (object) life_ = object->LifeToken();
  }
  template <class U>
  Ref(const std::unique_ptr<U>& owner) : Ref(owner.get()) {}  // NOLINT
  T* Get() const { return life_ && *life_ ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const Object*> life_;
};

}  // namespace engine
