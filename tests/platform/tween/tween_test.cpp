/*
 * Checks move, rotate and scale requests on scene objects in a World stepped by hand. A request is
 * issued, the Tweens system advances it once a frame after the updates, and at its end it calls a
 * method by name on the components of a target object. An object runs one request of each kind at
 * a time, so much here concerns what a new request does to older ones, running or waiting. The
 * rest covers loops, pausing, and objects or scenes that vanish in the middle of an advance.
 */
#include "platform/tween/tween.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace derrick;

namespace {

// Receives completions by name and counts them; `then` lets a test act inside a completion.
struct Receiver : Component {
  int done = 0, other = 0, lastArg = -1;
  std::function<void()> then;
  void finished() {
    ++done;
    // Runs after the count has gone up, so inside the first completion done is already 1.
    if (then) then();
  }
  void finishedWith(int a) {
    ++done;
    lastArg = a;
  }
  void otherStep() { ++other; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Receiver::finished>("finished"),
                               method<&Receiver::finishedWith>("finishedWith"),
                               method<&Receiver::otherStep>("otherStep")};
    return t;
  }
};

// Has no method table of its own, so a completion has to pass it by.
struct Mute : Component {};

constexpr float kDt = 0.25f;  // exact in binary, so elapsed times add up without drift

void frame(World& w, float dt = kDt) {
  w.beginFrame(dt);
  w.runStarts();
  w.runUpdates();
  // After the updates, so a request issued in an update already moves its object in that same
  // frame.
  w.system<Tweens>().advance();
  w.endFrame();
}

void run(World& w, float seconds, float dt = kDt) {
  for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) frame(w, dt);
}

// Angles read back in [0, 360); compare them on the circle.
float angleGap(float a, float b) {
  // For 5 and 355 the difference is 350 and the gap 10. A target like 370 matches a reading of 10
  // with a gap of 0.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

}  // namespace

// ---- targets ----------------------------------------------------------------------------------

TEST(Tween, RotationTargetGoesAtMostOneTurnFromTheStart) {
  struct Case {
    float start, target, reached;
  };
  // A difference of more than 180 degrees is shifted by a single turn, however large it is. From 0
  // to 270 becomes -90, and -1080 becomes -720 rather than 0, so long spins keep their remaining
  // turns.
  const Case cases[] = {
      {0, -1080, -720},                  // two clockwise turns
      {5, -5, -5},                       // a 10 degree turn, not 350
      {350, 10, 370},                    // forward through 360
      {10, 350, -10},                    // back through 0
      {0, 180, 180},                     // exactly half a turn stays as given
      {0, 270, -90},       {365, 0, 0},  // the start is read in [0, 360): 5
      {5, -15000, -14640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.start) + " to " + std::to_string(c.target));
    World w;
    SceneObject& o = w.create("wheel");
    o.setEulerAngles({0, 0, c.start});
    rotateTo(o, {.z = c.target, .time = 1, .easetype = Ease::linear});
    float s = wrap360(c.start);
    frame(w);
    // The end alone cannot tell the two directions apart. A quarter of the way from 0 to 270 must
    // read 337.5, a quarter of -90, and not 67.5.
    EXPECT_LT(angleGap(o.eulerAngles().z, s + (c.reached - s) * 0.25f), 1e-2f);
    run(w, 0.75f);
    EXPECT_LT(angleGap(o.eulerAngles().z, c.reached), 1e-2f);
    EXPECT_EQ(tweenCount(o), 0u);
  }
}

