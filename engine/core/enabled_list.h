#pragma once
// The enabled members of a component kind (renderers, particle bursts), in the order they were
// enabled, with joining and leaving in constant time: a lot of tens of thousands of pieces is
// built and cleared in time linear in its pieces, and the draw order stays the enabling order.
//
// Each member keeps its own slot (an int, -1 while it is not listed). Leaving leaves a hole that
// the next Items() closes up, order kept; holes never outnumber the members by much, so the
// list stays small even when nothing reads it (logic-only runs draw nothing).

#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
 public:
  /// Lists item at the end unless it is listed already (slot >= 0).
  void Add(T* item, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items_.size());
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  /// Takes item off the list (nothing when it is not listed).
  void Remove(int& slot) {
    if (slot < 0) return;
    items_[static_cast<size_t>(slot)] = nullptr;
    slots_[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    if (++holes_ > items_.size() / 2 + 16) Compact();
  }
  /// The listed members in the order they were enabled; no holes.
  const std::vector<T*>& Items() {
    if (holes_ > 0) Compact();
    return items_;
  }

 private:
  void Compact() {
    size_t to = 0;
    for (size_t from = 0; from < items_.size(); ++from) {
      if (!items_[from]) continue;
      items_[to] = items_[from];
      slots_[to] = slots_[from];
      *slots_[to] = static_cast<int>(to);
      ++to;
    }
    items_.resize(to);
    slots_.resize(to);
    holes_ = 0;
  }

  std::vector<T*> items_;
  std::vector<int*> slots_;
  size_t holes_ = 0;
};

}  // namespace engine
