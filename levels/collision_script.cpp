#include "levels/collision_script.h"

#include <cassert>

#include "platform/core/world.h"

namespace derrick {

namespace {

struct Table {
  std::vector<CollisionScript::Branch> enter, stay;
  std::vector<Method> methods;
  bool sealed = false;  // methods() has been built: later branches could not add to it
};

// A function-local static, so registrations from any file find it constructed.
Table& table() {
  static Table t;
  return t;
}

}  // namespace

CollisionScript::Branches::Branches(std::initializer_list<Branch> enter, std::initializer_list<Branch> stay,
                                    std::initializer_list<Method> methods) {
  Table& t = table();
  assert(!t.sealed &&
         "CollisionScript::Branches: register branches at static initialisation, before any scene runs");
  t.enter.insert(t.enter.end(), enter);
  t.stay.insert(t.stay.end(), stay);
  t.methods.insert(t.methods.end(), methods);
}

void CollisionScript::run(const std::vector<Branch>& branches, SceneObject& other) {
  for (Branch branch : branches) {
    // A branch may remove this responder or end either object; the others then hear nothing.
    if (removed() || object().destroyed() || other.destroyed()) return;
    branch(*this, other);
  }
}

void CollisionScript::triggerEnter(SceneObject& other) { run(table().enter, other); }
void CollisionScript::triggerStay(SceneObject& other) { run(table().stay, other); }

const MethodTable& CollisionScript::methods() const {
  static const MethodTable t = [] {
    Table& tab = table();
    tab.sealed = true;
    MethodTable built;
    for (const Method& m : tab.methods) built = MethodTable(built, {m});
    return built;
  }();
  return t;
}

DERRICK_COMPONENT(CollisionScript)

}  // namespace derrick
