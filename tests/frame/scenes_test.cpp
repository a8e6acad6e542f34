// Every scene of the table that is built loads, and holds every object its components find by name.

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "platform/core/scene_file.h"

using namespace derrick;

namespace {

// Walks the tree depth first, so nested objects count as well. Names fall together in the set,
// while a type used twice is listed twice.
void collect(const ObjectDef& o, std::set<std::string>& names, std::vector<const ComponentType*>& types) {
  names.insert(o.name);
  for (const ComponentDef& c : o.components) types.push_back(c.type);
  for (const ObjectDef& child : o.children) collect(child, names, types);
}

}  // namespace

TEST(Scenes, EveryBuiltSceneLoadsAndHoldsTheNamesItsControllerFinds) {
  World w;
  SceneTable& table = w.system<SceneTable>();
  int built = 0;
  for (int index : table.indices()) {
    SCOPED_TRACE("scene " + std::to_string(index));
    const SceneDef* def = nullptr;
    try {
      def = &table.definition(index);
    } catch (const SceneFileError& e) {
      // Only the wording of the error tells a scene that is still to be built from a broken file;
      // if that text changes, the skipped scenes become failures.
      if (std::string(e.what()).find("is not built yet") != std::string::npos) continue;
      ADD_FAILURE() << e.what();
      continue;
    }
    ++built;
    std::set<std::string> names;
    std::vector<const ComponentType*> types;
    for (const ObjectDef& o : def->objects) collect(o, names, types);
    // Runs after the whole scene is collected, so a component may need an object defined later or
    // deeper than itself.
    for (const ComponentType* t : types)
      for (const std::string& needed : t->needs)
        EXPECT_TRUE(names.count(needed))
            << def->file << ": " << t->name << " finds '" << needed << "', which is not in the scene";
    // A fresh world for each scene keeps objects of an earlier one out of this build.
    World scene;
    EXPECT_NO_THROW(buildScene(scene, *def));
  }
  RecordProperty("built", built);
}
