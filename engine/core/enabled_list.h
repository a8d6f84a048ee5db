#pragma once
// The enabled members of a component kind (renderers, particle bursts, lights, missing-asset
// markers), in the order they were enabled, with joining and leaving in constant time: a lot of
// tens of thousands of pieces is built and cleared in time linear in its pieces, and the draw
// order stays the enabling order.
//
// A list belongs to the object that owns its members' lifetime (the engine, its scene), never to
// the process. Each member keeps a Place: which list it is on and where. A Place leaves its list
// when it dies, and a list that dies first lets go of the places still on it, so neither order
// of destruction touches freed memory. Leaving leaves a hole that the next Items() closes up,
// order kept; holes never outnumber the members by much, so the list stays small even when
// nothing reads it (logic-only runs draw nothing).

#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
 public:
  /// A member's place on one list; held by the member, it takes the member off when it dies.
  class Place {
   public:
    Place() = default;
    ~Place() { Leave(); }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    /// Whether the member is on a list now.
    bool Listed() const { return list_ != nullptr; }
    /// Takes the member off its list (nothing when it is on none).
    void Leave() {
      if (list_) list_->Remove(*this);
    }

   private:
    friend class EnabledList;
    EnabledList* list_ = nullptr;
    int slot_ = -1;
  };

  EnabledList() = default;
  ~EnabledList() {
    for (Place* place : places_)
      if (place) {
        place->list_ = nullptr;
        place->slot_ = -1;
      }
  }
  EnabledList(const EnabledList&) = delete;
  EnabledList& operator=(const EnabledList&) = delete;

  /// Lists item at the end unless its place is on a list already.
  void Add(T* item, Place& place) {
    if (place.list_) return;
    place.list_ = this;
    place.slot_ = static_cast<int>(items_.size());
    items_.push_back(item);
    places_.push_back(&place);
  }
  /// Takes the member at place off this list (nothing when it is not on it).
  void Remove(Place& place) {
    if (place.list_ != this) return;
    items_[static_cast<size_t>(place.slot_)] = nullptr;
    places_[static_cast<size_t>(place.slot_)] = nullptr;
    place.list_ = nullptr;
    place.slot_ = -1;
    if (++holes_ > items_.size() / 2 + 16) Compact();
  }
  /// The listed members in the order they were enabled; no holes.
  const std::vector<T*>& Items() {
    if (holes_ > 0) Compact();
    return items_;
  }
  /// The member enabled last that is still listed, or null.
  T* Newest() {
    const std::vector<T*>& items = Items();
    return items.empty() ? nullptr : items.back();
  }

 private:
  void Compact() {
    size_t to = 0;
    for (size_t from = 0; from < items_.size(); ++from) {
      if (!items_[from]) continue;
      items_[to] = items_[from];
      places_[to] = places_[from];
      places_[to]->slot_ = static_cast<int>(to);
      ++to;
    }
    items_.resize(to);
    places_.resize(to);
    holes_ = 0;
  }

  std::vector<T*> items_;
  std::vector<Place*> places_;
  size_t holes_ = 0;
};

}  // namespace engine
