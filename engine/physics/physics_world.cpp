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
}

void PhysicsWorld::Unregister(Collider& collider) {
  assert(collider.world_ == this);
  // Leave a hole: a step or a cast may be walking the registry, and the order must hold.
  registry_[static_cast<size_t>(collider.slot_)] = nullptr;
  ++holes_;
  collider.world_ = nullptr;
  collider.slot_ = -1;
}

void PhysicsWorld::Compact() {
  if (holes_ == 0) return;
  std::erase(registry_, nullptr);
  for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->slot_ = static_cast<int>(i);
  holes_ = 0;
}

void PhysicsWorld::Gather() {
  bodies_.clear();
  proxies_.clear();
  for (Collider* c : registry_) {
    // A collider whose node awaits destruction still sits here until the end of the frame.
    if (!c || !c->IsActiveAndEnabled()) continue;
    Body body;
    body.collider = c;
    body.node = &c->GetNode();
    body.id = c->id_;
    body.box = c->WorldBox();
    const Vec3 half = AabbHalfExtents(body.box);
    proxies_.push_back({body.box.center - half, body.box.center + half, c->isTrigger});
    bodies_.push_back(body);
  }
}

bool PhysicsWorld::HasRigidbody(int index) {
  Body& body = bodies_[static_cast<size_t>(index)];
  if (body.hasRigidbody < 0) {
    body.hasRigidbody = 0;
    for (const Node* n = body.node; n && !body.hasRigidbody; n = n->Parent())
      for (const auto& c : n->Components())
        if (auto* r = dynamic_cast<const Rigidbody*>(c.get()); r && r->IsActiveAndEnabled()) {
          body.hasRigidbody = 1;
          break;
        }
  }
  return body.hasRigidbody == 1;
}

bool PhysicsWorld::Counts(int p, int q) {
  const Node* a = bodies_[static_cast<size_t>(p)].node;
  const Node* b = bodies_[static_cast<size_t>(q)].node;
  // Parts of one body (a collider and its own child colliders) never meet each other.
  if (a->IsChildOf(*b) || b->IsChildOf(*a)) return false;
  return HasRigidbody(p) || HasRigidbody(q);
}

bool PhysicsWorld::Live(const Ref<Collider>& ref, uint32_t id) const {
  const Collider* c = ref.Get();
  return c && c->world_ == this && c->id_ == id && c->IsActiveAndEnabled();
}

void PhysicsWorld::Step() {
  assert(!locked_ && "PhysicsWorld::Step called from a trigger callback");
  if (locked_) return;
  locked_ = true;
  ++stepCount_;
  Compact();
  Gather();
  broadphase_.FindPairs(proxies_, candidates_);

  fresh_.clear();
  for (const auto& [p, q] : candidates_) {
    if (!Counts(p, q)) continue;
    const Body& a = bodies_[static_cast<size_t>(p)];
    const Body& b = bodies_[static_cast<size_t>(q)];
    if (!Overlaps(a.box, b.box)) continue;
    // Bodies follow the registry, so a.id < b.id: the key names the pair either way round.
    const auto found = contactIndex_.find(PairKey(a.id, b.id));
    if (found != contactIndex_.end())
      contacts_[found->second].touched = stepCount_;
    else
      fresh_.push_back({a.collider, b.collider, a.id, b.id, stepCount_});
  }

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