TEST(Tween, SpeedGivesTheDurationFromTheDistanceBetweenStartAndTarget) {
  struct Case {
    const char* what;
    TweenKind kind;
    Vec3 start;
    TweenRequest request;
    float duration;
  };
  // The durations follow from the distance really covered. The move spans (3, 4, 0), length 5, at
  // speed 5: 1 s. The rotation to -1080 covers 720 degrees at 45: 16 s. The scale changes by
  // (0.75, 1, 0), length 1.25, at 0.625: 2 s.
  const Case cases[] = {
      {"a move by its 3D distance", TweenKind::move, {0, 0, 1}, {.x = 3, .y = 4, .z = 1, .speed = 5}, 1},
      {"a rotation by its degrees", TweenKind::rotate, {}, {.z = -1080, .speed = 45}, 16},
      {"a long clockwise rotation", TweenKind::rotate, {0, 0, 5}, {.z = -15000, .speed = 20}, 732.25f},
      {"a scale by its vector distance",
       TweenKind::scale,
       {1, 1, 1},
       {.x = 1.75f, .y = 2, .speed = 0.625f},
       2},
      {"a move that is already there", TweenKind::move, {2, 2, 0}, {.x = 2, .y = 2, .speed = 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    SceneObject& o = w.create("o");
    auto& r = o.add<Receiver>();
    TweenRequest req = c.request;
    req.easetype = Ease::linear;
    req.oncomplete = "finished";
    switch (c.kind) {
      case TweenKind::move:
        o.setPosition(c.start);
        moveTo(o, req);
        break;
      case TweenKind::rotate:
        o.setEulerAngles(c.start);
        rotateTo(o, req);
        break;
      case TweenKind::scale:
        o.setLocalScale(c.start);
        scaleTo(o, req);
        break;
    }
    if (c.duration > 0) {
      run(w, c.duration - kDt);
      EXPECT_EQ(r.done, 0) << "still running one frame before its end";
      frame(w);
    } else {
      // A request with no distance to cover still needs one advance before it completes.
      frame(w);
    }
    EXPECT_EQ(r.done, 1);
    EXPECT_FALSE(isTweening(o, c.kind));
  }
}

TEST(Tween, CoordinatesNotGivenKeepTheirStartValuesAndPositionSetsTheWholePoint) {
  World w;
  SceneObject& a = w.create("a");
  SceneObject& b = w.create("b");
  a.setPosition({1, 2, 3});
  b.setPosition({0, 0, 3});
  moveTo(a, {.x = 5, .time = 1, .easetype = Ease::linear});
  moveTo(b, {.position = Vec3{4, 4, 0}, .time = 1, .easetype = Ease::linear});
  run(w, 0.5f);
  // Halfway from 1 to 5 is 3, while y and z were not given and stay. The equality is exact because
  // these values have exact binary forms.
  EXPECT_EQ(a.position(), (Vec3{3, 2, 3}));
  EXPECT_EQ(b.position(), (Vec3{2, 2, 1.5f}));
  run(w, 0.5f);
  EXPECT_EQ(a.position(), (Vec3{5, 2, 3}));
  EXPECT_EQ(b.position(), (Vec3{4, 4, 0}));
}

TEST(Tween, LocalRequestsAreRelativeToTheParentAndScaleIsAlwaysLocal) {
  World w;
  SceneObject& parent = w.create("parent");
  // Offset, turn and scale of the parent are all set, so a mix-up of local and world values shows
  // in the results.
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 0, 30});
  parent.setLocalScale({2, 2, 1});
  SceneObject& localMover = w.create("lm", &parent);
  SceneObject& worldMover = w.create("wm", &parent);
  SceneObject& localTurner = w.create("lt", &parent);
  SceneObject& worldTurner = w.create("wt", &parent);
  SceneObject& scaler = w.create("s", &parent);
  moveTo(localMover, {.x = 1, .y = 0, .islocal = true, .time = 1});
  moveTo(worldMover, {.x = 1, .y = 0, .time = 1});
  rotateTo(localTurner, {.z = 10, .islocal = true, .time = 1});
  rotateTo(worldTurner, {.z = 10, .time = 1});
  // The flag has no effect on a scale: x must end at 3 locally, not at the 1.5 that a world scale
  // of 3 would need under this parent.
  scaleTo(scaler, {.x = 3, .islocal = false, .time = 1});
  run(w, 1);
  EXPECT_NEAR(localMover.localPosition().x, 1, 1e-5f);
  EXPECT_NEAR(worldMover.position().x, 1, 1e-4f);
  EXPECT_NEAR(worldMover.position().y, 0, 1e-4f);
  EXPECT_NEAR(localTurner.localEulerAngles().z, 10, 1e-3f);
  // The parent's 30 degrees plus the local 10.
  EXPECT_NEAR(localTurner.eulerAngles().z, 40, 1e-3f);
  EXPECT_NEAR(worldTurner.eulerAngles().z, 10, 1e-3f);
  EXPECT_EQ(scaler.localScale(), (Vec3{3, 1, 1}));
}

