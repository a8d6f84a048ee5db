#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

bool InMask(int layer, unsigned mask) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

}  // namespace

PhysicsWorld::PhysicsWorld(Engine&) {}

PhysicsWorld::~PhysicsWorld() {
  // The engine drops its scene first; anything still here must not call back into a dead world.
  for (Collider* c : registry_)
    if (c) {
      c->world_ = nullptr;
      c->slot_ = -1;
    }
}

void PhysicsWorld::Register(Collider& collider) {
  assert(!collider.world_);
  collider.world_ = this;
  collider.slot_ = static_cast<int>(registry_.size());
  collider.id_ = ++nextId_;
  registry_.push_back(&collider);
  Touch(collider);
  Node& node = collider.GetNode();
  assert((!node.GetMoveListener() || node.GetMoveListener() == this) && "a node listened to by another");
  node.SetMoveListener(this);
}

void PhysicsWorld::Unregister(Collider& collider) {
  assert(collider.world_ == this);
  // Leave a hole: a step or a cast may be walking the registry, and the order must hold.
  registry_[static_cast<size_t>(collider.slot_)] = nullptr;
  ++holes_;
  if (collider.changedSlot_ >= 0) changed_[static_cast<size_t>(collider.changedSlot_)] = nullptr;
  collider.changedSlot_ = -1;
  if (collider.resting_) RemoveResting(collider);
  collider.world_ = nullptr;
  collider.slot_ = -1;
  // The node's listener stays until the node next moves (OnNodeMoved): the node may be halfway
  // through its own destruction here.
}

void PhysicsWorld::Touch(Collider& collider) {
  if (collider.changedSlot_ >= 0) return;
  collider.changedSlot_ = static_cast<int>(changed_.size());
  changed_.push_back(&collider);
}

void PhysicsWorld::OnNodeMoved(Node& node) {
  bool any = false;
  for (const auto& component : node.Components())
    if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world_ == this) {
      Touch(*c);
      any = true;
    }
  if (!any) node.SetMoveListener(nullptr);  // its colliders have all left
}

void PhysicsWorld::RigidbodyChanged(Node& node) {
  std::vector<Node*> stack{&node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    for (const auto& component : n->Components())
      if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world_ == this) Touch(*c);
    for (const auto& child : n->Children()) stack.push_back(child.get());
  }
}

void PhysicsWorld::Compact() {
  // Casts skip the holes; squeezing them out walks the whole registry, so that waits until they
  // make up a quarter of it and a step stays clear of the colliders that rest.
  if (holes_ == 0 || static_cast<size_t>(holes_) * 4 < registry_.size()) return;
  std::erase(registry_, nullptr);
  for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->slot_ = static_cast<int>(i);
  holes_ = 0;
}

