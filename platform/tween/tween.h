#pragma once
// Tween requests: one animation of one scene object towards target values, advanced every frame
// on the game clock; and the small local mover used by the promotion banner.
//
//   moveTo(drill, {.x = 4.8f, .y = 3.2f, .time = 1.5f, .easetype = Ease::linear, .oncomplete = "moveDrill"});
//
// Index
//   Ease, LoopType ...... curves and loop modes, numbered as scene data gives them
//   TweenRequest ........ the arguments of one request
//   moveTo & co ......... issuing, stopping, pausing, querying
//   Tweens .............. the system that runs requests; the app calls advance() once a frame
//   LocalMove ........... the small mover: a local move with a done action
//
// The rules, in short:
// - A request starts when issued, or when its delay has run out; it reads its start values then.
// - When a request starts it ends every older request of its kind on the object, running or still
//   waiting, without their completions; so the newest request of a kind always wins.
// - A request identical in every argument to one of its kind already on the object (running or
//   waiting) is dropped, and that one goes on.
// - Completions are sent by name after the value has been written and after a non-looping request
//   has ended, so a completion may issue a new request of the same kind.
// - A request without a curve eases out exponentially (easeOutExpo).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace derrick {

// ---- curves and loop modes ----------------------------------------------------------------------

// clang-format off
enum class Ease {
  easeInQuad = 0, easeOutQuad, easeInOutQuad,
  easeInCubic, easeOutCubic, easeInOutCubic,
  easeInQuart, easeOutQuart, easeInOutQuart,
  easeInQuint, easeOutQuint, easeInOutQuint,
  easeInSine, easeOutSine, easeInOutSine,
  easeInExpo, easeOutExpo, easeInOutExpo,
  easeInCirc, easeOutCirc, easeInOutCirc,
  linear = 21, spring = 22,
  easeInBounce = 23, easeOutBounce, easeInOutBounce,
  easeInBack = 26, easeOutBack, easeInOutBack,
  easeInElastic = 29, easeOutElastic, easeInOutElastic,
  punch = 32,
};
// clang-format on
inline constexpr int kEaseCount = 33;

// The eased fraction at t in [0, 1]. Every curve gives 0 at 0 and 1 at 1, except punch, which
// kicks out towards the target and swings back to rest at the start (0 at both ends).
[[nodiscard]] float easeAt(Ease curve, float t);
[[nodiscard]] std::optional<Ease> easeFromNumber(int number);
[[nodiscard]] std::string_view easeName(Ease curve);

enum class LoopType { none = 0, loop = 1, pingPong = 2 };
[[nodiscard]] std::optional<LoopType> loopTypeFromNumber(int number);

enum class TweenKind { move, scale, rotate };

// ---- a request ----------------------------------------------------------------------------------

struct TweenRequest {
  // Every field has an initialiser, so designated initialisers may leave any of them out.
  std::optional<float> x{}, y{}, z{};    // single target coordinates; the others keep their start values
  std::optional<Vec3> position{};        // a whole target point (moves only)
  bool islocal = false;                  // move and rotate: relative to the parent (scale is always local)
  std::optional<float> time{}, speed{};  // give one: seconds, or units (degrees, scale units) per second
  float delay = 0;                       // seconds before the request starts
  Ease easetype = Ease::easeOutExpo;
  LoopType looptype = LoopType::none;
  std::string oncomplete{};      // method sent by name at the end (of each cycle); empty: none
  ObjectRef oncompletetarget{};  // whose components receive it; empty: the tweened object
  std::optional<int> oncompleteparams{};
};

void moveTo(SceneObject& object, const TweenRequest& request);
void scaleTo(SceneObject& object, const TweenRequest& request);
void rotateTo(SceneObject& object, const TweenRequest& request);
// These act on the object only, not on its children. Stopping ends every request, running or
// waiting, without completions and leaves the current values; resuming continues where it stood.
void stopTweens(SceneObject& object);
void pauseTweens(SceneObject& object);
void resumeTweens(SceneObject& object);
// Requests on the object, running or waiting.
[[nodiscard]] bool isTweening(const SceneObject& object, TweenKind kind);
[[nodiscard]] std::size_t tweenCount(const SceneObject& object);
// A looping request running on the object now (started, not paused): it pulses, bobs or rocks.
[[nodiscard]] bool isLooping(const SceneObject& object);

// ---- the system ---------------------------------------------------------------------------------

class Tweens : public System {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Once a frame, after the components' updates; moves everything by the clock's deltaTime.
  void advance();

  void add(SceneObject& object, TweenKind kind, const TweenRequest& request);
  void stop(const SceneObject& object);
  void pause(const SceneObject& object);
  void resume(const SceneObject& object);
  [[nodiscard]] bool isTweening(const SceneObject& object, TweenKind kind) const;
  [[nodiscard]] std::size_t count(const SceneObject& object) const;
  [[nodiscard]] std::size_t count() const;
  [[nodiscard]] bool isLooping(const SceneObject& object) const;

  void sceneEnding() override;
  void objectDestroyed(SceneObject& object) override;

 private:
  struct Entry;
  void begin(std::size_t index, SceneObject& object);
  void dropAll();

  World& world_;
  std::vector<Entry> entries_;  // in issue order; ended ones are swept after each advance
  std::string callName_;        // the completion being sent, safe from the vector moving under it
  bool advancing_ = false;
};

// ---- the small local mover ----------------------------------------------------------------------
// A local move of one object: it waits `delay` game seconds, reads its start then, moves to `to`
// over `duration` on `curve` and runs `onDone` once it has arrived and ended. A new move of the
// same object replaces its move, running or waiting, and the old one's done action never runs.

struct LocalMove {
  Vec3 to{};
  float duration = 0;
  float delay = 0;
  Ease curve = Ease::linear;
  std::function<void()> onDone{};
  // The component whose code onDone runs, if any: its removal, or its object's end, drops the move.
  const Component* owner = nullptr;
};

void moveLocal(SceneObject& object, LocalMove move);
void stopLocalMove(SceneObject& object);
[[nodiscard]] bool isMovingLocal(const SceneObject& object);

class LocalMoves : public System {
 public:
  explicit LocalMoves(World& world);
  ~LocalMoves() override;
  LocalMoves(const LocalMoves&) = delete;
  LocalMoves& operator=(const LocalMoves&) = delete;

  // Once a frame, on the same clock as the tweens.
  void advance();

  void add(SceneObject& object, LocalMove move);
  void stop(const SceneObject& object);
  [[nodiscard]] bool isMoving(const SceneObject& object) const;

  void sceneEnding() override;
  void objectDestroyed(SceneObject& object) override;
  void componentRemoved(Component& component) override;

 private:
  struct Entry;
  World& world_;
  std::vector<Entry> entries_;
  bool advancing_ = false;
};

}  // namespace derrick
