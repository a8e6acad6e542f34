#pragma once
// CollisionScript: the trigger responder that several levels share. It carries no behaviour of
// its own: each level registers its branches (what happens when a collider enters or stays in
// the trigger), keyed by the controller class of its scene. A responder runs only the branches of
// the scene it is in, so two levels may use the same names ("col1", "col2") and never meet;
// within a level, every branch still tests the names it serves and returns at once for others.
//
//   // levels/land/holes/s1_collisions.cpp
//   void drillReached(CollisionScript& self, SceneObject& other) {
//     if (other.name() != "col") return;
//     ...
//     self.hide("pointer1");          // the shared helpers by name (by_name.h)
//   }
//   const CollisionScript::Branches holes{typeid(s1), {drillReached, nailInHole, hammerOnNail}};
//
// A level that needs timed calls or tween completions on the responder ("stopWrench") lists them
// as methods of its branches; they answer by name like any component's methods, in that level's
// scene only.

#include <initializer_list>
#include <typeindex>
#include <vector>

#include "frame/by_name.h"
#include "platform/core/registry.h"

namespace derrick {

class CollisionScript : public Component, public ByName<CollisionScript> {
 public:
  using Branch = void (*)(CollisionScript& self, SceneObject& other);

  // One level's part of the responder, registered at static initialisation.
  struct Branches {
    Branches(std::type_index controller, std::initializer_list<Branch> enter,
             std::initializer_list<Branch> stay = {}, std::initializer_list<Method> methods = {});
  };

  void triggerEnter(SceneObject& other) override;
  void triggerStay(SceneObject& other) override;
  // The methods of the branches of this scene's controller.
  [[nodiscard]] const MethodTable& methods() const override;
  // The same for any controller class: what a scene of that controller can call on a responder.
  [[nodiscard]] static const MethodTable& methodsFor(std::type_index controller);

  struct Table;

 private:
  // This scene's branches, found once its controller is there; nullptr before, or where none
  // were registered.
  const Table* table() const;
  void run(const std::vector<Branch>& branches, SceneObject& other);

  mutable const Table* table_ = nullptr;
  mutable bool keyed_ = false;  // the controller has been found
};

}  // namespace derrick
