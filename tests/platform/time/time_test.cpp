/*
 * Drives a World frame by frame and checks when routines and timed calls run, in what order, and
 * how they end. Tests build a Stage, which owns the World and a journal; its Probes write lines
 * stamped with the frame number, and a test compares what take() hands back with the exact lines
 * expected. The results depend on the step order in Stage::frame: clock, starts, updates, timers,
 * then the frame's end, where destroyed owners are freed and requested scenes load. Frame numbers
 * start at 0 and go on counting across scene loads.
 */
#include "platform/time/time.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace derrick;

// The sanitizer runtime lets us watch every allocation without replacing operator new for the
// whole test binary. Weak, so a build without sanitizers links and skips the check.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*))
    __attribute__((weak));

namespace {

constexpr float kFrame = 1.0f / 60;

// Writes "label:what@frame" into a journal shared by every probe of a test.
struct Probe : Component {
  // Set by Stage::probe. note() uses it unchecked, so a Probe made any other way needs it set
  // before its first line.
  std::vector<std::string>* journal = nullptr;
  std::string label;
  int made = 0;
  std::function<void()> onPing;

  void note(const std::string& what) {
    journal->push_back(label + ":" + what + "@" + std::to_string(world().clock().frame));
  }
  void ping() {
    // The line is written before the hook runs, so whatever the hook causes comes after the ping
    // in the journal.
    note("ping");
    if (onPing) onPing();
  }
  void pong() { note("pong"); }
  void fault() { world().find("nowhere"); }
  // invoke() looks names up here, so a name left out counts as a method the component lacks. The
  // table is a local static: it is built on the first call and shared by every Probe.
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Probe::ping>("ping"), method<&Probe::pong>("pong"),
                               method<&Probe::fault>("fault")};
    return t;
  }

  Routine waitOnce(float seconds) {
    note("start");
    co_await wait(seconds);
    note("resumed");
  }
  // Runs until it is stopped or its owner goes, so a started ticker counts in liveRoutines() until
  // then. The name is taken by value because the coroutine keeps its own copy, while the caller's
  // argument is long gone at the first resume.
  Routine ticker(float seconds, std::string name) {
    for (;;) {
      co_await wait(seconds);
      note(name);
    }
  }
  // Each instance makes one car, starts another instance, waits, starts one more and ends.
  Routine car() {
    co_await wait(1.0f);
    ++made;
    startRoutine(*this, &Probe::car);
    co_await wait(1.0f);
    startRoutine(*this, &Probe::car);
  }
};

struct Stage {
  World w;
  std::vector<std::string> journal;

  // Strict mode turns faults in scene data into exceptions that the tests can expect.
  Stage() { w.setStrict(true); }
  // The label names the object as well as the journal lines, so tryFind(label) leads back to the
  // probe. Each probe keeps the journal's address, so a Stage has to stay in place while its
  // probes live.
  Probe& probe(const std::string& label, SceneObject* parent = nullptr) {
    auto& p = w.create(label, parent).add<Probe>();
    p.journal = &journal;
    p.label = label;
    return p;
  }
  Timers& timers() { return w.system<Timers>(); }
  // The timers advance after the updates, so a call made before or during a frame's updates can
  // already fire in that frame if it is due.
  void frame(float dt = kFrame) {
    w.beginFrame(dt);
    w.runStarts();
    w.runUpdates();
    // A fault in game code leaves through here, and endFrame() is then skipped for that frame. The
    // tests that expect a throw simply run the next frame.
    timers().advance();
    w.endFrame();
  }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) frame(dt);
  }
  // Empties the journal as it returns it, so each check sees just the lines written since the last
  // one.
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

// ---- waits ----------------------------------------------------------------------------------

TEST(Routine, RunsAtOnceUpToItsFirstWaitAndNotAgainInThatFrame) {
  Stage s;
  Probe& p = s.probe("p");
  s.frames(2);
  startRoutine(p, p.waitOnce(0.0f));
  EXPECT_EQ(s.take(), Lines{"p:start@2"});
  // Advancing again without a new beginFrame() leaves the clock where it is, so even a wait of
  // zero must not resume.
  s.timers().advance();  // the rest of frame 2
  EXPECT_EQ(s.take(), Lines{});
  s.frame();
  EXPECT_EQ(s.take(), Lines{"p:resumed@3"});
  EXPECT_EQ(s.timers().liveRoutines(), 0u);
}

