/*
 * Turns scene JSON into a SceneDef, and a SceneDef into live objects in a World. Parser walks the
 * JSON and fills one prototype component for each component entry, throwing SceneFileError at the
 * first thing it cannot accept; milder findings collect in the definition's faults. Builder
 * creates the objects, clones the prototypes onto them and fills in object references by name, and
 * buildScene awakes the components last. SceneTable ties this to scene indices: it parses a file
 * on first request and keeps the result for later builds.
 */
#include "platform/core/scene_file.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace derrick {

using nlohmann::json;

namespace {

// The reading methods carry the path of their value and extend it for nested ones, so a message
// can point at /objects/0/components/1/speed. The context is held by reference and must outlive
// the parser.
struct Parser {
  const LoadContext& context;

  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw SceneFileError(context.sceneFile.string() + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  static std::string kindName(const json& j) {
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_array()) return "a list";
    if (j.is_object()) return "an object";
    return "null";
  }

  float number(const json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, "expected a number, found " + kindName(j));
    float v = 0;
    if (std::string what = finiteFloat(j, v); !what.empty()) fail(path, what);
    return v;
  }

  // A number of a field that states its least value (a size, a volume).
  float bounded(const json& j, const std::string& path, const FieldInfo& f) const {
    const float v = number(j, path);
    // With atLeast(0) a 0 passes and -1 fails; with above(0) the 0 fails as well. A field that
    // states no bound has the lowest float as its minimum, so whatever number() accepts passes.
    if (v < f.minimum || (f.aboveMinimum && v == f.minimum)) {
      char least[32];
      std::snprintf(least, sizeof least, "%g", static_cast<double>(f.minimum));
      fail(path, "'" + f.name + "' is " + (f.aboveMinimum ? "more than " : "at least ") + least);
    }
    return v;
  }

