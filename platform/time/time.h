#pragma once
// Timed calls and routines on the game clock.
//
//   invoke(*this, "stopFilling", 5);            // calls stopFilling by name in 5 game seconds
//
//   Routine s1::showFreq() {                    // a routine: its waits are game seconds
//     co_await wait(0.1f); show("1");
//     co_await wait(0.2f); hide("1"); show("2");
//   }
//   startRoutine(*this, showFreq());            // runs at once up to its first wait
//   startRoutine(*this, &s1::showFreq);         // the same; how a routine starts itself again
//   stopAllRoutines(*this);
//
//   Routine s11::CamZoomOut() {                 // a routine may wait for another one: it runs at
//     co_await zoomOut(world(), camZoomOut, z);  // once, and its waits are the caller's
//     log("scene end");
//   }
//
// A wait or a timed call is over on the first frame at which its time has passed, never in the
// frame it was made, so each lasts at least one frame (wait(0) is the next frame). While the
// clock's rate is 0 nothing fires and nothing resumes. Everything of a component ends when the
// component is removed, its object destroyed or the scene ends.

#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/world.h"

namespace derrick {

// ---- Routine: the return type of a routine --------------------------------------------------

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // A routine that was never started is freed here without running.
  ~Routine();

  // co_await routine(): the awaited routine runs at once inside its caller, which goes on when it
  // has ended. It belongs to the caller's owner: stopping the owner's routines ends both.
  struct Awaiter;
  Awaiter operator co_await() && noexcept;

 private:
  friend class Timers;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

struct Routine::promise_type {
  World* world = nullptr;  // set when started
  // The wait and the flags below are kept by the started routine (the root) for every routine
  // it awaits, since only the innermost one waits at a time.
  double due = 0.0;              // game time at which the current wait is over
  std::uint64_t waitFrame = 0;   // the frame the current wait was made in
  bool running = false;          // its code is on the stack right now
  bool stopped = false;          // stopped while running: freed once it suspends
  std::exception_ptr error;      // thrown inside it; rethrown to whoever resumed or awaited it
  promise_type* root = nullptr;  // the started routine that awaits this one; null: itself
  Handle parent{};               // the routine awaiting this one
  Handle leaf{};                 // (root only) the innermost awaited routine; null: itself

  [[nodiscard]] promise_type& rootPromise() { return root ? *root : *this; }

  // Hands control back to the routine awaiting this one; the started one stays at its end.
  struct FinalAwaiter {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    co::coroutine_handle<> await_suspend(Handle ended) const noexcept;
    void await_resume() const noexcept {}
  };

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  // Suspended until started, so the owner is known before any of its code runs.
  co::suspend_always initial_suspend() noexcept { return {}; }
  // Kept until its runner (or its caller) frees it, which must happen outside its own frame.
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }
};

struct Routine::Awaiter {
  Handle inner;  // still owned by the Routine being awaited, which outlives this
  [[nodiscard]] bool await_ready() const noexcept { return !inner; }
  Handle await_suspend(Handle caller) const noexcept;
  void await_resume() const;
};

inline Routine::Awaiter Routine::operator co_await() && noexcept { return Awaiter{handle_}; }

// ---- awaitables -----------------------------------------------------------------------------

struct Wait {
  float seconds = 0.0f;
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}
};

// co_await wait(s): resumes on the first frame at which s game seconds have passed.
[[nodiscard]] inline Wait wait(float seconds) { return Wait{seconds}; }
// co_await nextFrame(): resumes in the next frame that the clock is not frozen.
[[nodiscard]] inline Wait nextFrame() { return Wait{0.0f}; }

// ---- Timers: the system that runs them ------------------------------------------------------

class Timers : public System {
 public:
  explicit Timers(World& world);
  ~Timers() override;
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // The frame step: fires the timed calls that are due (by due time, then in the order they were
  // made), then resumes the routines whose wait is over (in the order they were started).
  void advance();

  // Calls `method` by name on `target` after `seconds` of game time. The method must be in the
  // component's method table (otherwise a scene-data fault, and nothing is scheduled).
  void invoke(Component& target, std::string_view method, float seconds);
  void cancelInvokes(Component& target);

  // Runs the routine at once up to its first wait; from then on it belongs to `owner`.
  void startRoutine(Component& owner, Routine routine);
  // Every routine of `owner` ends; its timed calls stay pending. One that is running right now
  // (the caller itself) goes on to its next wait or its end and is freed there, never resumed.
  void stopAllRoutines(Component& owner);

  [[nodiscard]] std::size_t pendingCalls() const;
  [[nodiscard]] std::size_t liveRoutines() const;

  void sceneEnding() override;
  void objectDestroyed(SceneObject& object) override;
  void componentRemoved(Component& component) override;

 private:
  struct TimedCall {
    Component* target = nullptr;  // null once dropped
    std::string_view method;      // points into the target's method table, which is static
    double due = 0.0;
    std::uint64_t madeFrame = 0;
    std::uint64_t order = 0;
  };
  struct RoutineEntry {
    Routine::Handle handle;  // null once ended
    Component* owner = nullptr;
  };

  template <class Drop>
  void dropWhere(Drop drop);
  template <class Drop>
  void dropRoutinesWhere(Drop drop);
  void fireDueCalls();
  void resumeDueRoutines();
  void run(std::size_t index);
  [[nodiscard]] bool isOver(double due, std::uint64_t madeFrame) const;

  World& world_;
  std::vector<TimedCall> calls_;
  std::vector<TimedCall> firing_;  // this frame's due calls; reused
  std::vector<RoutineEntry> routines_;
  std::uint64_t nextOrder_ = 0;
  bool advancing_ = false;
};

// The same, for component code: they reach the owner's world's Timers.
void invoke(Component& target, std::string_view method, float seconds);
void cancelInvokes(Component& target);
void startRoutine(Component& owner, Routine routine);
void stopAllRoutines(Component& owner);

// A fresh run of one of the owner's routines, named by its member: how a routine starts itself
// again (a call of itself by name in its own body reads to clang as endless recursion, which it
// is not: the call only makes the new routine, which runs from startRoutine).
template <class C>
void startRoutine(C& owner, Routine (C::*routine)()) {
  startRoutine(owner, (owner.*routine)());
}

}  // namespace derrick
