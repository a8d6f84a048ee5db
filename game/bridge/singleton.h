#pragma once
// Lazily created singletons of plain classes with a set-up step (the in-process advert layer).
//
// As ControlsBase, creation takes no lock because the game has one thread. Init() is the set-up
// step of a new instance; a base constructor cannot reach a derived class's override in C++, so
// Instance() runs it right after the constructor instead, once per instance.

#include <memory>

namespace Util {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  /// The single instance, made and set up (Init) on first use.
  static T* Instance() {
    if (!_instance) {
      _instance = std::make_unique<T>();
      static_cast<Singleton&>(*_instance).RunInit();
    }
    return _instance.get();
  }

  /// Drops the instance; the next Instance() makes (and sets up) a new one.
  static void Depose() { _instance.reset(); }

  /// The set-up step of a new instance; does nothing in the base.
  virtual void Init() {}

 protected:
  Singleton() = default;

 private:
  void RunInit() {
    if (m_IsInit) return;
    m_IsInit = true;
    Init();
  }

  static inline std::unique_ptr<T> _instance;
  bool m_IsInit = false;
};

}  // namespace Util