// ---- same kind, identical, replaced -----------------------------------------------------------

TEST(Tween, IdenticalReissueIsDroppedAndTheRunningRequestGoesOn) {
  World w;
  SceneObject& o = w.create("crusher");
  auto& r = o.add<Receiver>();
  TweenRequest hold{.x = 4, .time = 1, .easetype = Ease::linear, .oncomplete = "finished"};
  moveTo(o, hold);
  run(w, 0.5f);
  TweenRequest sameWithExplicitSelf = hold;
  sameWithExplicitSelf.oncompletetarget = o.ref();  // the default target, written out
  // Issued from x = 2. Had it replaced the running request, the next frame would show 2.5, a
  // quarter of the way from 2 to 4, instead of 3.
  moveTo(o, hold);
  moveTo(o, sameWithExplicitSelf);
  EXPECT_EQ(tweenCount(o), 1u);
  frame(w);
  EXPECT_FLOAT_EQ(o.position().x, 3) << "the running request went on from where it was";
  frame(w);
  EXPECT_FLOAT_EQ(o.position().x, 4);
  EXPECT_EQ(r.done, 1);

  // The same holds for a request still waiting out its delay.
  TweenRequest later{.y = 1, .time = 1, .delay = 1};
  moveTo(o, later);
  frame(w);
  // Issued with 0.75 s of the delay left. A restarted delay would still be running after the 0.75
  // s below.
  moveTo(o, later);
  EXPECT_EQ(tweenCount(o), 1u);
  run(w, 0.75f);
  EXPECT_TRUE(isTweening(o, TweenKind::move)) << "the first one's delay is over and it runs";
  EXPECT_FLOAT_EQ(o.position().y, 0);
}

TEST(Tween, NewRequestReplacesTheStartedOneWithoutItsCompletion) {
  World w;
  SceneObject& o = w.create("drill");
  auto& r = o.add<Receiver>();
  moveTo(o, {.x = 4, .time = 1, .easetype = Ease::linear, .oncomplete = "otherStep"});
  scaleTo(o, {.x = 2, .time = 1, .easetype = Ease::linear});  // another kind runs beside it
  run(w, 0.5f);
  moveTo(o, {.x = 0, .time = 1, .easetype = Ease::linear, .oncomplete = "finished"});
  // One move and one scale: the new move took the place of the old one at once.
  EXPECT_EQ(tweenCount(o), 2u);
  run(w, 1);
  EXPECT_FLOAT_EQ(o.position().x, 0);
  EXPECT_FLOAT_EQ(o.localScale().x, 2);
  EXPECT_EQ(r.other, 0) << "the replaced request ends without its completion";
  EXPECT_EQ(r.done, 1);
}

// ---- delays -----------------------------------------------------------------------------------

TEST(Tween, DelayedRequestTakesItsStartValuesWhenItStarts) {
  World w;
  SceneObject& o = w.create("cloud");
  moveTo(o, {.x = 10, .time = 1, .delay = 0.5f, .easetype = Ease::linear});
  frame(w);
  EXPECT_FLOAT_EQ(o.position().x, 0) << "waiting: nothing moves";
  // Moved by hand during the delay. The start must be read when the delay ends, so halfway is (4 +
  // 10) / 2 = 7, and y keeps the 1 set here.
  o.setPosition({4, 1, 0});
  run(w, 0.25f + 0.5f);
  EXPECT_FLOAT_EQ(o.position().x, 7) << "halfway from where it stood when the delay ran out";
  EXPECT_FLOAT_EQ(o.position().y, 1);
}

