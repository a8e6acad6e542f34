#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace derrick {

DERRICK_COMPONENT(BoxCollider)
DERRICK_COMPONENT(RigidBody)

namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 perp(Vec2 a) { return {-a.y, a.x}; }

// Frame times are floats: three frames of 0.02f must still owe three steps.
constexpr double kStepSlack = 1e-6;

// The xy rows of a scene transform (columns (a, b) and (c, d), translation t) and its z.
struct Planar {
  float a = 1, b = 0, c = 0, d = 1;
  Vec2 t{};
  float z = 0, zScale = 1;
  [[nodiscard]] Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
};

// Most objects turn about z only, so their scene transform needs one sine and cosine per level
// instead of the full 3D product; false when a turn about x or y is on the chain.
bool planarTransform(const SceneObject& o, Planar& out) {
  if (o.parent()) {
    if (!planarTransform(*o.parent(), out)) return false;
  } else {
    out = Planar{};
  }
  const Vec3 e = o.localEulerAngles();
  if (e.x != 0 || e.y != 0) return false;
  const Vec3 p = o.localPosition(), s = o.localScale();
  float cs = 1, sn = 0;
  if (e.z != 0) {
    cs = std::cos(e.z * kDegToRad);
    sn = std::sin(e.z * kDegToRad);
  }
  // Local linear part: columns (cs·sx, sn·sx) and (−sn·sy, cs·sy).
  const Planar parent = out;
  const float la = cs * s.x, lb = sn * s.x, lc = -sn * s.y, ld = cs * s.y;
  out.a = parent.a * la + parent.c * lb;
  out.b = parent.b * la + parent.d * lb;
  out.c = parent.a * lc + parent.c * ld;
  out.d = parent.b * lc + parent.d * ld;
  out.t = parent.apply({p.x, p.y});
  out.z = parent.z + parent.zScale * p.z;
  out.zScale = parent.zScale * s.z;
  return true;
}

}  // namespace

// Scene files may wake a component again once the whole scene exists; register once.
void BoxCollider::awake() {
  if (!registered_) world().system<Physics>().add(*this);
}

void RigidBody::awake() {
  if (!registered_) world().system<Physics>().addBody(*this);
}

Physics::Physics(World& world) : world_(world) {}

// ---- colliders known to physics -------------------------------------------------------------

void Physics::add(BoxCollider& c) {
  c.id_ = nextId_++;
  c.registered_ = true;
  colliders_.push_back(&c);  // ids only grow, so the list stays in id order
}

void Physics::drop(BoxCollider& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), c.id_,
                             [](const BoxCollider* x, std::uint32_t id) { return x->id_ < id; });
  if (it != colliders_.end() && *it == &c) colliders_.erase(it);
}

void Physics::addBody(RigidBody& b) {
  b.registered_ = true;
  const std::uint32_t slot = b.object().ref().slot;
  if (slot >= bodies_.size()) bodies_.resize(slot + 1);
  ++bodies_[slot];
}

void Physics::dropBody(RigidBody& b) {
  if (!b.registered_) return;
  b.registered_ = false;
  --bodies_[b.object().ref().slot];
}

bool Physics::hasBody(const SceneObject& o) const {
  const std::uint32_t slot = o.ref().slot;
  return slot < bodies_.size() && bodies_[slot] > 0;
}

void Physics::objectDestroyed(SceneObject& o) {
  for (const auto& p : o.components()) componentRemoved(*p);
}

void Physics::componentRemoved(Component& c) {
  if (typeid(c) == typeid(BoxCollider)) drop(static_cast<BoxCollider&>(c));
  if (typeid(c) == typeid(RigidBody)) dropBody(static_cast<RigidBody&>(c));
}

void Physics::sceneEnding() {
  contacts_.clear();
  current_.clear();
  events_.clear();
  meeting_.reset();
  accumulator_ = 0;
  ++epoch_;
}

// ---- geometry -------------------------------------------------------------------------------

