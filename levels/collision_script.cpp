#include "levels/collision_script.h"

#include <cassert>
#include <map>
#include <optional>

#include "frame/controller.h"
#include "platform/core/world.h"

namespace derrick {

struct CollisionScript::Table {
  std::vector<Branch> enter, stay;
  std::vector<Method> methods;
  std::optional<MethodTable> built;  // made on first use; later branches could not add to it
};

namespace {

// A function-local static, so registrations from any file find it constructed.
std::map<std::type_index, CollisionScript::Table>& tables() {
  static std::map<std::type_index, CollisionScript::Table> all;
  return all;
}

const MethodTable& builtMethods(CollisionScript::Table& t) {
  if (!t.built) {
    MethodTable built;
    for (const Method& m : t.methods) built = MethodTable(built, {m});
    t.built = std::move(built);
  }
  return *t.built;
}

}  // namespace

CollisionScript::Branches::Branches(std::type_index controller, std::initializer_list<Branch> enter,
                                    std::initializer_list<Branch> stay,
                                    std::initializer_list<Method> methods) {
  Table& t = tables()[controller];
  assert(!t.built &&
         "CollisionScript::Branches: register branches at static initialisation, before any scene runs");
  t.enter.insert(t.enter.end(), enter);
  t.stay.insert(t.stay.end(), stay);
  t.methods.insert(t.methods.end(), methods);
}

const CollisionScript::Table* CollisionScript::table() const {
  if (keyed_ || !attached()) return table_;
  // The scene's controller does not change while this responder lives, so it is looked up once.
  if (Controller* controller = sceneController(world())) {
    auto it = tables().find(typeid(*controller));
    table_ = it != tables().end() ? &it->second : nullptr;
    keyed_ = true;
  }
  return table_;
}

void CollisionScript::run(const std::vector<Branch>& branches, SceneObject& other) {
  for (Branch branch : branches) {
    // A branch may remove this responder or end either object; the others then hear nothing.
    if (removed() || object().destroyed() || other.destroyed()) return;
    branch(*this, other);
  }
}

void CollisionScript::triggerEnter(SceneObject& other) {
  if (const Table* t = table()) run(t->enter, other);
}

void CollisionScript::triggerStay(SceneObject& other) {
  if (const Table* t = table()) run(t->stay, other);
}

const MethodTable& CollisionScript::methods() const {
  static const MethodTable none;
  const Table* t = table();
  return t ? builtMethods(const_cast<Table&>(*t)) : none;
}

const MethodTable& CollisionScript::methodsFor(std::type_index controller) {
  static const MethodTable none;
  auto it = tables().find(controller);
  return it != tables().end() ? builtMethods(it->second) : none;
}

DERRICK_COMPONENT(CollisionScript)

}  // namespace derrick