namespace {

uint64_t CellKey(int x, int z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

}  // namespace

void PhysicsWorld::Gather() {
  moving_.clear();
  proxies_.clear();
  for (Collider* c : changed_) {
    if (!c) continue;
    c->changedSlot_ = -1;
    if (c->resting_) RemoveResting(*c);
    // A collider whose node awaits destruction still sits here until the end of the frame.
    if (!c->IsActiveAndEnabled()) continue;
    c->box_ = c->WorldBox();
    const Vec3 half = AabbHalfExtents(c->box_);
    c->boundsMin_ = c->box_.center - half;
    c->boundsMax_ = c->box_.center + half;
    c->trigger_ = c->isTrigger;
    const BroadphaseProxy proxy{c->boundsMin_, c->boundsMax_, c->trigger_};
    c->cells_ = BroadphaseGrid::CellsOf(proxy, restingCellSize_);
    c->readStep_ = stepCount_;
    moving_.push_back(c);
    proxies_.push_back(proxy);
  }
  changed_.clear();
}

void PhysicsWorld::AddResting(Collider& c) {
  c.resting_ = true;
  if (c.cells_.large) {
    restingLarge_.push_back(&c);
    return;
  }
  for (int x = c.cells_.x0; x <= c.cells_.x1; ++x)
    for (int z = c.cells_.z0; z <= c.cells_.z1; ++z) restingCells_[CellKey(x, z)].push_back(&c);
}

void PhysicsWorld::RemoveResting(Collider& c) {
  c.resting_ = false;
  // The order inside a cell is no part of the result: pairs are sorted before they are told.
  auto drop = [&c](std::vector<Collider*>& list) {
    const auto it = std::find(list.begin(), list.end(), &c);
    assert(it != list.end());
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  };
  if (c.cells_.large) {
    drop(restingLarge_);
    return;
  }
  for (int x = c.cells_.x0; x <= c.cells_.x1; ++x)
    for (int z = c.cells_.z0; z <= c.cells_.z1; ++z) drop(restingCells_[CellKey(x, z)]);
}

void PhysicsWorld::ClearResting() {
  for (Collider* c : registry_)
    if (c) c->resting_ = false;
  restingCells_.clear();
  restingLarge_.clear();
}

bool PhysicsWorld::HasRigidbody(Collider& collider) {
  if (collider.rigidStep_ != stepCount_) {
    collider.rigidStep_ = stepCount_;
    collider.rigid_ = false;
    for (const Node* n = &collider.GetNode(); n && !collider.rigid_; n = n->Parent())
      for (const auto& c : n->Components())
        if (auto* r = dynamic_cast<const Rigidbody*>(c.get()); r && r->IsActiveAndEnabled()) {
          collider.rigid_ = true;
          break;
        }
  }
  return collider.rigid_;
}

bool PhysicsWorld::Counts(Collider& p, Collider& q) {
  const Node& a = p.GetNode();
  const Node& b = q.GetNode();
  // Parts of one body (a collider and its own child colliders) never meet each other.
  if (a.IsChildOf(b) || b.IsChildOf(a)) return false;
  return HasRigidbody(p) || HasRigidbody(q);
}

bool PhysicsWorld::Live(const Ref<Collider>& ref, uint32_t id) const {
  const Collider* c = ref.Get();
  return c && c->world_ == this && c->id_ == id && c->IsActiveAndEnabled();
}

void PhysicsWorld::Consider(Collider& first, Collider& second) {
  // The key and the overlap test take the pair in registration order, whichever way it came.
  Collider& a = first.id_ < second.id_ ? first : second;
  Collider& b = first.id_ < second.id_ ? second : first;
  if (!Counts(a, b) || !Overlaps(a.box_, b.box_)) return;
  const auto found = contactIndex_.find(PairKey(a.id_, b.id_));
  if (found != contactIndex_.end())
    contacts_[found->second].touched = stepCount_;
  else
    fresh_.push_back({&a, &b, a.id_, b.id_, stepCount_});
}

void PhysicsWorld::PairWithResting(Collider& m) {
  const BroadphaseProxy mp{m.boundsMin_, m.boundsMax_, m.trigger_};
  auto consider = [this, &m, &mp](Collider& s) {
    if (!s.IsActiveAndEnabled() || !(m.trigger_ || s.trigger_)) return;  // awaiting destruction, or two solids
    if (BoundsOverlap(mp, {s.boundsMin_, s.boundsMax_, s.trigger_})) Consider(m, s);
  };
  if (m.cells_.large) {
    for (Collider* s : registry_)
      if (s && s->resting_) consider(*s);
    return;
  }
  for (Collider* s : restingLarge_) consider(*s);
  for (int x = m.cells_.x0; x <= m.cells_.x1; ++x)
    for (int z = m.cells_.z0; z <= m.cells_.z1; ++z) {
      const auto cell = restingCells_.find(CellKey(x, z));
      if (cell == restingCells_.end()) continue;
      for (Collider* s : cell->second)
        // Met in the one cell that holds the larger of the two lower corners, so only once.
        if (std::max(s->cells_.x0, m.cells_.x0) == x && std::max(s->cells_.z0, m.cells_.z0) == z) consider(*s);
    }
}

void PhysicsWorld::Step() {
  assert(!locked_ && "PhysicsWorld::Step called from a trigger callback");
  if (locked_) return;
  locked_ = true;
  ++stepCount_;
  Compact();
  if (restingCellSize_ != broadphase_.CellSize()) {
    // The first step, or the cell size changed: every collider is read and filed again.
    ClearResting();
    restingCellSize_ = broadphase_.CellSize();
    for (Collider* c : registry_)
      if (c) Touch(*c);
  }
  Gather();

  // Pairs with a collider that changed: among those, then with the resting ones.
  fresh_.clear();
  broadphase_.FindPairs(proxies_, candidates_);
  for (const auto& [p, q] : candidates_) Consider(*moving_[static_cast<size_t>(p)], *moving_[static_cast<size_t>(q)]);
  for (Collider* m : moving_) PairWithResting(*m);
  // Two resting colliders overlap as they did: their contact holds while both still count.
  for (Contact& c : contacts_) {
    if (c.touched == stepCount_ || !Live(c.a, c.idA) || !Live(c.b, c.idB)) continue;
    Collider& a = *c.a.Get();
    Collider& b = *c.b.Get();
    if (a.readStep_ != stepCount_ && b.readStep_ != stepCount_ && Counts(a, b)) c.touched = stepCount_;
  }
  for (Collider* m : moving_) AddResting(*m);

  events_.clear();
  bool changed = !fresh_.empty();
  size_t kept = 0;
  for (size_t i = 0; i < contacts_.size(); ++i) {
    Contact& c = contacts_[i];
    if (c.touched == stepCount_) {
      events_.push_back({EventKind::Stay, c.a, c.b, c.idA, c.idB});
      if (kept != i) contacts_[kept] = std::move(c);
      ++kept;
      continue;
    }
    changed = true;
    // Only a pair of colliders still in the world parts with an exit; see Step's comment.
    if (Live(c.a, c.idA) && Live(c.b, c.idB)) events_.push_back({EventKind::Exit, c.a, c.b, c.idA, c.idB});
  }
  contacts_.resize(kept);
  // The grid hands out pairs in bucket order; registration order is the one worth promising.
  std::sort(fresh_.begin(), fresh_.end(),
            [](const Contact& x, const Contact& y) { return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB; });
  for (Contact& c : fresh_) {
    events_.push_back({EventKind::Enter, c.a, c.b, c.idA, c.idB});
    events_.push_back({EventKind::Stay, c.a, c.b, c.idA, c.idB});
    contacts_.push_back(std::move(c));
  }
  if (changed) {
    contactIndex_.clear();
    for (size_t i = 0; i < contacts_.size(); ++i) contactIndex_[PairKey(contacts_[i].idA, contacts_[i].idB)] = i;
  }

  // Callbacks may register and unregister colliders: the registry only gains entries or holes,
  // and the bodies and contacts above are not read again until the next step.
  for (const Event& e : events_) Deliver(e);
  events_.clear();
  locked_ = false;
}

void PhysicsWorld::Deliver(const Event& e) {
  Send(e.kind, e.a, e.idA, e.b, e.idB);
  Send(e.kind, e.b, e.idB, e.a, e.idA);
}

void PhysicsWorld::Send(EventKind kind, const Ref<Collider>& self, uint32_t selfId, const Ref<Collider>& other,
                        uint32_t otherId) {
  if (!Live(self, selfId)) return;
  const size_t count = self->GetNode().Components().size();  // components added now wait a step
  for (size_t i = 0; i < count; ++i) {
    // Any callback may destroy or deactivate either side; look again before each call.
    if (!Live(self, selfId) || !Live(other, otherId)) return;
    const auto& components = self->GetNode().Components();
    if (i >= components.size()) return;
    Component* c = components[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    switch (kind) {
      case EventKind::Enter:
        c->OnTriggerEnter(*other);
        break;
      case EventKind::Stay:
        c->OnTriggerStay(*other);
        break;
      case EventKind::Exit:
        c->OnTriggerExit(*other);
        break;
    }
  }
}

template <class Fn>
void PhysicsWorld::ForEachHit(const Ray& ray, float maxDistance, unsigned mask, Fn&& fn) const {
  const float length = glm::length(ray.direction);
  if (!(length > 0.0f) || !std::isfinite(length)) {
    LogWarning("physics", "ray cast with a zero or invalid direction ignored");
    return;
  }
  const Ray unit{ray.origin, ray.direction / length};
  for (Collider* c : registry_) {
    if (!c || !c->IsActiveAndEnabled() || !InMask(c->GetNode().Layer(), mask)) continue;
    if (const auto hit = IntersectRay(c->WorldBox(), unit, maxDistance))
      fn(RaycastHit{c, unit.At(hit->distance), hit->distance, hit->normal});
  }
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, unsigned mask) const {
  std::vector<RaycastHit> hits;
  ForEachHit(ray, maxDistance, mask, [&hits](const RaycastHit& hit) { hits.push_back(hit); });
  return hits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, unsigned mask) const {
  std::optional<RaycastHit> nearest;
  ForEachHit(ray, maxDistance, mask, [&nearest](const RaycastHit& hit) {
    if (!nearest || hit.distance < nearest->distance) nearest = hit;
  });
  return nearest;
}

}  // namespace engine
