#pragma once
// The idle hint: when a scene offers the child a move and no finger has gone down for 4 s, a hand
// shows that move: it drags the offered part onto its target, taps the offered button, or holds
// a hold button; then it shows it again every 6 s until a finger goes down. Every scene whose
// controller starts has one (Controller::start adds it), so a new level needs no code for it.
//
// The hint only reads the scene. It learns the move from what the scene already shows a child,
// best first (findHintMove):
//   1. a tappable button with a pointer shown at it: a marker named "pointer..." or "arrw...",
//      or a bobbing sprite, within 2 units of the button;
//   2. a part whose drag handle is live and that pulses (a looping request running on it or on a
//      piece of it), taken onto the outline named after it with "a" (a part placed by nearness)
//      or else onto a trigger in view: the one armed with the part's handle or after it (a level
//      arms the target its responder accepts when it offers the part), else the one armed first
//      that has not taken this part before (TakenTargets);
//   3. a tappable button that glows: a looping request runs on it, its holder or its picture;
//   4. a part with a live handle that does not pulse;
//   5. any other tappable button that does something.
// A button dimmed to its off look (alpha below 0.75), a button bound to nothing (a shade), a
// button tagged "grownups" (the grown-ups' corner of the main menu) and a button whose tap would
// change nothing (Controller::tapChangesNothing: the lane the vehicle is in) are never hinted. Moves of
// one rank take turns: after a touch the first in the scene shows, then the next at each repeat
// (the two lane buttons, the four wires).
//
// The hand never takes touches and is no scene object: it is drawn on the overlay
// (platform/render/overlay.h), above everything, so nothing of the scene is made, moved, found
// or reordered by it. For a drag, a see-through copy of the part's pictures travels with the
// hand, so the child sees where the part goes. It runs on the game clock (a frozen game
// shows no hint), draws nothing at random, and each showing writes the trace event `hint` {from, to}: the
// part and its target, or the button twice. Input::touchHints off (--no-hint) keeps it away, for traces
// without it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/overlay.h"

namespace derrick {

inline constexpr std::string_view kGrownUpsTag = "grownups";

struct HintMove {
  enum class Kind { tap, hold, drag };
  Kind kind = Kind::tap;
  ObjectRef from{};         // the part, or the button
  ObjectRef to{};           // the part's target; the button itself for a tap or a hold
  ObjectRef part{};         // what must reach the target: the part or a piece of it (the drill's bit)
  bool byPosition = false;  // an outline: the part's position goes onto the outline's
  int rank = 0;             // 1 (best) to 5, as listed above
  friend bool operator==(const HintMove&, const HintMove&) = default;
};

// The move the scene offers now; `turn` picks among moves of the best rank, by turns.
[[nodiscard]] std::optional<HintMove> findHintMove(World& world, int turn = 0);

// Where a finger would go down for the move and where it would lift, in the scene, now; empty
// when an object of the move is gone.
struct HintPath {
  Vec3 down{};
  Vec3 up{};
};
[[nodiscard]] std::optional<HintPath> pathOf(World& world, const HintMove& move);

// The hand: a component on the scene's controller, drawing on the overlay.
class IdleHint : public Component {
 public:
  static constexpr float kFirstAfter = 4;   // seconds of an offered move without a touch
  static constexpr float kRepeatEvery = 6;  // from one showing to the next

  void update() override;

  // Seconds of one showing of a move of that kind.
  [[nodiscard]] static float showingTime(HintMove::Kind kind);
  [[nodiscard]] bool showing() const { return move_.has_value(); }
  [[nodiscard]] const std::optional<HintMove>& move() const { return move_; }
  // Where the hand's fingertip is now (while showing).
  [[nodiscard]] Vec3 fingertip() const { return tip_; }

 private:
  void begin(const HintMove& move);
  void end();
  // Puts the hand where the showing has got to; false when the move is no longer on offer.
  bool draw();

  std::optional<HintMove> move_{};
  std::vector<OverlayPicture> ghost_{};  // the part's pictures travelling with the hand, during a drag
  Vec3 tip_{};
  float phase_ = 0;                // seconds into the showing
  float untilNext_ = kFirstAfter;  // seconds of offered, untouched time before the next showing
  std::uint64_t touches_ = 0;      // Input::touchCount() as last seen
  int repeats_ = 0;                // showings since the last touch, for turns among equal moves
};

// The hand of a scene, on its controller's object. Once per scene.
void addIdleHint(Component& controller);
// The scene's hand; nullptr when it has none.
[[nodiscard]] IdleHint* idleHint(World& world);

// The targets that have taken a part in this scene: a target that took a part is not shown for
// a part of that name again (the wrench that tightens screw 1, then screw 2, in holes that are
// all still open). DragHandle tells it of each drop made from a trigger contact.
class TakenTargets : public System {
 public:
  explicit TakenTargets(World&) {}
  void taken(const SceneObject& target, const SceneObject& part);
  [[nodiscard]] bool tookBefore(const SceneObject& target, const SceneObject& part) const;
  void sceneEnding() override { taken_.clear(); }

 private:
  std::vector<std::pair<ObjectRef, std::string>> taken_;
};
// A part was dropped while held: if a trigger contact is being delivered, its other object is the
// target that took it, and where the child acted (Input::actedAt).
void rememberDrop(World& world, const SceneObject& part);

}  // namespace derrick