bool Physics::makeProxy(BoxCollider& c, Proxy& out) {
  if (!c.live()) return false;
  Planar m;
  if (!planarTransform(c.object(), m)) {
    const Affine full = c.object().worldTransform();
    m = {full.cx.x, full.cx.y, full.cy.x, full.cy.y, {full.t.x, full.t.y}, full.t.z, 1};
  }
  out.collider = &c;
  out.o = m.apply(c.center);
  out.u = Vec2{m.a, m.b} * (c.size.x * 0.5f);
  out.v = Vec2{m.c, m.d} * (c.size.y * 0.5f);
  if (std::fabs(cross(out.u, out.v)) < 1e-12f) return false;
  const Vec2 ext{std::fabs(out.u.x) + std::fabs(out.v.x), std::fabs(out.u.y) + std::fabs(out.v.y)};
  out.lo = out.o - ext;
  out.hi = out.o + ext;
  out.z = m.z;
  out.trigger = c.isTrigger;
  return true;
}

namespace {

// Separating axes: two parallelograms are apart iff one of their four edge normals parts them.
template <class P>
bool overlap(const P& a, const P& b) {
  const Vec2 d = b.o - a.o;
  auto parts = [&](Vec2 n) {
    float ra = std::fabs(dot(a.u, n)) + std::fabs(dot(a.v, n));
    float rb = std::fabs(dot(b.u, n)) + std::fabs(dot(b.v, n));
    return std::fabs(dot(d, n)) > ra + rb;
  };
  return !(parts(perp(a.u)) || parts(perp(a.v)) || parts(perp(b.u)) || parts(perp(b.v)));
}

template <class P>
bool contains(const P& box, Vec2 p) {
  if (p.x < box.lo.x || p.x > box.hi.x || p.y < box.lo.y || p.y > box.hi.y) return false;
  // p − o = s·u + t·v; inside when both |s| and |t| are at most 1.
  const Vec2 d = p - box.o;
  const float area = cross(box.u, box.v);
  const float s = cross(d, box.v) / area, t = cross(box.u, d) / area;
  return std::fabs(s) <= 1 && std::fabs(t) <= 1;
}

}  // namespace

// ---- stepping -------------------------------------------------------------------------------

void Physics::advance() {
  accumulator_ += world_.clock().deltaTime;
  const double owed = std::floor((accumulator_ + kStepSlack) / kStep);
  if (owed < 1) return;
  accumulator_ = std::max(0.0, accumulator_ - owed * kStep);
  const int steps = static_cast<int>(std::min<double>(owed, kMaxStepsPerFrame));
  const std::uint64_t epoch = epoch_;
  for (int i = 0; i < steps && epoch == epoch_; ++i) step();
}

void Physics::step() {
  ++stepCount_;
  findContacts();
  deliver();
}

void Physics::findContacts() {
  proxies_.clear();
  for (BoxCollider* c : colliders_) {
    Proxy p;
    if (makeProxy(*c, p)) {
      p.body = hasBody(c->object());
      proxies_.push_back(p);
    }
  }
  // Candidates come from a tree of bounding boxes, so a step stays near n log n for any layout:
  // a sweep along one axis makes every pair of a column (or a row) a candidate. Only triggers
  // look for partners, since a contact needs one.
  current_.clear();
  if (proxies_.empty()) {
    contacts_.swap(current_);
    events_.clear();
    return;
  }
  nodes_.clear();
  order_.resize(proxies_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  buildTree(0, static_cast<std::uint32_t>(proxies_.size()));
  for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
    const Proxy& a = proxies_[i];
    if (!a.trigger) continue;
    stack_.assign(1, 0);
    while (!stack_.empty()) {
      const Node& node = nodes_[stack_.back()];
      stack_.pop_back();
      if (node.lo.x > a.hi.x || a.lo.x > node.hi.x || node.lo.y > a.hi.y || a.lo.y > node.hi.y) continue;
      if (node.count == 0) {
        stack_.push_back(node.left);
        stack_.push_back(node.right);
        continue;
      }
      for (std::uint32_t k = node.first; k < node.first + node.count; ++k) {
        const std::uint32_t j = order_[k];
        const Proxy& b = proxies_[j];
        if (j == i || (b.trigger && j < i)) continue;  // two triggers: the pair once, from the first
        if (!(a.body || b.body)) continue;
        if (b.lo.x > a.hi.x || a.lo.x > b.hi.x || b.lo.y > a.hi.y || a.lo.y > b.hi.y) continue;
        if (&a.collider->object() == &b.collider->object()) continue;
        if (!overlap(a, b)) continue;
        const bool aFirst = a.collider->id_ < b.collider->id_;
        const BoxCollider& lo = aFirst ? *a.collider : *b.collider;
        const BoxCollider& hi = aFirst ? *b.collider : *a.collider;
        current_.push_back({std::uint64_t{lo.id_} << 32 | hi.id_, lo.object().ref(), hi.object().ref()});
      }
    }
  }
  std::sort(current_.begin(), current_.end(),
            [](const Contact& x, const Contact& y) { return x.key < y.key; });

  events_.clear();
  for (const Contact& c : current_) {
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), c.key,
                               [](const Contact& x, std::uint64_t key) { return x.key < key; });
    const bool before = it != contacts_.end() && it->key == c.key;
    events_.push_back({c.a, c.b, !before});
  }
  contacts_.swap(current_);
}