  // [x, y] or [x, y, z]; a missing z takes the default's.
  Vec3 vec3(const json& j, const std::string& path, Vec3 fallback) const {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) fail(path, "expected a list of 2 or 3 numbers");
    // For a scale given as [2, 3] the fallback {1, 1, 1} makes this (2, 3, 1).
    Vec3 v{number(j[0], path + "/0"), number(j[1], path + "/1"), fallback.z};
    if (j.size() == 3) v.z = number(j[2], path + "/2");
    return v;
  }

  Color color(const json& j, const std::string& path) const {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        fail(path, "expected a colour '#RRGGBB' or '#RRGGBBAA'");
      // The argument is the index of a pair's first hex digit: in '#FF8000' channel(3) reads '80',
      // which is 128, and returns 128/255, about 0.502.
      auto channel = [&](std::size_t at) {
        std::size_t used = 0;
        int v = 0;
        try {
          v = std::stoi(s.substr(at, 2), &used, 16);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used != 2) fail(path, "'" + s + "' is not a colour");
        return static_cast<float>(v) / 255.0f;
      };
      return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
      fail(path, "expected a colour: [r, g, b, a] from 0 to 1, or '#RRGGBB'");
    return {number(j[0], path + "/0"), number(j[1], path + "/1"), number(j[2], path + "/2"),
            j.size() == 4 ? number(j[3], path + "/3") : 1.0f};
  }

  void setField(Component& c, const FieldInfo& f, const json& j, const std::string& path,
                ComponentDef& def) const {
    // Custom fields have no address and go through parse instead, so the pointer is null for them.
    void* at = f.address ? f.address(c) : nullptr;
    switch (f.kind) {
      case FieldKind::Float:
        *static_cast<float*>(at) = bounded(j, path, f);
        break;
      case FieldKind::Int: {
        if (!j.is_number_integer()) fail(path, "expected a whole number, found " + kindName(j));
        int v = 0;
        if (std::string what = wholeInt(j, v); !what.empty()) fail(path, what);
        *static_cast<int*>(at) = v;
        break;
      }
      case FieldKind::Bool:
        if (!j.is_boolean()) fail(path, "expected true or false, found " + kindName(j));
        *static_cast<bool*>(at) = j.get<bool>();
        break;
      case FieldKind::Text:
        if (!j.is_string()) fail(path, "expected a text, found " + kindName(j));
        *static_cast<std::string*>(at) = j.get<std::string>();
        break;
      case FieldKind::Vec2: {
        Vec3 v = vec3(j, path, {});
        for (std::size_t i = 0; i < 2; ++i) bounded(j[i], path + "/" + std::to_string(i), f);
        *static_cast<Vec2*>(at) = {v.x, v.y};
        break;
      }
      case FieldKind::Vec3:
        *static_cast<Vec3*>(at) = vec3(j, path, *static_cast<Vec3*>(at));
        // The value is already stored when its bounds are checked; a failure throws, and the
        // prototype is dropped with it. A z kept from the class default is not checked.
        for (std::size_t i = 0; i < j.size(); ++i) bounded(j[i], path + "/" + std::to_string(i), f);
        break;
      case FieldKind::Color:
        *static_cast<Color*>(at) = color(j, path);
        break;
      case FieldKind::Object:
        if (!j.is_string()) fail(path, "expected the name of an object of this scene");
        // Only the name is noted, since the object may come later in the file; Builder::resolve
        // writes the field once all objects exist. The pointer to f leads into the registered
        // type, which must outlive the definition.
        def.references.push_back({&f, j.get<std::string>(), path});
        break;
      case FieldKind::Custom:
        if (std::string what = f.parse(c, j, context); !what.empty()) {
          // A reader may name the place inside its value: "/1: what".
          const std::size_t colon = what.find(": ");
          // A reader for /objects/0/components/1/curve that returns '/2: not a number' is reported
          // at /objects/0/components/1/curve/2.
          if (what[0] == '/' && colon != std::string::npos)
            fail(path + what.substr(0, colon), what.substr(colon + 2));
          fail(path, what);
        }
        break;
    }
  }

  ComponentDef component(const json& j, const std::string& path, const std::string& owner) const {
    if (!j.is_object()) fail(path, "expected a component: { \"type\": ..., fields }");
    auto type = j.find("type");
    if (type == j.end() || !type->is_string())
      fail(path, "a component needs \"type\", the name of its class");
    ComponentDef def;
    def.type = ComponentRegistry::byName(type->get<std::string>());
    if (!def.type)
      fail(path + "/type", "no component type '" + type->get<std::string>() + "' on object '" + owner +
                               "': register the class with DERRICK_COMPONENT, or mend the name");
    // The prototype starts with the values the class gives its members, so a field absent from the
    // file keeps its default.
    def.prototype = def.type->create();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      std::string at = path + "/" + key;
      // The keys type and enabled are taken before the field lookup, so a component field with
      // either name could not be set from a scene file.
      if (key == "type") continue;
      if (key == "enabled") {
        if (!it->is_boolean()) fail(at, "expected true or false");
        def.prototype->setEnabled(it->get<bool>());
        continue;
      }
      const FieldInfo* f = def.type->field(key);
      if (!f) {
        std::string known;
        for (const FieldInfo& field : def.type->fields) known += (known.empty() ? "" : ", ") + field.name;
        fail(at, "component " + def.type->name + " has no field '" + key + "' on object '" + owner + "': " +
                     (known.empty() ? "it has no fields but enabled" : "its fields are enabled, " + known));
      }
      setField(*def.prototype, *f, *it, at, def);
    }
    return def;
  }

  ObjectDef object(const json& j, const std::string& path, int depth = 1) const {
    if (!j.is_object()) fail(path, "expected an object: { \"name\": ... }");
    // Top-level objects are depth 1. Builder::build and noteNameFaults recurse over the finished
    // tree without a check of their own, so this limit bounds them too.
    if (depth > kMaxSceneDepth)
      fail(path, "objects nest deeper than " + std::to_string(kMaxSceneDepth) +
                     " levels of children: flatten the tree");
    ObjectDef def;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
      fail(path + "/name", "every object needs a name");
    // The name is read before the loop because the JSON library hands keys over in sorted order:
    // components comes before name, and component() needs the owner's name for its messages.
    def.name = name->get<std::string>();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      std::string at = path + "/" + key;
      if (key == "name") continue;
      if (key == "tag") {
        if (!it->is_string()) fail(at, "expected a text");
        def.tag = it->get<std::string>();
      } else if (key == "active") {
        if (!it->is_boolean()) fail(at, "expected true or false");
        def.active = it->get<bool>();
      } else if (key == "position") {
        def.position = vec3(*it, at, {});
      } else if (key == "rotation") {
        // A bare number is a turn about z: 90 becomes (0, 0, 90), the same as the list [0, 0, 90].
        def.rotation = it->is_number() ? Vec3{0, 0, number(*it, at)} : vec3(*it, at, {});
      } else if (key == "scale") {
        def.scale = vec3(*it, at, {1, 1, 1});
      } else if (key == "components") {
        if (!it->is_array()) fail(at, "expected a list of components");
        for (std::size_t i = 0; i < it->size(); ++i)
          def.components.push_back(component((*it)[i], at + "/" + std::to_string(i), def.name));
      } else if (key == "children") {
        if (!it->is_array()) fail(at, "expected a list of objects");
        for (std::size_t i = 0; i < it->size(); ++i)
          def.children.push_back(object((*it)[i], at + "/" + std::to_string(i), depth + 1));
      } else {
        fail(at, "unknown key '" + key +
                     "' (an object has name, tag, active, position, rotation, scale, components, children)");
      }
    }
    return def;
  }
};