TEST(Tween, DelayedRequestLeavesTheRunningOneAloneUntilItStarts) {
  World w;
  SceneObject& o = w.create("o");
  auto& r = o.add<Receiver>();
  moveTo(o, {.x = 10, .time = 1, .easetype = Ease::linear, .oncomplete = "otherStep"});
  moveTo(o, {.x = -10, .time = 1, .delay = 0.5f, .easetype = Ease::linear, .oncomplete = "finished"});
  frame(w);
  EXPECT_FLOAT_EQ(o.position().x, 2.5f);
  run(w, 0.25f);
  // At 0.5 s the first request has reached x = 5. The delayed one takes over from there and needs
  // its full second from that point.
  EXPECT_FLOAT_EQ(o.position().x, 5) << "the delayed one has just started and has not moved yet";
  run(w, 1);
  EXPECT_FLOAT_EQ(o.position().x, -10);
  // The first request was cut off at half its time, so its completion must not be called.
  EXPECT_EQ(r.other, 0);
  EXPECT_EQ(r.done, 1);
}

TEST(Tween, StartingRequestEndsAnOlderOneThatIsStillWaiting) {
  // The drill sinks after 0.5 s, but its hole may be done first: the return must win.
  World w;
  SceneObject& drill = w.create("drill");
  auto& r = drill.add<Receiver>();
  moveTo(drill, {.y = -3, .time = 3, .delay = 0.5f, .easetype = Ease::linear});
  frame(w);
  moveTo(
      drill,
      {.x = -8.71f, .y = 1.56f, .time = 0.7f, .easetype = Ease::easeInOutElastic, .oncomplete = "finished"});
  // The newer request has no delay, so it starts at once and takes the older waiting one with it.
  EXPECT_EQ(tweenCount(drill), 1u);
  run(w, 4);
  EXPECT_EQ(r.done, 1);
  EXPECT_NEAR(drill.position().y, 1.56f, 1e-5f) << "the sinking never started";
}

TEST(Tween, OlderWaitingRequestRunsBeforeANewerOneThatWaitsLonger) {
  World w;
  SceneObject& o = w.create("o");
  auto& r = o.add<Receiver>();
  moveTo(o, {.x = 1, .time = 0.5f, .delay = 0.25f, .easetype = Ease::linear, .oncomplete = "otherStep"});
  moveTo(o, {.x = 2, .time = 0.5f, .delay = 1, .easetype = Ease::linear, .oncomplete = "finished"});
  // 0.25 s of delay and 0.5 s of moving bring the older request to its end. The newer one begins
  // at 1 s and is done at 1.5 s. A starting request ends older ones of its kind but leaves newer
  // ones waiting.
  run(w, 0.75f);
  EXPECT_FLOAT_EQ(o.position().x, 1);
  EXPECT_EQ(r.other, 1);
  run(w, 0.75f);
  EXPECT_FLOAT_EQ(o.position().x, 2);
  EXPECT_EQ(r.done, 1);
}

// ---- loops ------------------------------------------------------------------------------------

TEST(Tween, LoopJumpsBackAndPingPongRunsBackEachCycleCallingItsCompletion) {
  struct Case {
    LoopType loop;
    float at;
    float x;
    int completions;
  };
  // At the end of a cycle the end value shows for that frame: a loop stands at 1 at 1.0 s and
  // jumps back within the next step, to 0.25 at 1.25 s. For ping-pong the way back is a cycle too,
  // so 2 s make two completions.
  const Case cases[] = {
      {LoopType::loop, 0.75f, 0.75f, 0},     {LoopType::loop, 1.0f, 1.0f, 1},
      {LoopType::loop, 1.25f, 0.25f, 1},     {LoopType::loop, 2.5f, 0.5f, 2},
      {LoopType::pingPong, 1.25f, 0.75f, 1}, {LoopType::pingPong, 2.0f, 0.0f, 2},
      {LoopType::pingPong, 2.25f, 0.25f, 2}, {LoopType::pingPong, 10.0f, 0.0f, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.loop == LoopType::loop ? "loop at " : "ping-pong at ") + std::to_string(c.at));
    World w;
    SceneObject& o = w.create("o");
    auto& r = o.add<Receiver>();
    moveTo(o, {.x = 1, .time = 1, .easetype = Ease::linear, .looptype = c.loop, .oncomplete = "finished"});
    run(w, c.at);
    EXPECT_FLOAT_EQ(o.position().x, c.x);
    EXPECT_EQ(r.done, c.completions);
    EXPECT_TRUE(isTweening(o, TweenKind::move)) << "a looping request never ends by itself";
  }
}

