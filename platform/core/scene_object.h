#pragma once
// SceneObject: a node of the scene tree with a name, a tag, an active flag, a transform and
// components. Nothing more: behaviour lives in components.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace derrick {

class World;

// A handle to a scene object that knows when the object is gone. Resolve it through the world.
struct ObjectRef {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: empty
  [[nodiscard]] bool empty() const { return generation == 0; }
  friend bool operator==(ObjectRef, ObjectRef) = default;
};

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  [[nodiscard]] World& world() const { return *world_; }
  [[nodiscard]] ObjectRef ref() const { return ref_; }
  // Creation order across the whole run: an object made later has a higher serial.
  [[nodiscard]] std::uint64_t serial() const { return serial_; }

  [[nodiscard]] const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }

  [[nodiscard]] bool activeSelf() const { return active_; }
  [[nodiscard]] bool activeInHierarchy() const;
  void setActive(bool active);

  [[nodiscard]] SceneObject* parent() const { return parent_; }
  [[nodiscard]] std::span<SceneObject* const> children() const { return children_; }
  [[nodiscard]] SceneObject* child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  // keepWorld: the object stays where it is on screen; otherwise its local values are kept.
  void setParent(SceneObject* parent, bool keepWorld = true);

  // Scene (world) and parent-relative values. Angles are degrees, read back in [0, 360).
  [[nodiscard]] Vec3 position() const;
  void setPosition(Vec3 p);
  [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  [[nodiscard]] Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 e);
  [[nodiscard]] Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 e);
  [[nodiscard]] Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  // Turns the object by deg about its own z axis.
  void rotateZ(float deg);
  [[nodiscard]] Affine worldTransform() const;
  [[nodiscard]] Quat worldRotation() const;

  // Components. get<T>() is the loud lookup (a missing one is a scene-data fault, see World);
  // tryGet<T>() the quiet one.
  template <class T>
  T* tryGet() const;
  template <class T>
  T& get();
  template <class T, class... Args>
  T& add(Args&&... args);
  // wake: call awake() now; a scene being built wakes its components once every object exists.
  Component& addComponent(std::unique_ptr<Component> component, bool wake = true);
  void remove(Component& component);
  template <class T>
  void remove() {
    if (T* c = tryGet<T>()) remove(*c);
  }
  [[nodiscard]] std::span<const std::unique_ptr<Component>> components() const { return components_; }

  // Destroyed objects receive nothing more from this moment and are removed at frame end.
  void destroy();
  [[nodiscard]] bool destroyed() const { return destroyed_; }
  void keepAlive() { keepAlive_ = true; }
  [[nodiscard]] bool keptAlive() const;

 private:
  friend class World;
  SceneObject(World& world, ObjectRef ref, std::string name)
      : world_(&world), ref_(ref), name_(std::move(name)) {}
  [[nodiscard]] bool zOnlyChain() const;
  Component& standInComponent(const std::type_info& type, std::unique_ptr<Component> (*make)());

  World* world_;
  ObjectRef ref_;
  std::uint64_t serial_ = 0;
  std::string name_;
  std::string tag_;
  bool active_ = true;
  bool destroyed_ = false;
  bool keepAlive_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};  // as set; read back wrapped
  Vec3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::tryGet() const {
  for (const auto& c : components_)
    if (!c->removed_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T& SceneObject::get() {
  if (T* t = tryGet<T>()) return *t;
  return static_cast<T&>(standInComponent(typeid(T), [] { return std::unique_ptr<Component>(new T()); }));
}

template <class T, class... Args>
T& SceneObject::add(Args&&... args) {
  return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace derrick
