/*
 * Keeps the tree of scene objects with their active state, transforms and components. Active state
 * and world transforms are not stored but worked out by walking the parent chain on demand.
 * Switching off, removing and destroying first call onDisable on live, started components and then
 * change the flag; freeing is left to the World. Components start through the World's queue,
 * except when setEnabled starts one at once.
 */
#include "platform/core/scene_object.h"

#include <algorithm>
#include <cassert>
#include <cxxabi.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace derrick {

namespace {

// Calls onDisable on every live, started component of the subtree, before it stops being live.
void notifyDisable(SceneObject& o) {
  // Must run while the flags still say active: this test and live() both turn false once active_
  // or destroyed_ changes.
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (c->live() && c->started()) c->onDisable();
  for (SceneObject* child : o.children()) notifyDisable(*child);
}

// Components that could not start while their object was inactive wait for it to turn on.
void queueStarts(World& world, SceneObject& o) {
  // The own flag is enough, as the caller has checked the ancestors and the walk stops at a child
  // that is off. Started components are passed over, so turning an object on again does not repeat
  // start().
  if (!o.activeSelf()) return;
  for (const auto& c : o.components())
    if (c->enabled() && !c->started() && !c->removed()) world.queueStart(*c);
  for (SceneObject* child : o.children()) queueStarts(world, *child);
}

float axisLength(Vec3 v) { return v.length(); }

std::string demangle(const char* name) {
  int status = 0;
  // Given a null buffer, the call allocates the text with malloc, hence the free below.
  char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = status == 0 && text ? text : name;
  std::free(text);
  if (out.starts_with("derrick::")) out.erase(0, 9);
  return out;
}

}  // namespace

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void SceneObject::setActive(bool active) {
  if (active == active_ || destroyed_) return;
  if (!active) {
    notifyDisable(*this);
    active_ = false;
  } else {
    active_ = true;
    if (activeInHierarchy()) queueStarts(*world_, *this);
  }
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    assert(p != this && "setParent: an object cannot become a child of itself or its descendants");
  // Read before parent_ changes, since all three walk the parent chain.
  Vec3 worldPos = position();
  Vec3 worldEuler = eulerAngles();
  Affine before = worldTransform();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (!keepWorld) return;
  // Keep where the object stands, how it is turned and how big it looks.
  Affine parentWorld = parent_ ? parent_->worldTransform() : Affine{};
  Vec3 parentScale{axisLength(parentWorld.cx), axisLength(parentWorld.cy), axisLength(parentWorld.cz)};
  // A world length of 6 under a parent length of 2 gives a local 3. Lengths carry no sign, so
  // copysign keeps a mirrored axis mirrored: a negative own scale makes it -3.
  auto ratio = [](float own, float world, float parentAxis) {
    // An axis the parent flattens to nothing cannot be divided by, so the local value stays.
    if (parentAxis < 1e-12f) return own;
    return std::copysign(world / parentAxis, own);
  };
  localScale_ = {ratio(localScale_.x, axisLength(before.cx), parentScale.x),
                 ratio(localScale_.y, axisLength(before.cy), parentScale.y),
                 ratio(localScale_.z, axisLength(before.cz), parentScale.z)};
  setEulerAngles(worldEuler);
  setPosition(worldPos);
}

Affine SceneObject::worldTransform() const {
  Affine local = Affine::trs(localPosition_, Quat::fromEuler(localEuler_), localScale_);
  return parent_ ? parent_->worldTransform() * local : local;
}

Quat SceneObject::worldRotation() const {
  Quat local = Quat::fromEuler(localEuler_);
  return parent_ ? parent_->worldRotation() * local : local;
}

Vec3 SceneObject::position() const {
  if (!parent_) return localPosition_;
  return parent_->worldTransform().apply(localPosition_);
}

void SceneObject::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->worldTransform().inverse().apply(p) : p;
}

// With x and y exactly zero up to the root, rotations are plain sums of z, and the angle methods
// can do without quaternions.
bool SceneObject::zOnlyChain() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->localEuler_.x != 0 || o->localEuler_.y != 0) return false;
  return true;
}

Vec3 SceneObject::eulerAngles() const {
  if (zOnlyChain()) {
    float z = 0;
    // A parent at 350 and a child at 20 sum to 370, read back as 10.
    for (const SceneObject* o = this; o; o = o->parent_) z += o->localEuler_.z;
    return {0, 0, wrap360(z)};
  }
  return worldRotation().euler();
}