struct Builder {
  World& world;
  const SceneDef& scene;
  std::unordered_map<std::string, ObjectRef> byName;  // the first object of each name
  struct Pending {
    Component* component;
    const ComponentDef* def;
  };
  // Components in creation order: an object's own in file order, then its children's. Each entry
  // points into the scene definition, which must stay in place while the builder is used.
  std::vector<Pending> made;

  void build(const ObjectDef& def, SceneObject* parent) {
    SceneObject& o = world.create(def.name, parent);
    o.setTag(def.tag);
    o.setLocalPosition(def.position);
    o.setLocalEulerAngles(def.rotation);
    o.setLocalScale(def.scale);
    o.setActive(def.active);
    // emplace leaves a name that is already there alone, so references get the first bearer in
    // depth-first file order.
    byName.emplace(def.name, o.ref());
    for (const ComponentDef& c : def.components)
      made.push_back({&o.addComponent(ComponentRegistry::clone(*c.prototype), false), &c});
    for (const ObjectDef& child : def.children) build(child, &o);
  }

  // The stored field can find its member in any component of its type, so the reference goes into
  // the clone; the prototype's field stays untouched and the definition can be built again.
  void resolve() {
    for (const Pending& p : made) {
      for (const ComponentDef::Reference& r : p.def->references) {
        auto it = byName.find(r.name);
        if (it == byName.end())
          throw SceneFileError(scene.file + ": " + r.path + ": no object named '" + r.name +
                               "' in this scene: add it, or name one that is there");
        *static_cast<ObjectRef*>(r.field->address(*p.component)) = it->second;
      }
    }
  }
};

// What a strict run rejects and play only warns about: a name that is looked up (an object
// reference, a name a component finds at run time) borne by two objects active at the start,
// where a lookup takes whichever comes first. (One of them switched off, as a second display
// waiting its turn, is fine: lookups see active objects only.) Also notes whether anything runs
// the scene.
void noteNameFaults(SceneDef& scene) {
  std::map<std::string, std::string> paths;  // the first object of each name
  std::map<std::string, std::vector<std::string>> doubles;
  std::set<std::string> lookedUp;
  bool runner = false;
  auto walk = [&](auto& self, const ObjectDef& o, const std::string& path, bool active) -> void {
    // An object counts as active only when all its parents are. The flag is passed by value, so
    // switching it off here reaches the children but not the siblings.
    active = active && o.active;
    if (active)
      if (auto [it, fresh] = paths.emplace(o.name, path); !fresh) doubles[o.name].push_back(path);
    // This runs for inactive objects too: their own names cannot clash, but the names they look up
    // and any scene runner among their components still count.
    for (const ComponentDef& c : o.components) {
      runner = runner || c.type->runsScene;
      for (const auto& r : c.references) lookedUp.insert(r.name);
      lookedUp.insert(c.type->needs.begin(), c.type->needs.end());
    }
    for (std::size_t i = 0; i < o.children.size(); ++i)
      self(self, o.children[i], path + "/children/" + std::to_string(i), active);
  };
  for (std::size_t i = 0; i < scene.objects.size(); ++i)
    walk(walk, scene.objects[i], "/objects/" + std::to_string(i), true);
  // doubles holds the second and later bearers of a name, so three active objects called 'drill'
  // give one fault, which points at the first two.
  for (const auto& [name, more] : doubles) {
    if (!lookedUp.count(name)) continue;
    scene.faults.push_back(scene.file + ": " + more.front() + ": a second active object named '" + name +
                           "' (the first is " + paths[name] + "), and '" + name +
                           "' is looked up by name: rename one, or start one of them switched off");
  }
  scene.hasController = runner;
}

}  // namespace

SceneDef parseSceneText(const std::string& text, const LoadContext& given) {
  SceneDef scene;
  scene.file = given.sceneFile.string();
  LoadContext context = given;
  // Custom readers reach the fault list through this pointer, so it must aim at the scene being
  // filled; a list the caller set in the given context is not used.
  context.faults = &scene.faults;
  Parser parser{context};
  JsonText read = readJsonText(text);
  if (!read.error.empty()) throw SceneFileError(context.sceneFile.string() + ": " + read.error);
  const json& root = read.value;
  if (!root.is_object()) parser.fail("", "a scene file is an object: { \"objects\": [...] }");
  for (const std::string& path : read.duplicates)
    scene.faults.push_back(scene.file + ": " + path +
                           ": this key is given twice in one object, and only the last counts: keep one");
  // A file without objects gives an empty scene, and comment may hold any value.
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() == "objects") {
      if (!it->is_array()) parser.fail("/objects", "expected a list of objects");
      for (std::size_t i = 0; i < it->size(); ++i)
        scene.objects.push_back(parser.object((*it)[i], "/objects/" + std::to_string(i)));
    } else if (it.key() != "comment") {
      parser.fail("/" + it.key(), "unknown key '" + it.key() + "' (a scene file has objects)");
    }
  }
  noteNameFaults(scene);
  return scene;
}

