#pragma once
// CollisionScript: the trigger responder that several levels share. It carries no behaviour of
// its own: each level registers its branches (what happens when a collider enters or stays in
// the trigger), and every branch tests the names it serves and returns at once for any other.
//
//   // levels/land/holes/s1_collisions.cpp
//   void drillReached(CollisionScript& self, SceneObject& other) {
//     if (other.name() != "col") return;
//     ...
//   }
//   static const CollisionScript::Branches holes{{drillReached, nailInHole, hammerOnNail}};
//
// A level that needs timed calls or tween completions on the responder ("stopWrench") lists them
// as methods of its branches; they answer by name like any component's methods.

#include <initializer_list>
#include <vector>

#include "platform/core/registry.h"

namespace derrick {

class CollisionScript : public Component {
 public:
  using Branch = void (*)(CollisionScript& self, SceneObject& other);

  // One level's part of the responder, registered at static initialisation.
  struct Branches {
    Branches(std::initializer_list<Branch> enter, std::initializer_list<Branch> stay = {},
             std::initializer_list<Method> methods = {});
  };

  void triggerEnter(SceneObject& other) override;
  void triggerStay(SceneObject& other) override;
  [[nodiscard]] const MethodTable& methods() const override;

 private:
  void run(const std::vector<Branch>& branches, SceneObject& other);
};

}  // namespace derrick