TEST(Tween, LoopingRotationKeepsTurningWithoutAJumpAtTheSeam) {
  World w;
  SceneObject& o = w.create("loopRotate");
  // One cycle covers 720 degrees at 45 a second, 16 s, so the seams lie at 16 and 32 s. As these
  // are whole turns, jumping back to the start leaves the angle unchanged.
  rotateTo(o, {.z = -1080, .speed = 45, .easetype = Ease::linear, .looptype = LoopType::loop});
  float before = o.eulerAngles().z;
  for (int i = 0; i < 4 * 40; ++i) {  // 40 s: over two seams
    frame(w);
    float now = o.eulerAngles().z;
    // Each frame must turn the object by 11.25 degrees backwards, at the seams as well.
    EXPECT_LT(angleGap(now, before - 45 * kDt), 1e-2f) << "frame " << i;
    before = now;
  }
}

// ---- stop, pause, resume ----------------------------------------------------------------------

TEST(Tween, PauseAndResumeContinueFromWhereTheyStood) {
  World w;
  SceneObject& o = w.create("driller");
  auto& r = o.add<Receiver>();
  moveTo(o, {.x = 1, .time = 1, .easetype = Ease::linear, .oncomplete = "finished"});
  scaleTo(o, {.x = 3, .time = 1, .delay = 0.5f, .easetype = Ease::linear});
  run(w, 0.5f);
  pauseTweens(o);
  // Long enough to finish both requests if the pause did not hold them.
  run(w, 2);
  EXPECT_FLOAT_EQ(o.position().x, 0.5f);
  EXPECT_FLOAT_EQ(o.localScale().x, 1) << "the delay does not run out while paused";
  EXPECT_EQ(tweenCount(o), 2u);
  resumeTweens(o);
  frame(w);
  EXPECT_FLOAT_EQ(o.position().x, 0.75f);
  // The scale goes from 1 to 3, so one frame after its delay of 0.5 s it is a quarter of the way,
  // at 1.5.
  EXPECT_FLOAT_EQ(o.localScale().x, 1.5f);
  run(w, 0.25f);
  EXPECT_EQ(r.done, 1);
}

TEST(Tween, StopEndsRunningAndWaitingRequestsAndKeepsTheCurrentValues) {
  World w;
  SceneObject& o = w.create("hole");
  SceneObject& child = w.create("child", &o);
  auto& r = o.add<Receiver>();
  moveTo(o, {.x = 1, .time = 1, .easetype = Ease::linear, .oncomplete = "finished"});
  rotateTo(o, {.z = 90, .time = 1, .delay = 2, .oncomplete = "finished"});
  // Runs on a child of the stopped object and has to finish on its own.
  scaleTo(child, {.x = 2, .time = 1, .easetype = Ease::linear});
  run(w, 0.5f);
  stopTweens(o);
  EXPECT_EQ(tweenCount(o), 0u);
  run(w, 3);
  EXPECT_FLOAT_EQ(o.position().x, 0.5f);
  EXPECT_FLOAT_EQ(o.eulerAngles().z, 0);
  EXPECT_EQ(r.done, 0);
  EXPECT_FLOAT_EQ(child.localScale().x, 2) << "stopping acts on the object only, not its children";
}