SceneDef parseSceneFile(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
  std::filesystem::path full = file.is_absolute() ? file : dataDir / file;
  LoadContext context{file, full.parent_path(), dataDir};
  std::ifstream in(full, std::ios::binary);
  if (!in) throw SceneFileError(file.string() + ": cannot read the scene file");
  std::stringstream text;
  text << in.rdbuf();
  return parseSceneText(text.str(), context);
}

// The order matters: every object exists before resolve looks for names, and every reference is
// filled before the first awake, so an awake may follow a reference to an object built after its
// own.
void buildScene(World& world, const SceneDef& scene) {
  world.setSceneFile(scene.file);
  for (const std::string& fault : scene.faults) world.dataFault(fault);
  Builder b{world, scene, {}, {}};
  for (const ObjectDef& def : scene.objects) b.build(def, nullptr);
  b.resolve();
  // An awake may remove components or destroy objects further down the list, and those are
  // skipped. The test reads through the stored pointers, so what was removed has to stay in memory
  // until this loop ends.
  for (const auto& p : b.made)
    if (!p.component->removed() && !p.component->object().destroyed()) p.component->awake();
}

// ---- SceneTable -----------------------------------------------------------------------------

namespace {
std::map<int, std::pair<std::string, std::string>>& registeredScenes() {
  static std::map<int, std::pair<std::string, std::string>> all;
  return all;
}
}  // namespace

SceneRegistration::SceneRegistration(int index, const char* file, const char* label) {
  // A second registration of an index replaces the first without a message.
  registeredScenes()[index] = {file, label};
}

SceneTable::SceneTable(World& world) : world_(world), dataDir_(DERRICK_DATA_DIR) {
  // The entries are copied, so a scene registered after this point is unknown to the table, and
  // set() changes this table alone.
  for (const auto& [index, entry] : registeredScenes()) files_[index] = {entry.first, entry.second};
}

void SceneTable::set(int index, std::filesystem::path file, std::string label) {
  files_[index] = {std::move(file), std::move(label)};
  // The old parse must go, or definition() would keep returning the former file's scene.
  // References it returned earlier for this index are invalid from here on.
  parsed_.erase(index);
}

bool SceneTable::built(int index) const {
  auto entry = files_.find(index);
  if (entry == files_.end()) return false;
  const std::filesystem::path& file = entry->second.file;
  return std::filesystem::exists(file.is_absolute() ? file : dataDir_ / file);
}

std::vector<int> SceneTable::indices() const {
  std::vector<int> out;
  for (const auto& [index, file] : files_) out.push_back(index);
  return out;
}

const SceneDef& SceneTable::definition(int index) {
  // A parsed scene is not read from disk again until set() is called for its index. A parse that
  // throws stores nothing, so the next call tries again.
  if (auto it = parsed_.find(index); it != parsed_.end()) return it->second;
  auto entry = files_.find(index);
  std::string scene = "scene " + std::to_string(index);
  if (entry == files_.end()) throw SceneFileError(scene + ": no scene has this index");
  const Entry& e = entry->second;
  if (!e.label.empty()) scene += " (" + e.label + ")";
  std::filesystem::path full = e.file.is_absolute() ? e.file : dataDir_ / e.file;
  if (!std::filesystem::exists(full))
    throw SceneFileError(scene + ": this scene is not built yet (no " + e.file.string() + ")");
  SceneDef def = parseSceneFile(e.file, dataDir_);
  // A scene file of the game's own table is run by a controller; a test's bare fixture given in
  // its place need not be.
  const auto own = registeredScenes().find(index);
  // The last test keeps the fault away when no registered component type could run a scene at all.
  // The fault is stored with the definition, so buildScene passes it to the world on every build.
  if (own != registeredScenes().end() && e.file == own->second.first && !def.hasController &&
      ComponentRegistry::anyRunsScene())
    def.faults.push_back(def.file + ": /objects: no object has a component that runs the scene (" +
                         (e.label.empty() ? std::string("its controller") : e.label) + "): add it");
  return parsed_.emplace(index, std::move(def)).first->second;
}

void SceneTable::install() {
  // The lambda keeps a pointer to this table, so the table must stay alive and in place as long as
  // the world may build scenes.
  world_.setSceneBuilder([this](World& world, int index) { buildScene(world, definition(index)); });
}

}  // namespace derrick
