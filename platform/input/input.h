#pragma once
// Input: raw pointer and key events from the app become touches on scene objects.
//
// - A finger that goes down touches the object whose collider lies under it (screen to scene
//   through the main camera, then the physics hit test): touchDown on that object's live
//   components. While the finger stays down, touchDrag once per frame in which it has moved,
//   and touchUp once when it lifts, all to that same object. Fingers are independent.
// - Downs and ups reach the game in the order they arrived. A finger's drag for the frame
//   comes after the frame's events, or just before its up when it lifts in that frame.
// - An object destroyed mid-touch hears nothing more; its touch is forgotten.
// - The back key reads as held for a whole frame if it was held at any moment since the
//   previous frame, so a quick press between two frames is not lost.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

class Input : public System {
 public:
  explicit Input(World& world);

  // Raw events, in screen pixels (origin top left, y down); queued until dispatch().
  void fingerDown(int finger, Vec2 screen);
  void fingerMove(int finger, Vec2 screen);
  void fingerUp(int finger);
  void setBackKey(bool held);

  // Once per frame, at its start: delivers what was queued since the previous call.
  void dispatch();

  [[nodiscard]] bool backKeyHeld() const { return backHeld_; }
  // Where a finger that is down is now, as of this frame's dispatch; empty when it is up.
  [[nodiscard]] std::optional<Vec2> fingerPosition(int finger) const;
  [[nodiscard]] bool anyFingerDown() const { return !fingers_.empty(); }
  // Fingers that have gone down since the world began: a new number means a new touch.
  [[nodiscard]] std::uint64_t touchCount() const { return touchCount_; }
  // Where the child last acted in this scene: the scene point of the latest finger event (down,
  // move or up), or, once the game has said where a touch's work was taken (a part dropped on its
  // target), that point until the next touch; empty before the scene's first touch.
  [[nodiscard]] std::optional<Vec3> actionPoint() const { return action_; }
  void actedAt(Vec3 point) {
    action_ = point;
    pinned_ = true;
  }

  // Whether the game may show a child where to touch (the idle hint); on unless the command
  // line says otherwise (--no-hint), so a test can play a scene with and without it.
  void setTouchHints(bool on) { touchHints_ = on; }
  [[nodiscard]] bool touchHints() const { return touchHints_; }

  void sceneEnding() override;

 private:
  enum class Kind { Down, Move, Up };
  struct Raw {
    Kind kind = Kind::Down;
    int finger = 0;
    Vec2 screen{};
  };
  struct Finger {
    int id = 0;
    Vec2 screen{};     // latest position
    Vec2 delivered{};  // the position its object last heard of
    ObjectRef target{};
  };

  [[nodiscard]] std::size_t indexOf(int finger) const;  // fingers_.size() when up
  void press(int finger, Vec2 screen);
  void lift(std::size_t index);
  void dragIfMoved(std::size_t index);
  void deliver(ObjectRef target, Touch touch, void (Component::*hook)(const Touch&));
  void touchedAt(Vec2 screen);

  World& world_;
  std::vector<Raw> queue_;
  std::vector<Raw> processing_;  // swapped with queue_, so both keep their storage
  std::vector<Finger> fingers_;  // in the order they went down
  bool backRaw_ = false;
  bool backPressed_ = false;
  bool backHeld_ = false;
  std::uint64_t touchCount_ = 0;
  std::optional<Vec3> action_{};
  bool pinned_ = false;  // the game said where this touch acted
  bool touchHints_ = true;
};

}  // namespace derrick
