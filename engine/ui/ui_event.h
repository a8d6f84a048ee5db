#pragma once
// A list of listeners a widget calls when something happens to it (a click, a value change).
// Listeners run in the order added, on the main thread, at the point of the frame where the UI
// delivers pointer input; a listener may add or remove listeners while it runs.

#include <functional>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener, called after those added before it.
  void AddListener(Listener listener) {
    if (listener) listeners_.push_back({nullptr, std::move(listener)});
  }
  /// Adds a listener under key unless one with that key is there already, so a shared
  /// behaviour (a click sound) added by several callers runs once per event. True when added.
  bool AddListenerOnce(const void* key, Listener listener) {
    if (!key || !listener || HasListener(key)) return false;
    listeners_.push_back({key, std::move(listener)});
    return true;
  }
  /// Whether a listener was added under key.
  bool HasListener(const void* key) const {
    for (const Entry& entry : listeners_)
      if (entry.key == key) return true;
    return false;
  }
  /// Removes every listener added in code.
  void RemoveAllListeners() { listeners_.clear(); }
  /// The number of listeners.
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls every listener; the list is copied first, so listeners may change it.
  void Invoke(Args... args) const {
    const std::vector<Entry> now = listeners_;
    for (const Entry& entry : now) entry.listener(args...);
  }

 private:
  struct Entry {
    const void* key = nullptr;  // null: a plain listener
    Listener listener;
  };
  std::vector<Entry> listeners_;
};

}  // namespace engine::ui
