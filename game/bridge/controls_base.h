#pragma once
// Lazily created singletons of plain classes (the bridge's AndroidControl and AdControl).
//
// The instance is made on first use and lives until Depose(). Creation takes no lock: the game
// runs on one thread (the engine's main thread), so a plain lazy static makes exactly one
// instance; a lock would only guard a first use from a thread the game never starts.

#include <memory>

template <class T>
class ControlsBase {
 public:
  virtual ~ControlsBase() = default;

  /// The single instance, made with T's constructor without arguments on first use. An exception
  /// thrown by the constructor passes on to the caller and leaves no instance behind.
  static T* Instance() {
    if (!_instance) _instance = std::make_unique<T>();
    return _instance.get();
  }

  /// Drops the instance; the next Instance() makes a new one. Pointers taken before go stale.
  static void Depose() { _instance.reset(); }

 protected:
  ControlsBase() = default;

 private:
  static inline std::unique_ptr<T> _instance;
};
