#pragma once
// Box colliders, the rigid-body flag, trigger contacts on fixed steps, and the touch hit test.
//
// Index
//   BoxCollider ... a box in its object's own space; turns and scales with the object
//   RigidBody ..... presence lets the object's colliders raise trigger contacts (no dynamics)
//   Physics ....... fixed steps on the game clock, the overlap pass, event delivery, hitTest
//
// Rules the game relies on:
// - A contact is a pair of colliders on different objects whose boxes overlap (xy plane, z
//   ignored; touching edges count), where one collider is a trigger and one of the two objects
//   has a RigidBody. Only enabled colliders on active objects take part.
// - Overlapping now and not at the previous step: triggerEnter on the live components of both
//   objects, each given the other object. Overlapping at both: triggerStay. No exit events.
// - A box squashed to no area (a zero scale) touches nothing and is never hit.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace derrick {

class BoxCollider final : public Component {
 public:
  BoxCollider() = default;
  // A copy is a new collider with the same settings, unknown to physics until it is added.
  BoxCollider(const BoxCollider& other)
      : Component(other), size(other.size), center(other.center), isTrigger(other.isTrigger) {}

  static void describe(Fields<BoxCollider>& f) {
    f("size", &BoxCollider::size).atLeast(0);
    f("center", &BoxCollider::center)("trigger", &BoxCollider::isTrigger);
  }
  void awake() override;

  Vec2 size{1, 1};  // in the object's own units
  Vec2 center{};    // in the object's own space
  bool isTrigger = false;

 private:
  friend class Physics;
  std::uint32_t id_ = 0;  // creation order among colliders; 0 until physics knows it
  bool registered_ = false;
};

class RigidBody final : public Component {
 public:
  RigidBody() = default;
  RigidBody(const RigidBody& other) : Component(other) {}
  void awake() override;

 private:
  friend class Physics;
  bool registered_ = false;
};

class Physics : public System {
 public:
  static constexpr double kStep = 0.02;  // game seconds per fixed step
  // A long stall (a debugger, a slow device) must not make the next frame run hundreds of
  // steps; game time beyond this many steps in one frame is dropped.
  static constexpr int kMaxStepsPerFrame = 8;

  explicit Physics(World& world);

  // Once per frame: runs the fixed steps that the game clock's time owes (rate 0: none).
  void advance();
  // One fixed step now: the overlap pass, then delivery of its events.
  void step();
  [[nodiscard]] std::uint64_t stepCount() const { return stepCount_; }

  // The collider under a scene point, among enabled colliders on active objects (triggers
  // included). Among several: one whose object has a component that takes touches (a button, a
  // drag handle), then the smallest world z (nearest the camera), then the one created last.
  // nullptr when none.
  [[nodiscard]] BoxCollider* hitTest(Vec2 worldPoint) const;

  // While a contact is being delivered: its two objects, the one hearing it first; empty at any
  // other time. Code reached from a trigger handler can tell what met what.
  struct Meeting {
    ObjectRef hearer{}, other{};
  };
  [[nodiscard]] std::optional<Meeting> meeting() const { return meeting_; }

  void sceneEnding() override;
  void objectDestroyed(SceneObject& o) override;
  void componentRemoved(Component& c) override;

 private:
  friend class BoxCollider;
  friend class RigidBody;
  // A collider's box in scene space this step: centre o and half edges u, v (a parallelogram
  // once parents scale unevenly), with its bounding box.
  struct Proxy {
    BoxCollider* collider = nullptr;
    Vec2 o{}, u{}, v{};
    Vec2 lo{}, hi{};
    float z = 0;
    bool trigger = false;
    bool body = false;
  };
  struct Contact {
    std::uint64_t key = 0;  // lower collider id << 32 | higher id
    ObjectRef a{}, b{};     // a: object of the lower id
  };
  struct Event {
    ObjectRef a{}, b{};
    bool enter = false;
  };

  void add(BoxCollider& c);
  void drop(BoxCollider& c);
  void addBody(RigidBody& b);
  void dropBody(RigidBody& b);
  [[nodiscard]] bool hasBody(const SceneObject& o) const;
  [[nodiscard]] static bool makeProxy(BoxCollider& c, Proxy& out);
  void findContacts();
  // The tree of bounding boxes over this step's proxies (see findContacts).
  std::uint32_t buildTree(std::uint32_t first, std::uint32_t count);
  void deliver();
  void notify(ObjectRef receiver, ObjectRef other, bool enter, std::uint64_t epoch);

  World& world_;
  std::vector<BoxCollider*> colliders_;  // in id order
  std::uint32_t nextId_ = 1;
  std::vector<std::uint16_t> bodies_;  // rigid bodies per object slot, read every step
  double accumulator_ = 0;
  std::uint64_t stepCount_ = 0;
  std::uint64_t epoch_ = 0;  // counts scene ends, so a delivery can tell its scene is gone
  // Reused every step, so a steady step allocates nothing.
  std::vector<Proxy> proxies_;
  struct Node {
    Vec2 lo{}, hi{};
    std::uint32_t first = 0, count = 0;  // a leaf's proxies in order_
    std::uint32_t left = 0, right = 0;   // an inner node's children (count 0)
  };
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> order_;  // proxy indices, grouped by the tree's leaves
  std::vector<std::uint32_t> stack_;
  std::vector<Contact> contacts_;  // the previous step's, sorted by key
  std::vector<Contact> current_;
  std::vector<Event> events_;
  std::optional<Meeting> meeting_{};
};

}  // namespace derrick
