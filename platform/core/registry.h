#pragma once
// The registry of component types: scene files create components by type name and set their
// fields by field name; copying an object copies its components through it.
//
//   class ScrollScript : public Component {
//    public:
//     static void describe(Fields<ScrollScript>& f) { f("speed", &ScrollScript::speed); }
//     Vec2 speed{3, 0};
//   };
//   DERRICK_COMPONENT(ScrollScript)   // in the .cpp, at namespace scope
//
// A controller may also list the names it finds at run time:
//   static std::vector<std::string_view> needs() { return {"drill", "Main Camera"}; }

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace derrick {

// What a custom field reader may need to know about the file it reads from.
struct LoadContext {
  std::filesystem::path sceneFile;  // as given, for messages
  std::filesystem::path sceneDir;   // a level's own art lives beside its scene file
  std::filesystem::path dataDir;    // the game's data root (shared assets)
  // Where a reader notes what a strict run rejects and play warns about (a key given twice).
  std::vector<std::string>* faults = nullptr;
};

enum class FieldKind { Float, Int, Bool, Text, Vec2, Vec3, Color, Object, Custom };

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Float;
  std::function<void*(Component&)> address;  // where the value lives in a component
  // Custom fields parse their own JSON; they return what is wrong, or an empty text.
  std::function<std::string(Component&, const nlohmann::json&, const LoadContext&)> parse;
  // A text field that names a method to be called by name (a button's press). The method must be
  // answered by the object of the Object field `receiver`, or, when that field is empty or there
  // is none, by the component's own object; a test checks this in every scene file.
  bool namesMethod = false;
  std::string receiver;
  // Every number of the field (each coordinate of a size) is at least, or above, this.
  float minimum = std::numeric_limits<float>::lowest();
  bool aboveMinimum = false;
};

template <class T>
class Fields {
 public:
  template <class V>
  Fields& operator()(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = kindOf<V>();
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    list.push_back(std::move(f));
    return *this;
  }
  // A text field that names a method, answered by the object in the field `receiver` (or by the
  // component's own object): f.method("press", &Button::press, "target").
  Fields& method(std::string name, std::string T::*member, std::string receiver = "") {
    (*this)(std::move(name), member);
    list.back().namesMethod = true;
    list.back().receiver = std::move(receiver);
    return *this;
  }
  // The last field's numbers are at least `least` (a size, a volume): f("size", &Box::size).atLeast(0).
  Fields& atLeast(float least) {
    list.back().minimum = least;
    return *this;
  }
  // ... or more than `least` (a divisor).
  Fields& above(float least) {
    list.back().minimum = least;
    list.back().aboveMinimum = true;
    return *this;
  }
  // A field with its own reader (a curve, a list of clips): returns what is wrong, or "".
  Fields& custom(std::string name, std::string (T::*reader)(const nlohmann::json&, const LoadContext&)) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Custom;
    f.parse = [reader](Component& c, const nlohmann::json& j, const LoadContext& ctx) {
      return (static_cast<T&>(c).*reader)(j, ctx);
    };
    list.push_back(std::move(f));
    return *this;
  }
  std::vector<FieldInfo> list;

 private:
  template <class V>
  static constexpr FieldKind kindOf() {
    if constexpr (std::is_same_v<V, float>) return FieldKind::Float;
    else if constexpr (std::is_same_v<V, int>) return FieldKind::Int;
    else if constexpr (std::is_same_v<V, bool>) return FieldKind::Bool;
    else if constexpr (std::is_same_v<V, std::string>) return FieldKind::Text;
    else if constexpr (std::is_same_v<V, Vec2>) return FieldKind::Vec2;
    else if constexpr (std::is_same_v<V, Vec3>) return FieldKind::Vec3;
    else if constexpr (std::is_same_v<V, Color>) return FieldKind::Color;
    else if constexpr (std::is_same_v<V, ObjectRef>) return FieldKind::Object;
    else
      static_assert(sizeof(V) == 0,
                    "Fields: use float, int, bool, std::string, Vec2, Vec3, Color or ObjectRef, or custom()");
  }
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;
  // The object names a controller finds at run time; a test checks every scene file holds them.
  std::vector<std::string> needs;
  // The component runs its scene (a controller): every scene of the game has one.
  bool runsScene = false;
  [[nodiscard]] const FieldInfo* field(std::string_view fieldName) const {
    for (const auto& f : fields)
      if (f.name == fieldName) return &f;
    return nullptr;
  }
};

class ComponentRegistry {
 public:
  static void add(ComponentType type);
  [[nodiscard]] static const ComponentType* byName(std::string_view name);
  [[nodiscard]] static const ComponentType* byType(std::type_index type);
  // A copy of the component's settings; the type must be registered.
  [[nodiscard]] static std::unique_ptr<Component> clone(const Component& c);
  [[nodiscard]] static std::vector<std::string> names();
  // Whether any registered type runs a scene (a game is linked in, not the bare engine).
  [[nodiscard]] static bool anyRunsScene();
};

template <class T>
struct ComponentRegistration {
  explicit ComponentRegistration(const char* name) {
    static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
    ComponentType t;
    t.name = name;
    t.type = typeid(T);
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
    if constexpr (requires(Fields<T> f) { T::describe(f); }) {
      Fields<T> f;
      T::describe(f);
      t.fields = std::move(f.list);
    }
    if constexpr (requires { T::kRunsScene; }) t.runsScene = T::kRunsScene;
    if constexpr (requires { T::needs(); }) {
      for (std::string_view n : T::needs()) t.needs.emplace_back(n);
    }
    ComponentRegistry::add(std::move(t));
  }
};

#define DERRICK_COMPONENT(T) static const ::derrick::ComponentRegistration<T> derrick_registration_##T{#T};

}  // namespace derrick