// Built top down, each group halved at the median of its longer side; leaves of a few boxes.
std::uint32_t Physics::buildTree(std::uint32_t first, std::uint32_t count) {
  constexpr std::uint32_t kLeaf = 4;
  const auto at = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  Vec2 lo = proxies_[order_[first]].lo, hi = proxies_[order_[first]].hi;
  for (std::uint32_t k = first + 1; k < first + count; ++k) {
    const Proxy& p = proxies_[order_[k]];
    lo = {std::min(lo.x, p.lo.x), std::min(lo.y, p.lo.y)};
    hi = {std::max(hi.x, p.hi.x), std::max(hi.y, p.hi.y)};
  }
  nodes_[at].lo = lo, nodes_[at].hi = hi;
  if (count <= kLeaf) {
    nodes_[at].first = first, nodes_[at].count = count;
    return at;
  }
  const bool alongX = hi.x - lo.x >= hi.y - lo.y;
  const auto begin = order_.begin() + first, middle = begin + count / 2, end = begin + count;
  std::nth_element(begin, middle, end, [&](std::uint32_t a, std::uint32_t b) {
    const Proxy &p = proxies_[a], &q = proxies_[b];
    return alongX ? p.lo.x + p.hi.x < q.lo.x + q.hi.x : p.lo.y + p.hi.y < q.lo.y + q.hi.y;
  });
  const std::uint32_t left = buildTree(first, count / 2);
  const std::uint32_t right = buildTree(first + count / 2, count - count / 2);
  nodes_[at].left = left, nodes_[at].right = right;
  return at;
}

void Physics::deliver() {
  // Handlers may destroy, remove, add or even end the scene; each event re-resolves its
  // objects, and nothing here holds a pointer across a handler call.
  const std::uint64_t epoch = epoch_;
  for (std::size_t i = 0; i < events_.size() && epoch == epoch_; ++i) {
    const Event e = events_[i];
    notify(e.a, e.b, e.enter, epoch);
    notify(e.b, e.a, e.enter, epoch);
  }
  events_.clear();
}

void Physics::notify(ObjectRef receiver, ObjectRef other, bool enter, std::uint64_t epoch) {
  const SceneObject* first = world_.resolve(receiver);
  if (!first) return;
  const std::size_t n = first->components().size();  // components added by a handler wait
  for (std::size_t k = 0; k < n && epoch == epoch_; ++k) {
    SceneObject* r = world_.resolve(receiver);
    SceneObject* o = world_.resolve(other);
    if (!r || !o || k >= r->components().size()) return;
    Component& c = *r->components()[k];
    if (!c.live()) continue;
    meeting_ = Meeting{receiver, other};
    if (enter) c.triggerEnter(*o);
    else c.triggerStay(*o);
    meeting_.reset();
  }
}

// ---- touch ----------------------------------------------------------------------------------

namespace {
bool answersTouches(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->live() && c->takesTouches()) return true;
  return false;
}
}  // namespace

BoxCollider* Physics::hitTest(Vec2 worldPoint) const {
  // An object that acts on touches wins over one that does not (a drag handle's object over its
  // own contact box); then the nearest to the camera; then the later made.
  BoxCollider* best = nullptr;
  float bestZ = 0;
  bool bestAnswers = false;
  for (BoxCollider* c : colliders_) {  // id order, so on equal z the later one wins
    Proxy p;
    if (!makeProxy(*c, p) || !contains(p, worldPoint)) continue;
    bool answers = answersTouches(c->object());
    if (!best || (answers && !bestAnswers) || (answers == bestAnswers && p.z <= bestZ)) {
      best = c;
      bestZ = p.z;
      bestAnswers = answers;
    }
  }
  return best;
}

}  // namespace derrick