TEST(Routine, WaitResumesOnTheFirstFrameAtWhichItsTimeHasPassed) {
  struct Case {
    float dt, seconds;
    int frames;
  };
  // Frames are rounded up: at 0.02 s a frame, a wait of 0.05 s is not over at 0.04 and resumes at
  // 0.06, the third frame. Whole multiples such as 0.3 s at 0.1 must take exactly 3, so float
  // error in the summed time may not cost an extra frame.
  const Case cases[] = {
      {kFrame, 0.0f, 1},
      {kFrame, kFrame / 2, 1},
      {kFrame, kFrame, 1},
      {kFrame, 3 * kFrame, 3},
      {kFrame, 3 * kFrame + 0.001f, 4},
      {kFrame, 0.1f, 6},
      {0.1f, 0.3f, 3},
      {0.1f, 0.25f, 3},
      {0.02f, 0.05f, 3},
      {0.25f, 1.0f, 4},
      {0.5f, 0.01f, 1},
      {1.0f / 30, 1.0f, 30},
  };
  for (const Case& c : cases) {
    Stage s;
    Probe& p = s.probe("p");
    // Starting at frame 3 instead of 0 shows that the wait counts from the start of the routine,
    // not from time zero.
    s.frames(3, c.dt);
    startRoutine(p, p.waitOnce(c.seconds));
    s.frames(c.frames + 2, c.dt);
    EXPECT_EQ(s.take(), (Lines{"p:start@3", "p:resumed@" + std::to_string(3 + c.frames)}))
        << "dt " << c.dt << ", wait " << c.seconds;
  }
}

TEST(Routine, RoutinesOfOneComponentRunSideBySide) {
  Stage s;
  Probe& p = s.probe("p");
  startRoutine(p, p.ticker(0.1f, "a"));
  startRoutine(p, p.ticker(0.25f, "b"));
  s.frames(5, 0.1f);
  // Each wait counts from the frame that resumed the routine. b wakes at 0.3 s, so its next turn
  // is due at 0.55, in frame 6; counted from 0.25 it would have shown up in frame 5. Routines due
  // in the same frame run in the order they were started.
  EXPECT_EQ(s.take(), (Lines{"p:a@1", "p:a@2", "p:a@3", "p:b@3", "p:a@4", "p:a@5"}));
  EXPECT_EQ(s.timers().liveRoutines(), 2u);
}

TEST(Routine, StopAllFromOutsideEndsEveryRoutineOfThatComponentOnly) {
  Stage s;
  Probe& p = s.probe("p");
  Probe& q = s.probe("q");
  startRoutine(p, p.ticker(0.0f, "a"));
  startRoutine(p, p.ticker(0.0f, "b"));
  startRoutine(q, q.ticker(0.0f, "c"));
  s.frame();
  stopAllRoutines(p);
  s.frame();
  EXPECT_EQ(s.take(), (Lines{"p:a@1", "p:b@1", "q:c@1", "q:c@2"}));
  EXPECT_EQ(s.timers().liveRoutines(), 1u);
}

TEST(Routine, StopAllFromInsideLetsTheCallerReachItsNextWaitOrEndAndNeverResumesIt) {
  for (bool thenWait : {true, false}) {
    Stage s;
    Probe& p = s.probe("p");
    Probe& q = s.probe("q");
    // The probe comes in as a parameter because parameters are stored with the coroutine. A
    // capture would live in the lambda object, which the coroutine does not keep alive.
    auto stopper = [](Probe& self, bool thenWait) -> Routine {
      co_await wait(0.0f);
      stopAllRoutines(self);
      self.note("goes on");
      startRoutine(self, self.waitOnce(0.0f));  // started after the stop: it lives
      if (thenWait) {
        co_await wait(0.0f);
        self.note("never");
      }
    };
    startRoutine(p, p.ticker(0.0f, "sibling"));
    startRoutine(p, stopper(p, thenWait));
    startRoutine(q, q.ticker(0.0f, "other"));
    s.frames(3);
    // In frame 2 "other" comes before "resumed", because waitOnce was started during frame 1,
    // after q's ticker, and so stands behind it in line.
    EXPECT_EQ(s.take(), (Lines{"p:sibling@1", "p:goes on@1", "p:start@1", "q:other@1", "q:other@2",
                               "p:resumed@2", "q:other@3"}))
        << (thenWait ? "stopper waits after stopping" : "stopper ends after stopping");
    EXPECT_EQ(s.timers().liveRoutines(), 1u);
  }
}

