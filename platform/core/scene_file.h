#pragma once
// Scene files: one JSON file per scene, parsed once into typed definitions and built into the
// world on every load of that scene. The scene table maps build indices to scene files.
//
// A scene file:
//   { "objects": [ { "name": "drill", "tag": "", "active": true,
//                    "position": [x, y, z], "rotation": z or [x, y, z], "scale": [x, y, z],
//                    "components": [ { "type": "BoxCollider", "enabled": true, "size": [1, 1] } ],
//                    "children": [ ... ] } ] }
// Positions, rotations and scales are local (relative to the parent). Component fields are the
// ones their class describes; object references are names of objects of the same file.

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace derrick {

// A file that does not load: the message names the file, the JSON path and what is wrong.
class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ComponentDef {
  const ComponentType* type = nullptr;
  std::unique_ptr<Component> prototype;  // fields already set
  struct Reference {
    const FieldInfo* field = nullptr;
    std::string name;
    std::string path;  // JSON path, for the message when no object bears the name
  };
  std::vector<Reference> references;
};

struct ObjectDef {
  std::string name;
  std::string tag;
  bool active = true;
  Vec3 position{};
  Vec3 rotation{};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
};

// Deeper trees than this are a mistake (or an attack on the parser's stack).
inline constexpr int kMaxSceneDepth = 64;

struct SceneDef {
  std::string file;  // as named in messages
  std::vector<ObjectDef> objects;
  // Faults a strict run rejects and play warns about, met when the scene is built: a key given
  // twice, a looked-up name borne twice, no controller.
  std::vector<std::string> faults;
  bool hasController = false;  // a component of the scene runs it
};

// Parses a scene file; throws SceneFileError.
SceneDef parseSceneFile(const std::filesystem::path& file, const std::filesystem::path& dataDir);
SceneDef parseSceneText(const std::string& text, const LoadContext& context);

// Creates the scene's objects in the world, resolves references, then wakes every component.
// From then on the world's messages name the scene by its file.
void buildScene(World& world, const SceneDef& scene);

// The game states its scenes where it defines them:
//   static const SceneRegistration mainMenu{0, "menus/main/scene.json", "MainMenu"};
// The label (the scene's controller) only serves messages.
struct SceneRegistration {
  SceneRegistration(int index, const char* file, const char* label = "");
};

// The build indices of the game and the files behind them. Parsed files are kept, so a
// replayed scene is built without reading its file again.
class SceneTable : public System {
 public:
  explicit SceneTable(World& world);
  void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
  [[nodiscard]] const std::filesystem::path& dataDir() const { return dataDir_; }
  // file relative to the data directory (or absolute).
  void set(int index, std::filesystem::path file, std::string label = "");
  [[nodiscard]] bool has(int index) const { return files_.count(index) != 0; }
  // The index has a scene file on disk (a scene of the table may not be built yet).
  [[nodiscard]] bool built(int index) const;
  [[nodiscard]] std::vector<int> indices() const;
  // Parses (once) the file of the index; throws SceneFileError when it has none or it does not load.
  const SceneDef& definition(int index);
  // Installs this table as the world's scene builder.
  void install();

 private:
  World& world_;
  std::filesystem::path dataDir_;
  struct Entry {
    std::filesystem::path file;
    std::string label;
  };
  std::map<int, Entry> files_;
  std::map<int, SceneDef> parsed_;
};

}  // namespace derrick
