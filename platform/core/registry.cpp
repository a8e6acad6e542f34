/*
 * Keeps one process-wide list of component types, filled through add by the static registrations
 * and searched in order by name or by C++ type; clone uses the type lookup to find the copy
 * function for a component.
 */
#include "platform/core/registry.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace derrick {

namespace {
// Function-local, so registrations from any translation unit find it constructed.
std::vector<ComponentType>& types() {
  static std::vector<ComponentType> all;
  return all;
}
}  // namespace

void ComponentRegistry::add(ComponentType type) {
  for (const auto& t : types()) {
    if (t.name == type.name) {
      std::fprintf(stderr,
                   "REGISTRY: component type '%s' registered twice; give each class one DERRICK_COMPONENT\n",
                   type.name.c_str());
      std::abort();
    }
  }
  // Growing the vector may move its entries, so a pointer from byName or byType holds only until
  // the next add.
  types().push_back(std::move(type));
}

const ComponentType* ComponentRegistry::byName(std::string_view name) {
  for (const auto& t : types())
    if (t.name == name) return &t;
  return nullptr;
}

const ComponentType* ComponentRegistry::byType(std::type_index type) {
  for (const auto& t : types())
    if (t.type == type) return &t;
  return nullptr;
}

std::unique_ptr<Component> ComponentRegistry::clone(const Component& c) {
  // typeid gives the run-time class, so a derived class needs its own registration even when its
  // base has one.
  const ComponentType* t = byType(typeid(c));
  if (!t) {
    std::fprintf(stderr, "REGISTRY: %s cannot be copied: register it with DERRICK_COMPONENT\n",
                 typeid(c).name());
    std::abort();
  }
  return t->clone(c);
}

std::vector<std::string> ComponentRegistry::names() {
  std::vector<std::string> out;
  for (const auto& t : types()) out.push_back(t.name);
  return out;
}

bool ComponentRegistry::anyRunsScene() {
  for (const auto& t : types())
    if (t.runsScene) return true;
  return false;
}

}  // namespace derrick