TEST(Tween, RateZeroFreezesRunningAndWaitingRequests) {
  World w;
  SceneObject& o = w.create("o");
  moveTo(o, {.x = 1, .time = 1, .easetype = Ease::linear});
  scaleTo(o, {.x = 2, .time = 1, .delay = 0.25f, .easetype = Ease::linear});
  frame(w);
  w.clock().rate = 0;
  // At rate zero the frames still run but add no time, neither to the move nor to the scale.
  run(w, 5);
  EXPECT_FLOAT_EQ(o.position().x, 0.25f);
  EXPECT_FLOAT_EQ(o.localScale().x, 1);
  w.clock().rate = 1;
  frame(w);
  EXPECT_FLOAT_EQ(o.position().x, 0.5f);
  EXPECT_FLOAT_EQ(o.localScale().x, 1.25f) << "its delay ran out in the first frame";
}

// ---- completions ------------------------------------------------------------------------------

TEST(Tween, CompletionReachesEveryComponentOfItsTargetThatHasTheMethod) {
  World w;
  SceneObject& o = w.create("part");
  SceneObject& controller = w.create("s3");
  auto& a = controller.add<Receiver>();
  // Stands between the two receivers, so a completion that gave up at the first component without
  // the method would miss b.
  controller.add<Mute>();
  auto& b = controller.add<Receiver>();
  auto& own = o.add<Receiver>();
  scaleTo(o, {.x = 2,
              .time = 0.5f,
              .oncomplete = "finishedWith",
              .oncompletetarget = controller.ref(),
              .oncompleteparams = 7});
  // A name that no component has is passed over without a fault; this World has not been made
  // strict.
  moveTo(o, {.x = 1, .time = 0.5f, .oncomplete = "nobodyHasThis"});
  rotateTo(o, {.z = 10, .time = 0.5f, .oncomplete = ""});
  run(w, 0.5f);
  EXPECT_EQ(a.done, 1);
  EXPECT_EQ(b.done, 1);
  EXPECT_EQ(a.lastArg, 7);
  EXPECT_EQ(b.lastArg, 7);
  EXPECT_EQ(own.done, 0) << "with a target the tweened object hears nothing";
}

TEST(Tween, CompletionSeesTheFinalValueAndMayIssueANewRequestOfTheSameKind) {
  World w;
  SceneObject& o = w.create("drill");
  auto& r = o.add<Receiver>();
  float seen = -1;
  r.then = [&] {
    seen = o.position().x;
    // The new move is issued while the old one is completing. The test on done keeps the second
    // completion from starting a third move.
    if (r.done == 1) moveTo(o, {.x = 0, .time = 0.5f, .easetype = Ease::linear, .oncomplete = "finished"});
  };
  moveTo(o, {.x = 2, .time = 0.5f, .easetype = Ease::linear, .oncomplete = "finished"});
  run(w, 0.5f);
  EXPECT_FLOAT_EQ(seen, 2);
  EXPECT_TRUE(isTweening(o, TweenKind::move));
  run(w, 0.5f);
  EXPECT_EQ(r.done, 2);
  EXPECT_FLOAT_EQ(o.position().x, 0);
}

TEST(Tween, LoopCompletionThatIssuesARequestOfTheSameKindEndsTheLoop) {
  World w;
  SceneObject& o = w.create("o");
  auto& r = o.add<Receiver>();
  // This request names no completion, so it is issued once and the chain ends with it. The loop
  // must not start another cycle after it.
  r.then = [&] { moveTo(o, {.x = -1, .time = 0.5f, .easetype = Ease::linear}); };
  moveTo(
      o,
      {.x = 1, .time = 0.5f, .easetype = Ease::linear, .looptype = LoopType::loop, .oncomplete = "finished"});
  run(w, 3);
  EXPECT_EQ(r.done, 1);
  EXPECT_FLOAT_EQ(o.position().x, -1);
  EXPECT_EQ(tweenCount(o), 0u);
}

// ---- the hole that grows ----------------------------------------------------------------------

