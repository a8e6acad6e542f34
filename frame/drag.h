#pragma once
// Drag handles: a finger picks an object up and moves it, keeping the grab point under itself.
//
// DragHandle runs the three touch steps every handle shares and calls a hook in each:
//   down:    offset = object − finger; downWork(); the down listeners
//   drag:    object = finger + offset, at z dragZ(); dragWork(); the move listeners
//   release: the pointer shown again; releaseWork(); the up listeners
// One finger holds the object: the finger that went down on it first. A second finger on an
// object already held is ignored, its moves and its lifting too; the object goes home only when
// the finger holding it lifts.
//
// LevelDragHandle adds what the levels share: the home position and sorting order read at start,
// the lift (tweens paused, sorting order 60, marker shown, "downsound") and the return home, and
// the proximity test. A drop never happens on release: the code that accepts a part removes its
// handle during a drag step (or from a trigger), so the release that follows reaches nothing.
// A hook that removes its handle gets no listeners told after it.
//
// Placing a part on its outline by proximity (the parts of the third land level, s3_drag, and
// the new parts of the fourth sea level, s13_drag): the outline is the object named after the
// part with "a" added; the level gives its margin, the parent of placed outlines and its own
// finish, in its own order.
//
//   class s3_drag : public LevelDragHandle {
//     void downWork() override { if (isPart()) liftPart(); }      // outline at 0.5, "downsound"
//     void dragWork() override {
//       if (!isPart() || !nearOutline(1.4f)) return;               // exactly 1.4 away: not yet
//       SceneObject& outline = find(outlineName());
//       outline.remove<ButtonEffect>(); stopTweens(outline); outline.setLocalEulerAngles({});
//       placeOnOutline("parts");                                   // this handle is gone now
//       playRandom(world(), "random"); playRandom(world(), "voice");
//       world().send(find("s3"), "shwPart");
//     }
//     void releaseWork() override { if (isPart()) returnPart(); }  // home, outline hidden
//   };
//
// s13_drag does the same with nearOutline(1.0f) for objects tagged "parts"; after placing it
// hides "pointer", grows the outline, raises newParts and calls nextPartIn on "s13".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/by_name.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/input/draggable.h"

namespace derrick {

// Listeners that take no arguments, told after a handle's own work.
class DragEvent {
 public:
  using Listener = std::function<void()>;
  // The id unsubscribes it again.
  std::uint32_t subscribe(Listener listener);
  void unsubscribe(std::uint32_t id);
  void notify() const;

 private:
  std::vector<std::pair<std::uint32_t, Listener>> listeners_;
  std::uint32_t nextId_ = 1;
};

// The helpers by name (show, hide, setTap, play ...) are the ones every component uses.
class DragHandle : public Draggable, public ByName<DragHandle> {
 public:
  DragEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
  Vec3 screenPoint{};  // only z is read: the depth given with the finger to the camera
  Vec3 offset{};       // object minus finger, in scene units, at touch-down

  void touchDown(const Touch& touch) final;
  void touchDrag(const Touch& touch) final;
  void touchUp(const Touch& touch) final;
  // A handle switched off (or its object) while held hears no lift: it lets go of the finger.
  void onDisable() override { holder_.reset(); }

 protected:
  // A hook may remove this handle (a part placed); it must then touch nothing of it afterwards.
  virtual void downWork() {}
  virtual void dragWork() {}
  virtual void releaseWork() {}
  // The z the object is held at while dragged.
  [[nodiscard]] virtual float dragZ() const { return 0.0f; }

  // The scene point under the finger; false (with a data fault) when the scene has no camera.
  bool fingerInScene(const Touch& touch, Vec3& point);
  SceneObject& find(std::string_view name);

 private:
  std::optional<int> holder_;  // the finger holding the object, while one does
};

// Removes the object's drag handle, if it has one, so the release that follows reaches nothing.
// The handle stays readable until the frame ends, so code running in it may finish its step.
void dropHandle(SceneObject& object);

// Generic steps only: the object stays where it was let go.
class Drag : public DragHandle {};

class LevelDragHandle : public DragHandle {
 public:
  Vec3 pos{};        // home: the scene position when the handle started
  int sort_ord = 0;  // restored on release

  // Records home and sort_ord; a handle with its own start calls this first.
  void start() override;

  // The proximity test: the first object lies strictly inside the square of half-width m
  // around the second.
  bool place_sprites(std::string_view first, std::string_view second, float m);

 protected:
  // Where sort_ord comes from: the object's own sprite (s1_drag reads "driller").
  [[nodiscard]] virtual int homeSortingOrder();

  // The common lift of a recognised object: its tweens paused, its sprite at sorting order 60,
  // the marker (if named) shown at markerAlpha, and "downsound" unless told otherwise.
  void commonDown(std::string_view marker, float markerAlpha = 1.0f, bool downsound = true);
  // The common return: tweens resumed, sort_ord back, home at once, the marker (if named) hidden.
  void commonRelease(std::string_view marker);

  // ---- a part placed on its outline -------------------------------------------------------
  // The outline: where the part belongs, the object named after it with "a" added.
  [[nodiscard]] std::string outlineName() const { return object().name() + "a"; }
  // Whether the part lies strictly within `margin` of its outline on both axes.
  [[nodiscard]] bool nearOutline(float margin) {
    return place_sprites(object().name(), outlineName(), margin);
  }
  // The lift and the return of a part: commonDown and commonRelease with its outline as marker.
  void liftPart(float outlineAlpha = 0.5f) { commonDown(outlineName(), outlineAlpha); }
  void returnPart() { commonRelease(outlineName()); }
  // The part snaps in: its collider and this handle go, the part vanishes (alpha 0) and its
  // outline shows (alpha 1) in its place, moved under `parent` where it stays on screen. The
  // level's own finish (sounds, its counter, its controller's next step) follows the call; what
  // it does to the outline before the move (its rotation, say) comes before. Returns the outline.
  SceneObject& placeOnOutline(std::string_view parent);

  // ---- the pieces, for handles that lift or return a different object --------------------
  void setSortingOrder(SceneObject& o, int order);
  void showMarker(std::string_view marker, float alpha);
  void hideMarker(std::string_view marker) { showMarker(marker, 0.0f); }
};

}  // namespace derrick
