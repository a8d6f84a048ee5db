#pragma once
// Lazily created singletons of plain classes (the bridge's AndroidControl and AdControl, the
// in-process advert layer).
//
// The instance is made on first use and lives until Depose(). Creation takes no lock: the game
// runs on one thread (the engine's main thread), so a plain lazy static makes exactly one
// instance; a lock would only guard a first use from a thread the game never starts.
// OnCreated() is the set-up step of a new instance: a base constructor cannot reach a derived
// class's override in C++, so Instance() runs it right after the constructor instead.

#include <memory>

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  /// The single instance, made with T's constructor without arguments and set up (OnCreated) on
  /// first use. An exception thrown by the constructor passes on to the caller and leaves no
  /// instance behind.
  static T* Instance() {
    if (!_instance) {
      _instance = std::make_unique<T>();
      static_cast<Singleton&>(*_instance).OnCreated();
    }
    return _instance.get();
  }

  /// Drops the instance; the next Instance() makes (and sets up) a new one. Pointers taken before
  /// go stale.
  static void Depose() { _instance.reset(); }

 protected:
  Singleton() = default;
  /// The set-up step of a new instance, run once by Instance(); does nothing in the base.
  virtual void OnCreated() {}

 private:
  static inline std::unique_ptr<T> _instance;
};
