#pragma once
// Pipes laid by dragging (the pipes of the second land level, s2_drag and its CollisionScript
// branch; the iron pipe and the pipes of the third sea level, s12_drag and s12_col). The child
// drags the pulsing pipe onto its target; it is seated there while still held, then sinks, and
// the camera follows where the level says. A release anywhere else puts it back home.
//
//   class s2_drag : public PipeDrag {
//     std::optional<Hold> inPlay() const override {
//       if (object().name() != "pipe" + std::to_string(GameManager::Instance().pipeCount)) return {};
//       return Hold{.childOrder = 59, .marker = "pointer1"};
//     }
//   };
//
//   inline constexpr PipeSink kSink{.x = -0.04f, .firstDepth = -6.38f, .laterDepth = -2.4f, .time = 4};
//   // the delivery, in the target's trigger branch, when the pipe in play enters:
//   seatPipe(w, pipe, {.marker = "pointer1", .dropCollider = true, .parent = "pipes",
//                      .local = {-0.04f, 1.28f, 0}});
//   rotateTo(pipe, {.z = 0, .islocal = true, .time = 1, .easetype = Ease::linear,
//                   .oncomplete = "moveDown", .oncompletetarget = self.object().ref()});
//   panCamera(w, -1.25f, 4);                                     // the camera goes down with it
//   // moveDown, on the responder:
//   kSink.sink(pipe, gm.pipeCount, "camMove", self.object().ref());
//   // camMove: and back up
//   panCamera(w, 3.18f, 4, "counterCheck", self.object().ref());

#include <optional>
#include <string>
#include <string_view>

#include "frame/drag.h"

namespace derrick {

// The handle of a pipe: the lift raises the pipe to 60 and its first child (its drawn end) to
// the level's order beside it; the release puts the pipe (and, where the level says, the child)
// back to the recorded order, and the pipe back home.
class PipeDrag : public LevelDragHandle {
 public:
  struct Hold {
    int childOrder = 59;        // the first child's sorting order while held
    bool restoreChild = false;  // a release restores the child's order too (to sort_ord)
    std::string_view marker{};  // shown while held, hidden on release
  };

 protected:
  // Whether this handle's object is the pipe in play now, and how it is held; asked anew at each
  // step. Any other pipe moves with the finger but is neither lifted nor returned.
  [[nodiscard]] virtual std::optional<Hold> inPlay() const = 0;

  void downWork() override;
  void releaseWork() override;

 private:
  SceneObject* firstChild();
};

// Where a delivered pipe is put, and what it stops doing.
struct PipeSeat {
  std::string_view marker{};        // hidden
  bool dropCollider = false;        // it takes no more touches and contacts
  std::string_view parent{};        // put under this object first; empty: it stays where it is
  Vec3 local{};                     // then its local position
  std::optional<int> order{};       // its sorting order once seated; none: the lift's 60
  std::optional<int> childOrder{};  // its first child's; none: the lift's
};

// The pipe in play reached its target while held: its drag handle goes (the drag ends at once and
// the release that follows does nothing), its tweens stop, it is seated as told, and one of the
// success sounds "random1".."random8" plays. Returns the pipe.
SceneObject& seatPipe(World& world, SceneObject& pipe, const PipeSeat& seat);

// How the level's pipes sink: pipe 1 to a depth of its own (the deepest, in both levels), every
// later pipe to another.
struct PipeSink {
  float x = 0;                 // the local x it sinks along
  float firstDepth = 0;        // local y of pipe 1
  float laterDepth = 0;        // local y of every later pipe
  float time = 0;              // seconds, linear
  std::optional<Vec2> grow{};  // a local scale it grows to on the way down, in the same time

  [[nodiscard]] float depthOf(int number) const { return number < 2 ? firstDepth : laterDepth; }
  // Sinks pipe `number`; `oncomplete` is sent to `receiver` when it is down.
  void sink(SceneObject& pipe, int number, std::string oncomplete, ObjectRef receiver) const;
};

// The camera following a pipe: "Main Camera" moves, linear, to the local y in `time` seconds;
// `oncomplete` (if any) goes to `receiver`.
void panCamera(World& world, float localY, float time, std::string oncomplete = {}, ObjectRef receiver = {});

}  // namespace derrick
