#pragma once
// Component: behaviour attached to a scene object. The engine calls the hooks below at fixed
// points of a frame; none of them is ever called on a removed component or a destroyed object.

#include <string_view>

#include "platform/core/math.h"
#include "platform/core/method_table.h"

namespace derrick {

class SceneObject;
class World;
struct ObjectRef;

// A finger on the screen, as the touch hooks see it.
struct Touch {
  int finger = 0;
  Vec2 screen{};  // pixels, origin top left
};

class Component {
 public:
  Component() = default;
  // Copies carry the settings (fields, enabled) but belong to no object until added.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // After the component is attached and (for scene files) every object of the scene exists.
  virtual void awake() {}
  // Once, the first time the component is enabled while its object is active.
  virtual void start() {}
  virtual void update() {}
  // When an enabled, started component is switched off.
  virtual void onDisable() {}

  // Touches that went down on this object's collider. A component that acts on them says so, so
  // a finger on overlapping colliders finds the one that answers (a button over a contact box).
  [[nodiscard]] virtual bool takesTouches() const { return false; }
  virtual void touchDown(const Touch&) {}
  virtual void touchDrag(const Touch&) {}
  virtual void touchUp(const Touch&) {}

  // Trigger contacts of this object's collider, on fixed physics steps.
  virtual void triggerEnter(SceneObject& other) { (void)other; }
  virtual void triggerStay(SceneObject& other) { (void)other; }

  // The methods other parts of the game may call on this component by name.
  [[nodiscard]] virtual const MethodTable& methods() const;

  [[nodiscard]] SceneObject& object() const { return *object_; }
  // Added to an object; a scene file's prototype of a component is not.
  [[nodiscard]] bool attached() const { return object_ != nullptr; }
  [[nodiscard]] World& world() const;
  // One of this component's object-reference fields, resolved loudly, the same way everywhere:
  // a field that names no object, or whose object is gone, is a scene-data fault naming the
  // scene file, the component, its object and the field (in play: an inert stand-in).
  [[nodiscard]] SceneObject& field(const ObjectRef& ref) const;
  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] bool removed() const { return removed_; }
  // Enabled, not removed, on an object active in the hierarchy.
  [[nodiscard]] bool live() const;

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool removed_ = false;
  bool startQueued_ = false;
};

}  // namespace derrick