TEST(Routine, StopAllLeavesTheComponentsTimedCallsPending) {
  // The pump level's zoom-in stops every routine of its controller while the filling's timed
  // call may still be on its way; that call must come.
  Stage s;
  Probe& p = s.probe("p");
  startRoutine(p, p.ticker(0.0f, "tick"));
  invoke(p, "ping", 0.05f);
  invoke(p, "pong", 0.0f);
  s.frame();
  stopAllRoutines(p);
  s.frames(4);
  // Timed calls fire before routines in the same advance, hence pong before tick in frame 1. The
  // ping of 0.05 s is due after 3 frames of 1/60 and comes although the routines were stopped
  // after frame 1.
  EXPECT_EQ(s.take(), (Lines{"p:pong@1", "p:tick@1", "p:ping@3"}));
  EXPECT_EQ(s.timers().pendingCalls(), 0u);

  // Stopped from a timed call, a later call due in the same frame still fires.
  p.onPing = [&] { stopAllRoutines(p); };
  startRoutine(p, p.ticker(0.0f, "tick"));
  invoke(p, "ping", 0.0f);
  invoke(p, "pong", 0.0f);
  s.frames(2);
  // The ticker was due in frame 6 as well, but the ping fires ahead of the routines and stops it
  // before its turn.
  EXPECT_EQ(s.take(), (Lines{"p:ping@6", "p:pong@6"}));
  EXPECT_EQ(s.timers().liveRoutines(), 0u);
}

// ---- a routine awaiting another --------------------------------------------------------------

namespace {

Routine inner(Probe& self, float seconds) {
  self.note("inner start");
  co_await wait(seconds);
  self.note("inner end");
}

Routine outer(Probe& self, float seconds) {
  self.note("outer start");
  co_await inner(self, seconds);
  self.note("outer after");
  co_await wait(0.0f);
  self.note("outer end");
}

}  // namespace

TEST(Routine, AnAwaitedRoutineRunsAtOnceAndItsCallerGoesOnInTheFrameItEnds) {
  Stage s;
  Probe& p = s.probe("p");
  startRoutine(p, outer(p, 0.1f));
  EXPECT_EQ(s.take(), (Lines{"p:outer start@0", "p:inner start@0"}));
  EXPECT_EQ(s.timers().liveRoutines(), 1u) << "the awaited one belongs to its caller";
  s.frames(7);
  // The wait of 0.1 s takes 6 frames. The outer routine goes on within frame 6, and its own wait
  // of zero then ends in frame 7.
  EXPECT_EQ(s.take(), (Lines{"p:inner end@6", "p:outer after@6", "p:outer end@7"}));
  EXPECT_EQ(s.timers().liveRoutines(), 0u);

  // Two deep, and one that never waits: the caller goes straight on.
  auto deep = [](Probe& self) -> Routine {
    co_await outer(self, 0.0f);
    co_await [](Probe& me) -> Routine {
      me.note("no wait");
      co_return;
    }(self);
    self.note("deep end");
  };
  startRoutine(p, deep(p));
  s.frames(3);
  // Started at frame 7, the two waits of zero end in frames 8 and 9. The routine without a wait
  // adds no frame, so three lines share frame 9.
  EXPECT_EQ(s.take(), (Lines{"p:outer start@7", "p:inner start@7", "p:inner end@8", "p:outer after@8",
                             "p:outer end@9", "p:no wait@9", "p:deep end@9"}));
}

