#pragma once
// World: every scene object of the running game, the current scene, the game clock's numbers,
// calls by name and the trace. Subsystems (tweens, timed calls, physics, ...) attach to it as
// Systems and hear when objects, components and scenes end.
//
// Index
//   System ........ a subsystem that lives as long as the world
//   Clock ......... frame time and game time, with the rate factor
//   TraceSink ..... where trace events go (the app writes them as JSON lines)
//   World ......... objects, lookup, frame phases, scene loads, calls by name

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/scene_object.h"

namespace derrick {

class World;

class System {
 public:
  virtual ~System() = default;
  // The current scene is about to end: drop everything that belongs to it.
  virtual void sceneEnding() {}
  // The object was destroyed (it is still in memory until the end of the frame).
  virtual void objectDestroyed(SceneObject&) {}
  virtual void componentRemoved(Component&) {}
};

struct Clock {
  float rate = 1.0f;        // 1 normal, 0 frozen
  float deltaTime = 0.0f;   // game seconds of this frame (real frame time × rate)
  double time = 0.0;        // game seconds since start
  double realTime = 0.0;    // real seconds since start
  std::uint64_t frame = 0;  // frames since start
};

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void write(std::uint64_t frame, double time, std::string_view ev, const nlohmann::json& fields) = 0;
};

// A scene-data fault in strict mode: the test fails with this message.
class SceneDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects ------------------------------------------------------------------------------
  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  [[nodiscard]] SceneObject* resolve(ObjectRef ref) const;
  // A copy with its components and children, under the same parent (or the given one).
  SceneObject& copy(const SceneObject& original, SceneObject* parent = nullptr);

  // Among active objects, by exact name. find() is loud (a missing object is a scene-data
  // fault: strict mode throws, play warns once and hands out an inert stand-in); tryFind()
  // is quiet.
  [[nodiscard]] SceneObject* tryFind(std::string_view name) const;
  SceneObject& find(std::string_view name);
  [[nodiscard]] SceneObject* findWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // Every live object, active or not, in creation order.
  template <class F>
  void forEachObject(F&& f) const {
    // By index, so objects made during the walk are safe (and wait for the next walk).
    for (std::size_t i = 0, n = slots_.size(); i < n; ++i)
      if (SceneObject* o = slots_[i].object.get(); o && !o->destroyed_) f(*o);
  }
  [[nodiscard]] bool isStandIn(const SceneObject& o) const { return &o == standIn_.get(); }
  // The inert object that loud lookups hand out in play when what they seek is missing.
  [[nodiscard]] SceneObject& standIn() const { return *standIn_; }

  // ---- strict mode and diagnostics ----------------------------------------------------------
  void setStrict(bool strict) { strict_ = strict; }
  [[nodiscard]] bool strict() const { return strict_; }
  // A scene-data fault: throws in strict mode, otherwise one warn event per distinct text.
  // Messages start with sceneName() and end with what to do about the fault.
  void dataFault(const std::string& text);
  // The file the current scene was built from; empty for a scene made in code.
  void setSceneFile(std::string file) { sceneFile_ = std::move(file); }
  [[nodiscard]] const std::string& sceneFile() const { return sceneFile_; }
  // How messages name the current scene: its file, or "scene N" when it has none.
  [[nodiscard]] std::string sceneName() const;
  void log(std::string_view text);
  void trace(std::string_view ev, const nlohmann::json& fields);
  void setTraceSink(TraceSink* sink) { sink_ = sink; }
  void setTraceCalls(bool on) { traceCalls_ = on; }
  // Lets the automation watch every call by name (waitfor call).
  std::function<void(const SceneObject&, std::string_view method)> onCall;
  std::function<void(std::string_view text)> onLog;

  // ---- calls by name ------------------------------------------------------------------------
  // Calls the method on every component of the object that has it; returns whether any had.
  bool send(SceneObject& target, std::string_view method, std::optional<int> argument = {});
  // Calls the method on this one component, if it has it.
  bool call(Component& target, std::string_view method, std::optional<int> argument = {});
  // send() for a call the scene counts on (a tap, a tween completion): when no component of the
  // target answers, that is a scene-data fault naming the file, the caller, the target and the
  // method. The caller reads "the " + kind + " '" + name + "'": "the button 'next'".
  bool deliver(SceneObject& target, std::string_view method, std::optional<int> argument,
               std::string_view callerKind, std::string_view callerName);

  // ---- the clock ----------------------------------------------------------------------------
  [[nodiscard]] Clock& clock() { return clock_; }
  [[nodiscard]] const Clock& clock() const { return clock_; }
  // Starts a frame of the given real duration.
  void beginFrame(float realDelta);

  // ---- frame phases (the app calls them in its order) ----------------------------------------
  void runStarts();
  void runUpdates();
  // Removes destroyed objects and removed components, then performs a requested scene load.
  void endFrame();

  // ---- scenes -------------------------------------------------------------------------------
  // Builds a scene's objects; given by whoever knows scene files (the app's scene table).
  using SceneBuilder = std::function<void(World&, int index)>;
  void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  // Loads the scene at the end of this frame; traces `load` {index} at once.
  void requestScene(int index);
  [[nodiscard]] std::optional<int> pendingScene() const { return pendingScene_; }
  // Ends every object, component, tween, timed call and routine of the current scene (objects
  // kept alive stay), sets the clock's rate back to 1 and builds the new one. Normally happens
  // at the end of a frame; asked from inside a call by name it waits for the frame's end, so no
  // caller is freed under its feet.
  void loadSceneNow(int index);
  [[nodiscard]] int sceneIndex() const { return sceneIndex_; }
  // The game asked to end; the main loop stops after this frame.
  void requestQuit();
  [[nodiscard]] bool quitRequested() const { return quit_; }

  // ---- systems ------------------------------------------------------------------------------
  template <class S>
  S& system() {
    std::size_t id = systemId<S>();
    if (id >= systems_.size()) systems_.resize(id + 1);
    if (!systems_[id]) systems_[id] = std::make_unique<S>(*this);
    return static_cast<S&>(*systems_[id]);
  }

  // ---- internal, used by SceneObject and Component -----------------------------------------
  void queueStart(Component& c);
  // The next of the numbers that order moments of this world (Component::cameOnAt).
  std::uint64_t nextMoment() { return ++moments_; }
  void componentRemoved(Component& c);
  void objectDestroyed(SceneObject& o);
  Component& standInComponent(const std::type_info& type, std::unique_ptr<Component> (*make)());

 private:
  struct Slot {
    std::unique_ptr<SceneObject> object;
    std::uint32_t generation = 1;
  };
  static std::size_t nextSystemId();
  template <class S>
  static std::size_t systemId() {
    static const std::size_t id = nextSystemId();
    return id;
  }
  void resetStandIn();
  void collect();
  void freeObject(SceneObject& o);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::uint64_t serials_ = 0;
  std::uint64_t moments_ = 0;
  std::vector<Component*> startQueue_;
  std::vector<Component*> removedComponents_;
  std::vector<SceneObject*> destroyedObjects_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unique_ptr<SceneObject> standIn_;
  std::vector<std::unique_ptr<Component>> standInComponents_;
  std::vector<std::string> reportedFaults_;
  std::string sceneFile_;
  Clock clock_;
  SceneBuilder builder_;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
  bool strict_ = false;
  bool quit_ = false;
  int dispatching_ = 0;  // calls by name on the stack
  bool traceCalls_ = false;
  TraceSink* sink_ = nullptr;
};

}  // namespace derrick
