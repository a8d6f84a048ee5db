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
    if (listener) listeners_.push_back(std::move(listener));
  }
  /// Removes every listener added in code.
  void RemoveAllListeners() { listeners_.clear(); }
  /// The number of listeners.
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls every listener; the list is copied first, so listeners may change it.
  void Invoke(Args... args) const {
    const std::vector<Listener> now = listeners_;
    for (const Listener& listener : now) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine::ui