TEST(Routine, StoppingTheOwnerEndsTheCallerAndTheRoutineItAwaits) {
  for (bool fromInside : {false, true}) {
    Stage s;
    Probe& p = s.probe("p");
    auto stopping = [](Probe& self) -> Routine {
      co_await wait(0.0f);
      stopAllRoutines(self);
      self.note("inner goes on");
      co_await wait(0.0f);
      self.note("never");
    };
    auto caller = [](Probe& self, Routine awaited) -> Routine {
      // Awaiting takes over the routine passed in. From here on it ends together with its caller
      // and is not counted on its own.
      co_await std::move(awaited);
      self.note("never after");
    };
    // The routine to await is made here but has not been started by itself; its first step runs
    // when the caller awaits it.
    startRoutine(p, caller(p, fromInside ? stopping(p) : p.ticker(0.0f, "tick")));
    s.frame();
    if (!fromInside) stopAllRoutines(p);
    s.frames(3);
    EXPECT_EQ(s.take(), fromInside ? Lines{"p:inner goes on@1"} : Lines{"p:tick@1"});
    EXPECT_EQ(s.timers().liveRoutines(), 0u);
  }
}

TEST(Routine, AFaultInAnAwaitedRoutineReachesItsCallerAndTheTimersGoOn) {
  Stage s;
  Probe& p = s.probe("p");
  auto faulty = [](Probe& self) -> Routine {
    co_await wait(0.0f);
    self.world().find("nowhere");
  };
  auto caller = [](Probe& self, Routine awaited) -> Routine {
    co_await std::move(awaited);
    self.note("never");
  };
  startRoutine(p, caller(p, faulty(p)));
  startRoutine(p, p.ticker(0.0f, "tick"));
  // The fault leaves advance() before the ticker, which was started later, gets its turn. Its
  // first line is therefore from frame 2.
  EXPECT_THROW(s.frame(), SceneDataError);
  s.frame();
  EXPECT_EQ(s.take(), Lines{"p:tick@2"});
  EXPECT_EQ(s.timers().liveRoutines(), 1u);
}

// ---- endings --------------------------------------------------------------------------------

TEST(Routine, EndsWithItsComponentRemovedOrItsObjectDestroyed) {
  Stage s;
  Probe& removed = s.probe("removed");
  SceneObject& parent = s.w.create("parent");
  Probe& child = s.probe("child", &parent);
  Probe& stays = s.probe("stays");
  for (Probe* p : {&removed, &child, &stays}) startRoutine(*p, p->ticker(0.0f, "tick"));
  s.frame();
  removed.object().remove(removed);
  parent.destroy();
  s.frames(2);
  EXPECT_EQ(s.take(),
            (Lines{"removed:tick@1", "child:tick@1", "stays:tick@1", "stays:tick@2", "stays:tick@3"}));

  // Starting one on a removed component runs nothing: it would outlive its owner.
  Probe& late = s.probe("late");
  late.object().remove(late);
  // The removed component's memory is still there, as removal frees it at the end of the frame, so
  // the call itself is valid here.
  startRoutine(late, late.waitOnce(0.0f));
  EXPECT_EQ(s.take(), Lines{});
  EXPECT_EQ(s.timers().liveRoutines(), 1u);
}

TEST(Routine, ThatDestroysOrRemovesItsOwnOwnerFinishesItsStepAndIsFreed) {
  auto destroyer = [](Probe& self) -> Routine {
    co_await wait(0.0f);
    self.object().destroy();
    // note() still works after the destroy because the component stays in memory until the end of
    // the frame.
    self.note("after destroy");
    co_await wait(0.0f);
    self.note("never");
  };
  auto remover = [](Probe& self) -> Routine {
    co_await wait(0.0f);
    self.object().remove(self);
    self.note("after remove");
    co_await wait(0.0f);
    self.note("never");
  };
  Stage s;
  Probe& a = s.probe("a");
  Probe& b = s.probe("b");
  startRoutine(a, destroyer(a));
  startRoutine(b, remover(b));
  s.frames(3);  // the owners are freed at the end of frame 1; the frames must be gone by then
  EXPECT_EQ(s.take(), (Lines{"a:after destroy@1", "b:after remove@1"}));
  EXPECT_EQ(s.timers().liveRoutines(), 0u);
}