namespace {
// The hole section of the first land level: re-issue a scale request every frame until y >= 1.
struct HoleGrower : Component {
  SceneObject* hole = nullptr;
  // doneFrame stays -1 until the hole is full, so that the frame is noted and the requests are
  // stopped just once.
  int doneFrame = -1, frames = 0;
  void update() override {
    ++frames;
    float y = hole->localScale().y;
    if (y < 1) {
      // The target moves along with y, so each request differs from the last and replaces it
      // instead of being dropped as identical. Each one covers 1 unit in 2 s from the current size
      // and lives for one frame, which adds dt / 2.
      scaleTo(*hole, {.y = y + 1, .time = 2, .easetype = Ease::linear});
    } else if (doneFrame < 0) {
      doneFrame = frames;
      stopTweens(*hole);
    }
  }
};
}  // namespace

TEST(Tween, HoleGrowsSteadilyWhenItsScaleRequestIsReissuedEveryFrame) {
  World w;
  SceneObject& hole = w.create("hole1");
  hole.setLocalScale({1, 0.1f, 1});
  auto& grower = w.create("s1").add<HoleGrower>();
  grower.hole = &hole;
  const float dt = 1.0f / 60;
  frame(w, dt);  // the grower starts
  float y0 = hole.localScale().y;
  run(w, 1, dt);
  EXPECT_NEAR(hole.localScale().y, y0 + 0.5f, 1e-3f) << "half a unit per second: 1 unit over 2 s";
  run(w, 1, dt);
  EXPECT_GE(hole.localScale().y, 1);
  // The size is tested in update(), before the tweens advance, so the last request may carry it
  // past 1 by one frame's growth, here 1/120.
  EXPECT_LT(hole.localScale().y, 1 + dt / 2 + 1e-4f) << "one frame's growth past 1 at most";
  EXPECT_GT(grower.doneFrame, 0);
  EXPECT_FLOAT_EQ(hole.localScale().x, 1);
}

// ---- lifetime ---------------------------------------------------------------------------------

TEST(Tween, DestroyedObjectLosesItsRequestsAndIsNeverTouchedAgain) {
  World w;
  SceneObject& keeper = w.create("keeper");
  auto& k = keeper.add<Receiver>();
  SceneObject& gone = w.create("gone");
  SceneObject& goneChild = w.create("goneChild", &gone);
  moveTo(gone, {.x = 1, .time = 1, .oncomplete = "finished", .oncompletetarget = keeper.ref()});
  scaleTo(goneChild, {.x = 2, .time = 1, .delay = 0.5f});
  frame(w);
  gone.destroy();
  // Checked before any further frame, so the requests must end with destroy() itself and not when
  // the memory is freed.
  EXPECT_EQ(w.system<Tweens>().count(), 0u) << "the object's and its children's requests end at once";
  run(w, 3);  // the objects are freed at the first frame's end; nothing may reach them
  EXPECT_EQ(k.done, 0);
}

TEST(Tween, ObjectDestroyedByACompletionInTheMiddleOfAnAdvanceIsSkipped) {
  World w;
  int selfCalls = 0;
  SceneObject& self = w.create("self");
  self.add<Receiver>().then = [&] {
    ++selfCalls;
    self.destroy();
  };
  // A loop would go on after its completion, so the advance must notice that the object was
  // destroyed inside the call.
  moveTo(self, {.x = 1, .time = 0.25f, .looptype = LoopType::loop, .oncomplete = "finished"});
  rotateTo(self, {.z = 10, .time = 2});  // comes later in the same advance
  SceneObject& keeper = w.create("keeper");
  SceneObject& victim = w.create("victim");
  auto& k = keeper.add<Receiver>();
  // Destroys another object whose request is still to come in the running advance.
  k.then = [&] { victim.destroy(); };
  scaleTo(keeper, {.x = 2, .time = 0.25f, .oncomplete = "finished"});
  moveTo(victim, {.x = 5, .time = 1});  // its turn comes after the keeper's completion
  run(w, 3);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(k.done, 1);
  EXPECT_EQ(w.system<Tweens>().count(), 0u);
}