void SceneObject::setEulerAngles(Vec3 e) {
  if (!parent_) {
    localEuler_ = e;
    return;
  }
  if (e.x == 0 && e.y == 0 && parent_->zOnlyChain()) {
    float parentZ = 0;
    for (const SceneObject* o = parent_; o; o = o->parent_) parentZ += o->localEuler_.z;
    // Asking for 30 under a parent at 350 stores -320; eulerAngles() adds them back to 30.
    localEuler_ = {0, 0, e.z - parentZ};
    return;
  }
  localEuler_ = (parent_->worldRotation().inverse() * Quat::fromEuler(e)).euler();
}

Vec3 SceneObject::localEulerAngles() const {
  if (localEuler_.x == 0 && localEuler_.y == 0) return {0, 0, wrap360(localEuler_.z)};
  return Quat::fromEuler(localEuler_).euler();
}

void SceneObject::setLocalEulerAngles(Vec3 e) { localEuler_ = e; }

void SceneObject::rotateZ(float deg) {
  if (localEuler_.x == 0 && localEuler_.y == 0) {
    localEuler_.z += deg;
    return;
  }
  localEuler_ = (Quat::fromEuler(localEuler_) * Quat::axis(deg, 0, 0, 1)).euler();
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, bool wake) {
  assert(component && !component->object_ && "addComponent: give a new component that belongs to no object");
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (!world_->isStandIn(*this)) {
    c.cameOnAt_ = world_->nextMoment();
    if (wake) c.awake();
    // Tested after awake(), so a component that switches itself off there is not queued. On an
    // inactive object it waits for queueStarts().
    if (c.enabled_ && activeInHierarchy()) world_->queueStart(c);
  }
  return c;
}

void SceneObject::remove(Component& component) {
  assert(component.object_ == this && "remove: the component belongs to another object");
  if (component.removed_) return;
  if (component.live() && component.started_) component.onDisable();
  // Marked here, but kept in components_ until World::collect(), so loops by index stay valid.
  // onDisable goes out first because live() is false once removed_ is set.
  component.removed_ = true;
  world_->componentRemoved(component);
}

void SceneObject::destroy() {
  if (destroyed_ || world_->isStandIn(*this)) return;
  // Has to precede objectDestroyed(), which marks the subtree destroyed and would make
  // notifyDisable() return at once.
  notifyDisable(*this);
  world_->objectDestroyed(*this);
}

// The root's flag decides for the whole tree, as in loadSceneNow().
bool SceneObject::keptAlive() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->keepAlive_;
}

Component& SceneObject::standInComponent(const std::type_info& type, std::unique_ptr<Component> (*make)()) {
  if (!world_->isStandIn(*this))
    world_->dataFault(world_->sceneName() + ": object '" + name_ + "' has no " + demangle(type.name()) +
                      ": add one to it in the scene file");
  return world_->standInComponent(type, make);
}

// ---- Component ------------------------------------------------------------------------------

const MethodTable& Component::methods() const {
  static const MethodTable none;
  return none;
}

World& Component::world() const { return object_->world(); }

SceneObject& Component::field(const ObjectRef& ref) const {
  World& w = world();
  if (SceneObject* o = w.resolve(ref)) return *o;
  std::string type = demangle(typeid(*this).name());
  std::string which = "an object reference";
  if (const ComponentType* t = ComponentRegistry::byType(typeid(*this))) {
    type = t->name;
    // The field is recognised by its address, so ref must be the member itself; a copy gets the
    // general wording.
    for (const FieldInfo& f : t->fields)
      if (f.kind == FieldKind::Object && f.address(const_cast<Component&>(*this)) == &ref)
        which = "its field '" + f.name + "'";
  }
  w.dataFault(w.sceneName() + ": " + type + " on '" + object_->name() + "': " + which +
              (ref.empty()
                   ? " names no object: set it to the name of an object of this scene"
                   : " names an object that is gone: keep that object in the scene while it is used"));
  return w.standIn();
}

bool Component::live() const { return enabled_ && !removed_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
  if (on == enabled_ || removed_) return;
  if (!on) {
    if (live() && started_) onDisable();
    enabled_ = false;
    return;
  }
  enabled_ = true;
  if (object_) cameOnAt_ = object_->world().nextMoment();
  // A started component is not started again, a queued one is left to runStarts(), and one on an
  // inactive object waits for setActive().
  if (!object_ || started_ || startQueued_ || !object_->activeInHierarchy()) return;
  // Placed switched off by the scene data and switched on now: it starts at this moment.
  started_ = true;
  start();
}

}  // namespace derrick
