#include "platform/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

namespace derrick {

World::World() { resetStandIn(); }

World::~World() {
  // Systems hold handles into the objects; they go first.
  systems_.clear();
  standInComponents_.clear();
  standIn_.reset();
  slots_.clear();
}

std::size_t World::nextSystemId() {
  // One counter serves all worlds, so an id is not handed out twice in a run.
  static std::size_t next = 0;
  return next++;
}

// ---- objects --------------------------------------------------------------------------------

SceneObject& World::create(std::string name, SceneObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken after emplace_back, which may move the slots. The objects live on the heap, so
  // references to them survive such a move.
  Slot& slot = slots_[index];
  slot.object.reset(new SceneObject(*this, ObjectRef{index, slot.generation}, std::move(name)));
  slot.object->serial_ = ++serials_;
  if (parent) slot.object->setParent(parent, false);
  return *slot.object;
}

SceneObject* World::resolve(ObjectRef ref) const {
  if (ref.empty() || ref.slot >= slots_.size()) return nullptr;
  const Slot& slot = slots_[ref.slot];
  // A handle with generation 1 fails once its slot has been freed and stands at 2, even if a new
  // object lives there. A destroyed object stops resolving at once, before it is freed.
  if (slot.generation != ref.generation || !slot.object || slot.object->destroyed_) return nullptr;
  return slot.object.get();
}

SceneObject& World::copy(const SceneObject& original, SceneObject* parent) {
  SceneObject& o = create(original.name_, parent);
  o.tag_ = original.tag_;
  // Set before the components are added, so a copy of an inactive object queues no starts.
  o.active_ = original.active_;
  o.localPosition_ = original.localPosition_;
  o.localEuler_ = original.localEuler_;
  o.localScale_ = original.localScale_;
  // Components wake as they are added, when the copied children do not exist yet.
  for (const auto& c : original.components_)
    if (!c->removed_) o.addComponent(ComponentRegistry::clone(*c));
  for (SceneObject* child : original.children_)
    if (!child->destroyed_) copy(*child, &o);
  return o;
}

SceneObject* World::tryFind(std::string_view name) const {
  // Slots are reused, so this order is not creation order; with a name borne twice, the lowest
  // slot with an active object wins.
  for (const Slot& slot : slots_) {
    SceneObject* o = slot.object.get();
    if (o && o->name_ == name && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

SceneObject& World::find(std::string_view name) {
  if (SceneObject* o = tryFind(name)) return *o;
  dataFault(sceneName() + ": no active object named '" + std::string(name) +
            "': add it to the scene file, or make it active before this step");
  return *standIn_;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (const Slot& slot : slots_) {
    SceneObject* o = slot.object.get();
    if (o && o->tag_ == tag && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const Slot& slot : slots_) {
    SceneObject* o = slot.object.get();
    if (o && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

// ---- diagnostics ----------------------------------------------------------------------------

void World::dataFault(const std::string& text) {
  if (strict_) throw SceneDataError(text);
  // The same text is reported once per scene; loadSceneNow() clears the list.
  if (std::find(reportedFaults_.begin(), reportedFaults_.end(), text) != reportedFaults_.end()) return;
  reportedFaults_.push_back(text);
  std::fprintf(stderr, "WARN: %s\n", text.c_str());
  trace("warn", {{"text", text}});
}

std::string World::sceneName() const {
  return sceneFile_.empty() ? "scene " + std::to_string(sceneIndex_) : sceneFile_;
}

void World::log(std::string_view text) {
  trace("log", {{"text", text}});
  if (onLog) onLog(text);
}

void World::trace(std::string_view ev, const nlohmann::json& fields) {
  if (sink_) sink_->write(clock_.frame, clock_.time, ev, fields);
}

// ---- calls by name --------------------------------------------------------------------------

bool World::send(SceneObject& target, std::string_view method, std::optional<int> argument) {
  if (target.destroyed_) return false;
  if (traceCalls_) trace("call", {{"object", target.name_}, {"method", method}});
  if (onCall) onCall(target, method);
  bool any = false;
  // While this is above zero, loadSceneNow() only files a request, so a called method cannot free
  // the object it runs on.
  ++dispatching_;
  // The count is fixed beforehand, so components added by a call are not visited, and indexing
  // survives the list being reallocated. A method that destroys the target ends the loop.
  for (std::size_t i = 0, n = target.components_.size(); i < n && !target.destroyed_; ++i) {
    Component& c = *target.components_[i];
    if (c.removed_) continue;
    if (const Method* m = c.methods().find(method)) {
      any = true;
      m->call(c, argument.value_or(0));
    }
  }
  --dispatching_;
  return any;
}

bool World::deliver(SceneObject& target, std::string_view method, std::optional<int> argument,
                    std::string_view callerKind, std::string_view callerName) {
  if (send(target, method, argument) || target.destroyed_ || isStandIn(target)) return true;
  const std::string m(method);
  dataFault(sceneName() + ": the " + std::string(callerKind) + " '" + std::string(callerName) + "' calls '" +
            m + "' on '" + target.name_ + "', and no component there answers it: add '" + m +
            "' to the methods() of one of its components, or mend the name");
  return false;
}

bool World::call(Component& target, std::string_view method, std::optional<int> argument) {
  if (target.removed_ || !target.object_ || target.object_->destroyed_) return false;
  if (traceCalls_) trace("call", {{"object", target.object_->name_}, {"method", method}});
  if (onCall) onCall(*target.object_, method);
  const Method* m = target.methods().find(method);
  if (!m) return false;
  ++dispatching_;
  m->call(target, argument.value_or(0));
  --dispatching_;
  return true;
}

// ---- frame phases ---------------------------------------------------------------------------

void World::beginFrame(float realDelta) {
  clock_.frame += 1;
  // With a rate of 0.5, a real delta of 0.02 moves time by 0.01 and realTime by 0.02; a rate of 0
  // freezes time alone.
  clock_.deltaTime = realDelta * clock_.rate;
  clock_.time += clock_.deltaTime;
  clock_.realTime += realDelta;
}

void World::queueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void World::runStarts() {
  if (startQueue_.empty()) return;
  // Components added by a start() wait for the next frame.
  std::vector<Component*> due;
  due.swap(startQueue_);
  for (Component* c : due) {
    // Cleared before the checks, so a component skipped here can be queued again when its object
    // is turned on.
    c->startQueued_ = false;
    // Things may have changed since queueing, also through an earlier start() of this pass.
    if (c->removed_ || c->started_ || !c->enabled_ || !c->object_->activeInHierarchy()) continue;
    // Set before start(), so that switching itself off and on inside it does not start it a second
    // time.
    c->started_ = true;
    c->start();
  }
}

void World::runUpdates() {
  forEachObject([](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (std::size_t i = 0, n = o.components_.size(); i < n && !o.destroyed_; ++i) {
      Component& c = *o.components_[i];
      // The flags are read anew for each component, so an update() that switches its object off
      // silences those after it.
      if (c.started_ && c.enabled_ && !c.removed_ && o.active_) c.update();
    }
  });
}

void World::componentRemoved(Component& c) {
  for (auto& s : systems_)
    if (s) s->componentRemoved(c);
  removedComponents_.push_back(&c);
}

void World::objectDestroyed(SceneObject& o) {
  o.destroyed_ = true;
  for (auto& s : systems_)
    if (s) s->objectDestroyed(o);
  destroyedObjects_.push_back(&o);
  // Children already destroyed are in the list; entering them twice would free them twice.
  for (SceneObject* child : o.children_)
    if (!child->destroyed_) objectDestroyed(*child);
}

void World::endFrame() {
  collect();
  if (pendingScene_) loadSceneNow(*pendingScene_);
}

void World::collect() {
  // Comes before objects are freed, because c->object_ is read here.
  if (!removedComponents_.empty()) {
    std::erase_if(startQueue_, [](Component* c) { return c->removed_; });
    for (Component* c : removedComponents_) {
      SceneObject& o = *c->object_;
      if (o.destroyed_) continue;  // goes with its object
      auto& list = o.components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                 list.end());
    }
    removedComponents_.clear();
  }
  if (!destroyedObjects_.empty()) {
    // Drop queued starts of the dying first: they point into objects about to be freed.
    std::erase_if(startQueue_, [](Component* c) { return c->object_->destroyed_; });
    // Links to surviving parents are cut before anything is freed: parents precede their children
    // in the list, so freeing in this loop would leave parent_ dangling.
    for (SceneObject* o : destroyedObjects_) {
      if (o->parent_ && !o->parent_->destroyed_) {
        auto& siblings = o->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
      }
    }
    for (SceneObject* o : destroyedObjects_) freeObject(*o);
    destroyedObjects_.clear();
  }
}

void World::freeObject(SceneObject& o) {
  Slot& slot = slots_[o.ref_.slot];
  // Makes all handles to the old object stale before the slot is reused.
  slot.generation += 1;
  freeSlots_.push_back(o.ref_.slot);
  slot.object.reset();
}

// ---- scenes ---------------------------------------------------------------------------------

void World::loadSceneNow(int index) {
  if (dispatching_ > 0) {
    requestScene(index);
    return;
  }
  // Drops an earlier request. One made from here on, say by an onDisable or the builder, stays for
  // the next endFrame().
  pendingScene_.reset();
  for (auto& s : systems_)
    if (s) s->sceneEnding();
  forEachObject([](SceneObject& o) {
    // destroy() takes the whole subtree, so roots are enough, and keepAlive_ on a child has no
    // effect.
    if (!o.parent_ && !o.keepAlive_) o.destroy();
  });
  // Nothing of the old scene may run again, so it is freed here rather than next frame.
  collect();
  reportedFaults_.clear();
  resetStandIn();
  // Every scene starts on a running clock: a freeze belongs to the scene that made it.
  clock_.rate = 1.0f;
  sceneIndex_ = index;
  // Until a file name is set, messages name the scene by its index.
  sceneFile_.clear();
  if (builder_) builder_(*this, index);
  trace("scene", {{"index", index}});
}

void World::requestScene(int index) {
  // The last request wins: asking for 2 and then 5 in one frame loads 5.
  pendingScene_ = index;
  trace("load", {{"index", index}});
}

void World::requestQuit() {
  if (quit_) return;
  quit_ = true;
  trace("quit", nlohmann::json::object());
}

void World::resetStandIn() {
  standInComponents_.clear();
  // It has an empty handle and no slot, so resolve(), the searches and the updates do not meet it.
  standIn_.reset(new SceneObject(*this, ObjectRef{}, "(missing)"));
}

Component& World::standInComponent(const std::type_info& type, std::unique_ptr<Component> (*make)()) {
  for (auto& c : standInComponents_) {
    Component& existing = *c;
    if (typeid(existing) == type) return existing;
  }
  auto c = make();
  c->object_ = standIn_.get();
  // Counts as started, so queueStart() ignores it and start() does not run on it.
  c->started_ = true;
  standInComponents_.push_back(std::move(c));
  return *standInComponents_.back();
}

}  // namespace derrick