TEST(Timers, SceneEndDropsRoutinesAndTimedCallsAndTheNewSceneRunsItsOwn) {
  Stage s;
  s.w.setSceneBuilder([&](World&, int index) {
    Probe& p = s.probe("scene" + std::to_string(index));
    startRoutine(p, p.ticker(0.0f, "tick"));
  });
  s.w.loadSceneNow(0);
  // loadSceneNow() called between frames builds the scene before it returns, so its probe can be
  // looked up right away.
  Probe& old = *s.w.tryFind("scene0")->tryGet<Probe>();
  invoke(old, "ping", 0.0f);
  s.frame();
  EXPECT_EQ(s.take(), (Lines{"scene0:ping@1", "scene0:tick@1"}));

  // This call would be due three frames later, but the load on the next line must drop it: no
  // further ping of scene0 may appear.
  invoke(old, "ping", 0.05f);
  s.w.loadSceneNow(1);
  s.frames(5);
  EXPECT_EQ(s.take(),
            (Lines{"scene1:tick@2", "scene1:tick@3", "scene1:tick@4", "scene1:tick@5", "scene1:tick@6"}));
  EXPECT_EQ(s.timers().pendingCalls(), 0u);

  // A load requested by a routine happens at the frame's end, and so does one asked for at once
  // from inside a timed call (the rest of that frame still belongs to the old scene); one done at
  // once from a routine must leave the timers sound too.
  Probe& cur = *s.w.tryFind("scene1")->tryGet<Probe>();
  cur.onPing = [&] { s.w.loadSceneNow(2); };
  invoke(cur, "ping", 0.0f);
  invoke(cur, "pong", 0.0f);
  s.frames(2);
  auto loader = [](Probe& self) -> Routine {
    self.world().loadSceneNow(3);
    co_await wait(0.0f);
  };
  Probe& two = *s.w.tryFind("scene2")->tryGet<Probe>();
  // The loader runs inside startRoutine(), outside advance(), so scene 3 replaces its own scene in
  // the middle of its step. It must still reach its wait without harm.
  startRoutine(two, loader(two));
  auto requester = [](Probe& self) -> Routine {
    co_await wait(0.0f);
    self.world().requestScene(4);
    co_await wait(0.0f);
    self.note("never");
  };
  Probe& three = *s.w.tryFind("scene3")->tryGet<Probe>();
  startRoutine(three, requester(three));
  s.frames(2);
  // In frame 7 the ping asks for scene 2, yet pong and tick of scene 1 still follow; scene 2 first
  // ticks in frame 8. Scene 3 is loaded between frames and ticks in frame 9, and the scene
  // requested there ticks in frame 10.
  EXPECT_EQ(s.take(), (Lines{"scene1:ping@7", "scene1:pong@7", "scene1:tick@7", "scene2:tick@8",
                             "scene3:tick@9", "scene4:tick@10"}));
  EXPECT_EQ(s.timers().liveRoutines(), 1u);
}

// ---- timed calls ----------------------------------------------------------------------------

TEST(TimedCall, FiresOnceOnTheFirstFrameItIsDue) {
  struct Case {
    float dt, seconds;
    int frames;
  };
  for (const Case& c : {Case{kFrame, 0.0f, 1}, Case{kFrame, 0.1f, 6}, Case{0.1f, 0.3f, 3},
                        Case{0.02f, 0.05f, 3}, Case{0.25f, 5.0f, 20}}) {
    Stage s;
    Probe& p = s.probe("p");
    s.frames(2, c.dt);
    invoke(p, "ping", c.seconds);
    // The three extra frames would show a call that fires twice.
    s.frames(c.frames + 3, c.dt);
    EXPECT_EQ(s.take(), Lines{"p:ping@" + std::to_string(2 + c.frames)})
        << "dt " << c.dt << ", after " << c.seconds;
    EXPECT_EQ(s.timers().pendingCalls(), 0u);
  }
}

