#include "platform/time/time.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

namespace derrick {

namespace {
// Float waits and summed frame times round differently: a wait of exactly three frames must not
// take a fourth. A microsecond is far below any frame.
constexpr double kSlack = 1e-6;
}  // namespace

// ---- Routine --------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle routine) const noexcept {
  Routine::promise_type& p = routine.promise();
  assert(p.world && "wait: run routines through startRoutine() or co_await, never by hand");
  Routine::promise_type& root = p.rootPromise();
  root.due = p.world->clock().time + static_cast<double>(seconds);
  root.waitFrame = p.world->clock().frame;
}

// ---- a routine awaited by another -----------------------------------------------------------

Routine::Handle Routine::Awaiter::await_suspend(Handle caller) const noexcept {
  promise_type& c = caller.promise();
  promise_type& in = inner.promise();
  assert(c.world && !in.world && "co_await: a routine can be awaited once, and not once started");
  in.world = c.world;
  in.parent = caller;
  in.root = &c.rootPromise();
  in.root->leaf = inner;
  return inner;  // runs now, up to its first wait or its end
}

void Routine::Awaiter::await_resume() const {
  if (inner && inner.promise().error) std::rethrow_exception(inner.promise().error);
}

co::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle ended) const noexcept {
  promise_type& p = ended.promise();
  if (!p.parent) return co::noop_coroutine();
  p.root->leaf = p.parent == Handle::from_promise(*p.root) ? Handle{} : p.parent;
  return p.parent;
}

// ---- Timers ---------------------------------------------------------------------------------

Timers::Timers(World& world) : world_(world) {}

Timers::~Timers() {
  for (RoutineEntry& e : routines_)
    if (e.handle) e.handle.destroy();
}

bool Timers::isOver(double due, std::uint64_t madeFrame) const {
  const Clock& clock = world_.clock();
  return clock.frame > madeFrame && clock.time + kSlack >= due;
}

void Timers::advance() {
  assert(!advancing_ &&
         "Timers::advance: call it once per frame from the app, not from a timed call or routine");
  if (world_.clock().rate == 0.0f) return;
  advancing_ = true;
  // A fault thrown by game code (strict mode) leaves through here; the timers stay usable.
  struct Reset {
    Timers& t;
    ~Reset() {
      t.firing_.clear();
      t.advancing_ = false;
    }
  } reset{*this};
  fireDueCalls();
  resumeDueRoutines();
}

// ---- timed calls ----------------------------------------------------------------------------

void Timers::invoke(Component& target, std::string_view method, float seconds) {
  if (target.removed() || target.object().destroyed()) return;
  const Method* m = target.methods().find(method);
  if (!m) {
    const std::string m(method);
    world_.dataFault(world_.sceneName() + ": the timed call '" + m + "' on '" + target.object().name() +
                     "' finds no such method on its component: add '" + m +
                     "' to its methods(), or mend the name");
    return;
  }
  const Clock& clock = world_.clock();
  calls_.push_back({&target, m->name, clock.time + static_cast<double>(seconds), clock.frame, nextOrder_++});
}

void Timers::cancelInvokes(Component& target) {
  std::erase_if(calls_, [&](const TimedCall& c) { return c.target == &target; });
  for (TimedCall& c : firing_)
    if (c.target == &target) c.target = nullptr;
}

void Timers::fireDueCalls() {
  for (const TimedCall& c : calls_)
    if (isOver(c.due, c.madeFrame)) firing_.push_back(c);
  if (firing_.empty()) return;
  std::erase_if(calls_, [this](const TimedCall& c) { return isOver(c.due, c.madeFrame); });
  std::sort(firing_.begin(), firing_.end(), [](const TimedCall& a, const TimedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // By index and by copy: a call may drop later ones (their target goes null) or make new ones
  // (they go to calls_ and wait for a later frame).
  for (std::size_t i = 0; i < firing_.size(); ++i) {
    TimedCall c = firing_[i];
    if (c.target) world_.call(*c.target, c.method);
  }
  firing_.clear();
}

// ---- routines -------------------------------------------------------------------------------

void Timers::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = std::exchange(routine.handle_, {});
  if (!h) return;
  if (owner.removed() || owner.object().destroyed()) {
    h.destroy();
    return;
  }
  h.promise().world = &world_;
  routines_.push_back({h, &owner});
  run(routines_.size() - 1);
}

void Timers::stopAllRoutines(Component& owner) {
  dropRoutinesWhere([&](Component* c) { return c == &owner; });
}

void Timers::resumeDueRoutines() {
  // Nothing runs here, so ended entries can go; during the walk entries only ever go null.
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
  // Routines started during the walk wait for a later frame anyway.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    Routine::Handle h = routines_[i].handle;
    if (!h) continue;
    const Routine::promise_type& p = h.promise();
    if (isOver(p.due, p.waitFrame)) run(i);
  }
}

// Runs routines_[index] up to its next wait; frees it if it ended or was stopped meanwhile.
void Timers::run(std::size_t index) {
  Routine::Handle h = routines_[index].handle;
  Routine::promise_type& p = h.promise();
  p.running = true;
  (p.leaf ? p.leaf : h).resume();
  p.running = false;
  if (!h.done() && !p.stopped) return;
  // routines_ may have grown, but entries never move while routines run.
  if (routines_[index].handle == h) routines_[index] = {};
  std::exception_ptr error = std::move(p.error);
  h.destroy();
  if (error) std::rethrow_exception(error);
}

std::size_t Timers::pendingCalls() const { return calls_.size(); }

std::size_t Timers::liveRoutines() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                [](const RoutineEntry& e) { return bool(e.handle); }));
}

// ---- endings --------------------------------------------------------------------------------

template <class Drop>
void Timers::dropWhere(Drop drop) {
  // calls_ is never walked while calls fire (firing_ is), so it can shrink here.
  std::erase_if(calls_, [&](const TimedCall& c) { return drop(c.target); });
  for (TimedCall& c : firing_)
    if (c.target && drop(c.target)) c.target = nullptr;
  dropRoutinesWhere(drop);
}

template <class Drop>
void Timers::dropRoutinesWhere(Drop drop) {
  for (RoutineEntry& e : routines_) {
    if (!e.handle || !drop(e.owner)) continue;
    // A running routine's frame is on the stack: its runner frees it once it suspends.
    if (e.handle.promise().running) e.handle.promise().stopped = true;
    else e.handle.destroy();
    e = {};
  }
}

void Timers::sceneEnding() {
  dropWhere([](Component*) { return true; });
}

void Timers::objectDestroyed(SceneObject& object) {
  dropWhere([&](Component* c) { return &c->object() == &object; });
}

void Timers::componentRemoved(Component& component) {
  dropWhere([&](Component* c) { return c == &component; });
}

// ---- helpers for component code -------------------------------------------------------------

void invoke(Component& target, std::string_view method, float seconds) {
  target.world().system<Timers>().invoke(target, method, seconds);
}

void cancelInvokes(Component& target) { target.world().system<Timers>().cancelInvokes(target); }

void startRoutine(Component& owner, Routine routine) {
  owner.world().system<Timers>().startRoutine(owner, std::move(routine));
}

void stopAllRoutines(Component& owner) { owner.world().system<Timers>().stopAllRoutines(owner); }

}  // namespace derrick
