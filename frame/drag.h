#pragma once
// Drag handles: a finger picks an object up and moves it, keeping the grab point under itself.
//
// DragHandle runs the three touch steps every handle shares and calls a hook in each:
//   down:    offset = object − finger; downWork(); the down listeners
//   drag:    object = finger + offset, at z dragZ(); dragWork(); the move listeners
//   release: the pointer shown again; releaseWork(); the up listeners
// LevelDragHandle adds what the levels share: the home position and sorting order read at start,
// the lift (tweens paused, sorting order 60, marker shown, "downsound") and the return home, and
// the proximity test. A drop never happens on release: the code that accepts a part removes its
// handle during a drag step (or from a trigger), so the release that follows reaches nothing.
// A hook that removes its handle gets no listeners told after it.
//
//   class s3_drag : public LevelDragHandle {
//     void downWork() override { if (isPart()) commonDown(outline, 0.5f); }
//     void dragWork() override {
//       if (isPart() && place_sprites(object().name(), outline, 1.4f)) placePart();  // removes *this last
//     }
//     void releaseWork() override { if (isPart()) commonRelease(outline); }
//   };

#include <cstdint>
#include <functional>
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

 protected:
  // A hook may remove this handle (a part placed); it must then touch nothing of it afterwards.
  virtual void downWork() {}
  virtual void dragWork() {}
  virtual void releaseWork() {}
  // The z the object is held at while dragged.
  [[nodiscard]] virtual float dragZ() const { return 0.0f; }

  // The scene point under the finger; false (with a data fault) when the scene has no camera.
  bool fingerInScene(const Touch& touch, Vec3& point);
};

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

  // The pieces, for handles that lift or return a different object.
  void setSortingOrder(SceneObject& o, int order);
  void showMarker(std::string_view marker, float alpha);
  void hideMarker(std::string_view marker) { showMarker(marker, 0.0f); }
};

}  // namespace derrick