TEST(TimedCall, CallsDueInOneFrameFireByDueTimeThenInTheOrderMade) {
  Stage s;
  Probe& a = s.probe("a");
  Probe& b = s.probe("b");
  Probe& c = s.probe("c");
  invoke(a, "ping", 0.05f);
  invoke(a, "pong", 0.03f);
  invoke(b, "pong", 0.03f);
  invoke(c, "ping", 0.04f);
  invoke(c, "pong", 0.06f);
  // b's ping fires first of b's and cancels c's calls, one of which is due in this same frame.
  b.onPing = [&] { cancelInvokes(c); };
  invoke(b, "ping", 0.01f);
  // A call made by a call waits for a later frame, even with no delay.
  a.onPing = [&] { invoke(a, "pong", 0.0f); };
  s.frames(2, 0.1f);
  // All calls made up front are due by 0.1 s, so frame 1 sorts them: b's ping at 0.01, the two
  // pongs at 0.03 in the order made, a's ping at 0.05. c's calls at 0.04 and 0.06 were cancelled
  // by the first.
  EXPECT_EQ(s.take(), (Lines{"b:ping@1", "a:pong@1", "b:pong@1", "a:ping@1", "a:pong@2"}));
}

TEST(TimedCall, IsDroppedWithItsComponentOrItsObject) {
  Stage s;
  Probe& removed = s.probe("removed");
  SceneObject& parent = s.w.create("parent");
  Probe& child = s.probe("child", &parent);
  Probe& stays = s.probe("stays");
  for (Probe* p : {&removed, &child, &stays}) invoke(*p, "ping", 0.05f);
  s.frame();
  removed.object().remove(removed);
  parent.destroy();
  s.frames(5);
  EXPECT_EQ(s.take(), Lines{"stays:ping@3"});
}

TEST(TimedCall, OfAMethodTheComponentLacksIsASceneDataFault) {
  Stage s;
  Probe& p = s.probe("p");
  EXPECT_THROW(invoke(p, "shwnext", 1.0f), SceneDataError);
  s.w.setStrict(false);
  // Without strict mode the same mistake is passed over, and nothing is left pending for it.
  invoke(p, "shwnext", 0.0f);
  EXPECT_EQ(s.timers().pendingCalls(), 0u);
}

// ---- faults, rate and growth ----------------------------------------------------------------

TEST(Timers, FaultThrownByGameCodeLeavesAdvanceAndTheRestGoesOn) {
  auto faulty = [](Probe& self, bool atOnce) -> Routine {
    if (!atOnce) co_await wait(0.0f);
    self.world().find("nowhere");
    self.note("never");
  };
  Stage s;
  Probe& p = s.probe("p");
  // With atOnce set the routine fails before its first wait, so the fault comes out of
  // startRoutine() itself.
  EXPECT_THROW(startRoutine(p, faulty(p, true)), SceneDataError);
  startRoutine(p, faulty(p, false));
  startRoutine(p, p.ticker(0.0f, "tick"));
  EXPECT_THROW(s.frame(), SceneDataError);  // the fault ends that frame's step
  s.frame();
  EXPECT_EQ(s.timers().liveRoutines(), 1u);
  invoke(p, "fault", 0.0f);
  EXPECT_THROW(s.frame(), SceneDataError);
  s.frame();
  // Ticks are missing from frames 1 and 3, because in each the fault came before the ticker's
  // turn: an older routine in frame 1, a timed call in frame 3.
  EXPECT_EQ(s.take(), (Lines{"p:tick@2", "p:tick@4"}));
  EXPECT_EQ(s.timers().pendingCalls(), 0u);
}

TEST(Timers, RateZeroFreezesCallsAndRoutinesEvenAWaitOfZero) {
  Stage s;
  Probe& p = s.probe("p");
  s.w.clock().rate = 0.0f;
  startRoutine(p, p.waitOnce(0.0f));
  startRoutine(p, p.ticker(0.05f, "slow"));
  invoke(p, "ping", 0.0f);
  s.frames(10);
  // Frame numbers still rise at rate zero, but the clock's time does not, and a wait of zero needs
  // a frame in which time moves.
  EXPECT_EQ(s.take(), Lines{"p:start@0"});
  s.w.clock().rate = 1.0f;
  s.frames(3);
  // The ten frozen frames add nothing to the 0.05 s wait; it takes frames 11, 12 and 13.
  EXPECT_EQ(s.take(), (Lines{"p:ping@11", "p:resumed@11", "p:slow@13"}));
}

