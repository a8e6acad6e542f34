// Every name that a tap, a tween completion or a timed call sends must be answered by a method of
// its receiver, or the child is left stuck with no message. Two checks, over the whole tree:
// - every scene file (found by looking, so files still to come are checked too): each field that
//   names a method (a button's press and release) against the method tables of its receiver's
//   components in that file;
// - the game's own code: each completion or timed call named by a literal (".oncomplete = "x"",
//   invoke("x"), or a frame helper whose first parameter is the completion) against the method
//   tables of the component classes its folder registers. Names built at run time are checked
//   where they are issued: a controller's completion to itself when the tween is issued, a timed
//   call when it is made, and every call by name when it arrives (strict mode).

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/controller.h"
#include "levels/collision_script.h"
#include "platform/core/scene_file.h"

using namespace derrick;
namespace fs = std::filesystem;

namespace {

const fs::path kRoot = DERRICK_DATA_DIR;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file under the tree with one of the extensions, outside builds and hidden folders.
std::vector<fs::path> filesOf(std::initializer_list<const char*> extensions) {
  std::vector<fs::path> out;
  for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "build" || name.starts_with("."))) {
      it.disable_recursion_pending();
      continue;
    }
    for (const char* ext : extensions)
      if (it->is_regular_file() && it->path().extension() == ext) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The methods a component answers by name; a responder's depend on the scene's controller.
const MethodTable& methodsOf(const ComponentDef& c, std::optional<std::type_index> controller) {
  if (c.type->type == typeid(CollisionScript) && controller) return CollisionScript::methodsFor(*controller);
  return c.prototype->methods();
}

struct SceneFile {
  const SceneDef& def;
  std::map<std::string, const ObjectDef*> byName;  // the first object of each name, as the builder does
  std::optional<std::type_index> controller;

  explicit SceneFile(const SceneDef& d) : def(d) {
    for (const ObjectDef& o : def.objects) index(o);
  }
  void index(const ObjectDef& o) {
    byName.emplace(o.name, &o);
    for (const ComponentDef& c : o.components)
      if (dynamic_cast<const Controller*>(c.prototype.get())) controller = c.type->type;
    for (const ObjectDef& child : o.children) index(child);
  }
  [[nodiscard]] bool answers(const ObjectDef& receiver, const std::string& method) const {
    for (const ComponentDef& c : receiver.components)
      if (methodsOf(c, controller).find(method)) return true;
    return false;
  }
  // Checks every method-naming field of the object and its children; returns how many it checked.
  int check(const ObjectDef& o) const {
    int checked = 0;
    for (const ComponentDef& c : o.components) {
      for (const FieldInfo& f : c.type->fields) {
        if (!f.namesMethod) continue;
        const std::string& method = *static_cast<const std::string*>(f.address(*c.prototype));
        if (method.empty()) continue;
        std::string receiver = o.name;
        for (const ComponentDef::Reference& r : c.references)
          if (r.field->name == f.receiver) receiver = r.name;
        ++checked;
        auto found = byName.find(receiver);
        if (found == byName.end()) continue;  // the file would not load: its own test says so
        EXPECT_TRUE(answers(*found->second, method))
            << def.file << ": " << c.type->name << " on '" << o.name << "': its " << f.name << " '" << method
            << "' is answered by no component of '" << receiver
            << "': add it to the receiver's methods(), or mend the name";
      }
    }
    for (const ObjectDef& child : o.children) checked += check(child);
    return checked;
  }
};

}  // namespace