TEST(Tween, CompletionWhoseTargetIsGoneCallsNothing) {
  World w;
  SceneObject& o = w.create("o");
  SceneObject& target = w.create("target");
  target.add<Receiver>();
  // The reference does not keep the target alive, so it has to be looked up again when the move
  // completes. The move itself still reaches its end.
  moveTo(o, {.x = 1, .time = 0.5f, .oncomplete = "finished", .oncompletetarget = target.ref()});
  target.destroy();
  run(w, 1);  // the target's memory is freed at the first frame's end; nothing may reach it
  EXPECT_FLOAT_EQ(o.position().x, 1);
  EXPECT_EQ(tweenCount(o), 0u);
}

TEST(Tween, SceneEndDropsEveryRequestOfKeptObjectsToo) {
  World w;
  SceneObject& music = w.create("BgSound");
  // The object outlives the scene change, so its request cannot end by the object being destroyed;
  // the scene's end has to drop it.
  music.keepAlive();
  SceneObject& o = w.create("o");
  // The request is carried out at the end of the frame, so after one frame(w) the new scene is in
  // place.
  o.add<Receiver>().then = [&] { w.requestScene(3); };
  moveTo(music, {.x = 1, .time = 10});
  moveTo(o, {.x = 1, .time = 0.25f, .oncomplete = "finished"});
  scaleTo(w.create("waiting"), {.x = 2, .time = 1, .delay = 5});
  frame(w);
  EXPECT_EQ(w.sceneIndex(), 3);
  EXPECT_EQ(w.system<Tweens>().count(), 0u);
  float x = music.position().x;
  run(w, 1);
  EXPECT_FLOAT_EQ(music.position().x, x);
}

TEST(Tween, SceneEndingHeardInsideACompletionLeavesTheAdvanceSafe) {
  World w;
  SceneObject& o = w.create("o");
  // Empties the system while it is in the middle of advancing, so the loop may not rely on any
  // request still being there after a completion.
  o.add<Receiver>().then = [&] { w.system<Tweens>().sceneEnding(); };
  moveTo(o, {.x = 1, .time = 0.25f, .oncomplete = "finished"});
  moveTo(w.create("later"), {.x = 1, .time = 1});
  frame(w);
  EXPECT_EQ(w.system<Tweens>().count(), 0u);
}

TEST(Tween, MissingObjectsStandInTakesNoRequests) {
  World w;
  SceneObject& missing = w.find("nothingHere");
  moveTo(missing, {.x = 1, .time = 1});
  rotateTo(missing, {.z = 1, .time = 1});
  EXPECT_EQ(w.system<Tweens>().count(), 0u);
  run(w, 1);
  EXPECT_EQ(missing.position(), (Vec3{}));
}

TEST(Tween, ALoopingRequestCountsAsLoopingOnlyWhileItRuns) {
  World w;
  SceneObject& drill = w.create("drill");
  SceneObject& truck = w.create("truck");
  // With the delay of 0.5 s it is still waiting after the first frame and running after the next
  // two.
  scaleTo(drill, {.x = 1.1f, .time = 0.5f, .delay = 0.5f, .looptype = LoopType::pingPong});
  moveTo(truck, {.x = 4, .time = 2});
  frame(w);
  EXPECT_FALSE(isLooping(drill)) << "waiting for its delay";
  run(w, 0.5f);
  EXPECT_TRUE(isLooping(drill));
  EXPECT_FALSE(isLooping(truck)) << "a request that ends is no loop";
  pauseTweens(drill);
  // Being paused counts the same as not running, although the request is kept and loops again
  // after resumeTweens().
  EXPECT_FALSE(isLooping(drill)) << "paused under a finger, it does not pulse";
  resumeTweens(drill);
  EXPECT_TRUE(isLooping(drill));
  stopTweens(drill);
  EXPECT_FALSE(isLooping(drill));
}