TEST(Routine, RoutinesThatStartMoreOfThemselvesGrowLikeTheTraffic) {
  Stage s;
  Probe& p = s.probe("s6");
  startRoutine(p, p.car());
  // Instances started at second t: 1, 1, 2, 3, 5, 8, ...; each lives two seconds.
  const int made[] = {1, 2, 4, 7, 12, 20};
  // Those alive are the ones started in this second and the one before, for example 3 + 2 = 5 at
  // second 3.
  const std::size_t live[] = {2, 3, 5, 8, 13, 21};
  for (int second = 1; second <= 6; ++second) {
    // Four frames of 0.25 s make exactly one second. The first three must change nothing; the
    // fourth lands on the second.
    s.frames(3, 0.25f);
    EXPECT_EQ(p.made, second == 1 ? 0 : made[second - 2]) << "just before second " << second;
    s.frame(0.25f);
    EXPECT_EQ(p.made, made[second - 1]) << "at second " << second;
    EXPECT_EQ(s.timers().liveRoutines(), live[second - 1]) << "at second " << second;
  }
  stopAllRoutines(p);
  s.frames(20, 0.25f);
  EXPECT_EQ(p.made, 20);
  EXPECT_EQ(s.timers().liveRoutines(), 0u);
}

namespace {
std::atomic<long> allocations{0};
// Runs inside the allocator, on whichever thread allocates, so it must not allocate itself. A
// relaxed count is enough because no other data depends on it.
void countMalloc(const volatile void*, std::size_t) { allocations.fetch_add(1, std::memory_order_relaxed); }
void ignoreFree(const volatile void*) {}
}  // namespace

TEST(Timers, SteadyFramesOfWaitingRoutinesAndTimedCallsAllocateNothing) {
  // The weak function's address is null when no sanitizer runtime is linked in.
  if (!__sanitizer_install_malloc_and_free_hooks)
    GTEST_SKIP() << "counting allocations needs the sanitizer build (cmake --preset dev)";
  // A local static, so running the test again in the same process does not install the hooks a
  // second time.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(countMalloc, ignoreFree) != 0;
  ASSERT_TRUE(installed);

  struct Busy : Component {
    int ticks = 0;
    // Makes itself due again each time it fires, which keeps one short call pending per component.
    void again() { invoke(*this, "again", 0.05f); }
    const MethodTable& methods() const override {
      static const MethodTable t{method<&Busy::again>("again")};
      return t;
    }
    Routine loop(float seconds) {
      for (;;) {
        co_await wait(seconds);
        ++ticks;
      }
    }
  };
  Stage s;
  std::vector<Busy*> busy;
  for (float seconds : {0.0f, 0.0f, 0.1f, 0.35f, 1.0f}) {
    Busy& b = s.w.create("busy").add<Busy>();
    startRoutine(b, b.loop(seconds));
    invoke(b, "again", 0.05f);
    invoke(b, "again", 100.0f);  // one far ahead stays pending throughout
    busy.push_back(&b);
  }
  // Half a second of warm-up, so that storage which grows during the first frames is not counted.
  s.frames(30);
  const long beforeStart = allocations.load();
  Busy& extra = s.w.create("extra").add<Busy>();
  startRoutine(extra, extra.loop(0.0f));
  ASSERT_GT(allocations.load(), beforeStart) << "the counter must see a routine's frame being made";
  stopAllRoutines(extra);
  const long before = allocations.load();
  s.frames(300);
  // Read before the checks below, which may allocate themselves.
  const long during = allocations.load() - before;
  EXPECT_EQ(during, 0) << "allocations in 300 steady frames";
  // A wait of zero resumes once a frame: 30 warm-up frames and 300 counted ones.
  EXPECT_EQ(busy[0]->ticks, 330);
  EXPECT_EQ(s.timers().liveRoutines(), 5u);
  // Five components with two calls each: the one that renews itself and the one at 100 s, which
  // 5.5 s of frames never reach.
  EXPECT_EQ(s.timers().pendingCalls(), 10u);
}