TEST(Bindings, EveryButtonOfEverySceneFileInTheTreeIsAnsweredByItsReceiver) {
  int scenes = 0, checked = 0;
  for (const fs::path& file : filesOf({".json"})) {
    nlohmann::json j = nlohmann::json::parse(read(file), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("objects")) continue;  // not a scene file
    const fs::path relative = fs::relative(file, kRoot);
    SCOPED_TRACE(relative.string());
    SceneDef def;
    try {
      def = parseSceneFile(relative, kRoot);
    } catch (const SceneFileError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    ++scenes;
    SceneFile scene(def);
    for (const ObjectDef& o : def.objects) checked += scene.check(o);
  }
  EXPECT_GE(scenes, 7) << "the game's scene files and the test fixtures are found by looking";
  EXPECT_GT(checked, 20) << "the buttons of the built scenes are checked";
  RecordProperty("scenes", scenes);
  RecordProperty("bindings", checked);
}

namespace {

// Frame helpers that take the completion as their first parameter: offerNext("btnEffect").
std::set<std::string> completionHelpers() {
  std::set<std::string> names;
  const std::regex helper(R"((\w+)\(\s*std::string(?:_view)?\s+oncomplete\b)");
  for (const fs::path& header : filesOf({".h"})) {
    if (fs::relative(header, kRoot).begin()->string() != "frame") continue;
    const std::string text = read(header);
    for (std::sregex_iterator m(text.begin(), text.end(), helper), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

// The code without its comments (examples in headers name methods of other classes); line breaks
// and string literals stay where they are.
std::string withoutComments(const std::string& text) {
  std::string out = text;
  enum { code, line, block, literal } state = code;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case code:
        if (c == '"') state = literal;
        else if (c == '/' && next == '/') state = line;
        else if (c == '/' && next == '*') state = block;
        break;
      case literal:
        if (c == '\\') ++i;
        else if (c == '"') state = code;
        break;
      case line:
        if (c == '\n') state = code;
        break;
      case block:
        if (c == '*' && next == '/') {
          out[i] = out[i + 1] = ' ';
          ++i;
          state = code;
        }
        break;
    }
    if ((state == line || state == block) && out[i] != '\n') out[i] = ' ';
  }
  return out;
}

struct NamedCall {
  std::string name;
  int line = 0;
};

std::vector<NamedCall> namedCalls(const std::string& text, const std::set<std::string>& helpers) {
  std::vector<NamedCall> out;
  auto lineAt = [&](std::ptrdiff_t at) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
  };
  const std::regex literal(R"re("(\w+)")re");
  auto literals = [&](std::ptrdiff_t at, const std::string& part) {
    for (std::sregex_iterator l(part.begin(), part.end(), literal), end; l != end; ++l)
      out.push_back({(*l)[1], lineAt(at)});
  };
  const std::regex completion(R"(\.oncomplete\s*=\s*([^,}]*))");
  for (std::sregex_iterator m(text.begin(), text.end(), completion), end; m != end; ++m)
    literals(m->position(), (*m)[1]);
  std::string calls = R"(\b(?:invoke\(\s*(?:\*this\s*,\s*)?)";
  for (const std::string& h : helpers) calls += "|" + h + R"(\(\s*)";
  const std::regex call(calls + R"re()"(\w+)")re");
  for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m)
    out.push_back({(*m)[1], lineAt(m->position())});
  return out;
}

}  // namespace

TEST(Bindings, EveryCompletionAndTimedCallNamedInTheGamesCodeIsAMethodOfItsFolder) {
  const std::set<std::string> helpers = completionHelpers();
  EXPECT_TRUE(helpers.count("offerNext")) << "the scan sees the frame's completion helpers";
  // The component classes each folder registers, and what they answer.
  std::map<fs::path, std::vector<const ComponentType*>> registered;
  const std::regex registration(R"(DERRICK_COMPONENT\((\w+)\))");
  std::vector<fs::path> sources;
  for (const fs::path& file : filesOf({".cpp", ".h"})) {
    const std::string top = fs::relative(file, kRoot).begin()->string();
    if (top != "frame" && top != "levels" && top != "menus") continue;
    sources.push_back(file);
    const std::string text = read(file);
    for (std::sregex_iterator m(text.begin(), text.end(), registration), end; m != end; ++m)
      if (const ComponentType* t = ComponentRegistry::byName((*m)[1].str()))
        registered[file.parent_path()].push_back(t);
  }
  int checked = 0;
  for (const fs::path& file : sources) {
    for (const NamedCall& c : namedCalls(withoutComments(read(file)), helpers)) {
      ++checked;
      bool answered = false;
      for (const ComponentType* t : registered[file.parent_path()]) {
        const auto made = t->create();
        answered =
            answered || made->methods().find(c.name) || CollisionScript::methodsFor(t->type).find(c.name);
      }
      EXPECT_TRUE(answered)
          << fs::relative(file, kRoot).string() << ":" << c.line << ": '" << c.name
          << "' is named as a completion or timed call, but no component class of this folder "
             "answers it: add it to a methods(), or mend the name";
    }
  }
  EXPECT_GT(checked, 30) << "the levels' and menus' completions are found";
  RecordProperty("names", checked);
}
