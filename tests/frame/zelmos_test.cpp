/*
 * Issues Zelmos operations on objects found by name and checks what happens to those objects as
 * the world is stepped. The fixture builds one tweened object under a transformed parent and a
 * second object that can receive completions. One table-driven test resets the object for each
 * tween operation, issues the request, then samples it during the delay, half-way, at the end and
 * a quarter of a cycle later. The other tests cover empty completion names, faulty numbers and
 * names, and operations that act at once. They rely on the strict world the fixture sets up, where
 * bad scene data throws.
 */
#include "frame/zelmos.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::angleGap;
using derrick::testing::run;
using derrick::testing::step;

namespace {

// A power of two, so steps add up without rounding and land exactly on times such as 0.5 s (32
// steps) and 2 s (128 steps).
constexpr float kDt = 1.0f / 64;

// Sits on both the gear and the listener, so the two counters show which of them a completion
// reached.
struct Finisher : Component {
  int done = 0;
  void finished() { ++done; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Finisher::finished>("finished")};
    return t;
  }
};

// The tweened "gear" sits under a moved, turned and scaled parent, so scene and local values
// differ in every coordinate and a request in the wrong space ends somewhere else.
struct ZelmosTest : ::testing::Test {
  World w;
  SceneObject& holder = w.create("helper");
  Zelmos& zelmos = holder.add<Zelmos>();
  SceneObject& base = w.create("base");
  SceneObject& gear = w.create("gear", &base);
  SceneObject& listener = w.create("s1");
  ZelmosTest() {
    w.setStrict(true);
    base.setPosition({10, 20, 0});
    base.setEulerAngles({0, 0, 30});
    base.setLocalScale({2, 2, 1});
    gear.setLocalPosition({0, 0, 0.5f});
    gear.setLocalScale({1, 1, 0.7f});
    gear.add<Finisher>();
    listener.add<Finisher>();
    step(w, kDt);
  }
};

enum class Reads { localPosition, position, scale, localAngle, angle };

// Despite the name, this gives x for moves and scales but z for rotations, matching what target
// holds for each kind.
float readX(const SceneObject& o, Reads r) {
  switch (r) {
    case Reads::localPosition:
      return o.localPosition().x;
    case Reads::position:
      return o.position().x;
    case Reads::scale:
      return o.localScale().x;
    case Reads::localAngle:
      return o.localEulerAngles().z;
    case Reads::angle:
      return o.eulerAngles().z;
  }
  // Not reached with the listed values; it gives the function a result on the path after the
  // switch.
  return 0;
}

struct Case {
  const char* what;
  // One signature for every operation: those that take a time ignore the speed, and those that
  // ignore the receiver pass null, which sends the completion to the gear.
  std::function<void(Zelmos&, SceneObject* receiver, float speed)> issue;
  Reads reads;
  float target;      // x of a move or scale, z of a rotation, in the space it reads
  float unchangedZ;  // what the other coordinate keeps: local z of moves and scales
  bool toReceiver;   // Obj given: the completion goes to "s1", else to the gear
  LoopType loop;
};

constexpr float kTime = 2, kDelay = 0.5f;
constexpr int kEaseInQuad = 0;  // a quarter of the way at half time: tells the curve from linear

}  // namespace

TEST_F(ZelmosTest, EachTweenOperationIssuesItsOwnKeys) {
  const Case cases[] = {
      {"Rotations",
       [](Zelmos& z, SceneObject* r, float) {
         // Turns to a scene angle, from the parent's 30 to -60, a reach of 90°. The speed and loop
         // forms work relative to the parent and cover 60°.
         z.Rotations("gear", -60, kTime, kDelay, kEaseInQuad, "finished", r);
       },
       Reads::angle, -60, 0, true, LoopType::none},
      {"RotationsSpeed",
       [](Zelmos& z, SceneObject*, float v) {
         z.RotationsSpeed("gear", -60, v, kDelay, kEaseInQuad, "finished", nullptr);
       },
       Reads::localAngle, -60, 0, false, LoopType::none},
      {"RotationsLoop",
       [](Zelmos& z, SceneObject* r, float v) {
         // Takes a speed, whereas MovesLoop and ScalesLoop take a time. Loop number 1 restarts
         // from the beginning; 2 goes back and forth.
         z.RotationsLoop("gear", -60, v, kDelay, kEaseInQuad, 1, "finished", r);
       },
       Reads::localAngle, -60, 0, true, LoopType::loop},
      {"Moves",
       [](Zelmos& z, SceneObject* r, float) {
         // Goes to local (1, 1), while the speed and loop forms go to scene (1, 1).
         z.Moves("gear", 1, 1, kTime, kDelay, kEaseInQuad, "finished", r);
       },
       Reads::localPosition, 1, 0.5f, true, LoopType::none},
      {"MovesSpeed",
       [](Zelmos& z, SceneObject*, float v) {
         z.MovesSpeed("gear", 1, 1, v, kDelay, kEaseInQuad, "finished", nullptr);
       },
       Reads::position, 1, 0.5f, false, LoopType::none},
      {"MovesLoop",
       [](Zelmos& z, SceneObject* r, float) {
         z.MovesLoop("gear", 1, 1, kTime, kDelay, kEaseInQuad, 2, "finished", r);
       },
       Reads::position, 1, 0.5f, true, LoopType::pingPong},
      {"Scales",
       [](Zelmos& z, SceneObject* r, float) {
         z.Scales("gear", 2, 3, kTime, kDelay, kEaseInQuad, "finished", r);
       },
       Reads::scale, 2, 0.7f, true, LoopType::none},
      {"ScalesSpeed",
       [](Zelmos& z, SceneObject*, float v) {
         z.ScalesSpeed("gear", 2, 3, v, kDelay, kEaseInQuad, "finished", nullptr);
       },
       Reads::scale, 2, 0.7f, false, LoopType::none},
      {"ScalesLoop",
       [](Zelmos& z, SceneObject* r, float) {
         z.ScalesLoop("gear", 2, 3, kTime, kDelay, kEaseInQuad, 2, "finished", r);
       },
       Reads::scale, 2, 0.7f, true, LoopType::pingPong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World& w = this->w;
    // Looping cases do not end by themselves; left running, the previous one would write over the
    // values reset here.
    stopTweens(gear);
    gear.setLocalPosition({0, 0, 0.5f});
    gear.setLocalEulerAngles({0, 0, 0});
    gear.setLocalScale({1, 1, 0.7f});
    gear.get<Finisher>().done = 0;
    listener.get<Finisher>().done = 0;
    const bool rotates = c.reads == Reads::localAngle || c.reads == Reads::angle;
    const bool moves = c.reads == Reads::localPosition || c.reads == Reads::position;

    // A speed that makes the request take kTime from the start values it reads; given as a
    // time, or measured in the wrong space, it would take another.
    float speed = 0;
    if (rotates) {
      speed = 60 / kTime;  // -60 relative to the parent from 0
    } else if (moves) {
      Vec3 p = gear.position();
      // Measured in scene space, as MovesSpeed moves: from (10, 20) to (1, 1) is about 21 units,
      // so about 10.5 a second.
      speed = std::hypot(1 - p.x, 1 - p.y) / kTime;
    } else {
      speed = std::hypot(2.0f - 1, 3.0f - 1) / kTime;
    }
    const float duration = kTime;
    const float from = readX(gear, c.reads);
    auto expectAt = [&](float fraction, const char* when) {
      float now = readX(gear, c.reads);
      float wanted = from + (c.target - from) * fraction;
      if (rotates) {
        float reach = c.target - from;
        // A start read just under 360 instead of 0 gives a reach of about -420 to the target -60;
        // one turn added brings it back to -60.
        if (reach < -180) reach += 360;
        wanted = from + reach * fraction;
        // Compared as a gap between angles, because -60 may be read back as 300.
        EXPECT_LT(angleGap(now, wanted), 0.05f) << when << ": " << now << " for " << wanted;
      } else {
        EXPECT_NEAR(now, wanted, 2e-3f) << when;
      }
    };

    c.issue(zelmos, &listener, speed);
    // Stops one step before the delay runs out; the next run adds that step back and so ends
    // exactly half-way through the tween.
    run(w, kDelay - kDt, kDt);
    expectAt(0, "still waiting out the delay");
    run(w, kDt + duration / 2, kDt);
    expectAt(0.25f, "half-way in time");
    run(w, duration / 2, kDt);
    expectAt(1, "at the end");
    if (moves) {
      EXPECT_NEAR(gear.localPosition().z, c.unchangedZ, 1e-4f);
    }
    if (c.reads == Reads::scale) {
      EXPECT_NEAR(gear.localScale().y, 3.0f, 2e-3f);
      EXPECT_EQ(gear.localScale().z, c.unchangedZ);
    }
    Finisher& told = c.toReceiver ? listener.get<Finisher>() : gear.get<Finisher>();
    Finisher& quiet = c.toReceiver ? gear.get<Finisher>() : listener.get<Finisher>();
    // Looping requests also report at the end of their first cycle, so one call is due in every
    // case.
    EXPECT_EQ(told.done, 1);
    EXPECT_EQ(quiet.done, 0);

    // Another 0.5 s, as long as the delay: a loop that waited out its delay again would still be
    // at the start of its cycle.
    run(w, duration / 4, kDt);
    switch (c.loop) {
      case LoopType::none:
        EXPECT_FALSE(tweenCount(gear));
        expectAt(1, "stopped at the end");
        break;
      case LoopType::loop:
        // The quadratic curve at a quarter of the time: 0.25 squared is 0.0625.
        expectAt(0.0625f, "a quarter into the next cycle, from the start again");
        break;
      case LoopType::pingPong:
        // The way back runs the same curve in reverse: at 0.75 of its time it gives 0.75 squared,
        // 0.5625. Easing afresh from the target would give 1 - 0.0625 = 0.9375.
        expectAt(0.5625f, "a quarter into the way back");
        break;
    }
  }
}

TEST_F(ZelmosTest, AnEmptyCompleteFuncCallsNothing) {
  std::vector<std::string> calls;
  // Records calls made by name on whichever object, so a completion sent to the wrong one would
  // show too.
  w.onCall = [&](const SceneObject& o, std::string_view m) {
    calls.push_back(o.name() + "." + std::string(m));
  };
  zelmos.Moves("gear", 1, 1, 0.25f, 0, 21, "", nullptr);
  zelmos.ScalesLoop("gear", 2, 2, 0.25f, 0, 21, 1, "", &listener);
  run(w, 1, kDt);
  EXPECT_NEAR(gear.localPosition().x, 1.0f, 1e-4f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ZelmosTest, AnUnknownCurveOrLoopNumberIsASceneDataFault) {
  EXPECT_THROW(zelmos.Rotations("gear", 10, 1, 0, 33, "", nullptr), SceneDataError);
  // Curve 21 is accepted elsewhere in these tests, so the loop number 3 is the fault here.
  EXPECT_THROW(zelmos.MovesLoop("gear", 1, 1, 1, 0, 21, 3, "", nullptr), SceneDataError);
  EXPECT_THROW(zelmos.ScalesSpeed("gear", 1, 1, 1, 0, -1, "", nullptr), SceneDataError);

  // In play the warning is given and the request still runs, so its step still comes.
  w.setStrict(false);
  // Half of the 1 s gives x 0.5, which a linear curve yields and the quadratic one, at 0.25, would
  // not.
  zelmos.Moves("gear", 1, 1, 1, 0, 99, "finished", nullptr);
  run(w, 0.5, kDt);
  EXPECT_NEAR(gear.localPosition().x, 0.5f, 1e-4f) << "on the plain curve";
  run(w, 0.5, kDt);
  EXPECT_EQ(gear.get<Finisher>().done, 1);
}

TEST_F(ZelmosTest, ImmediateOperationsChangeTheObjectAtOnce) {
  zelmos.LocalRotation("gear", 0, 0, 45);
  // The parent is turned by 30, so local 45 is scene 75, and scene 45 below is local 15.
  EXPECT_NEAR(gear.localEulerAngles().z, 45.0f, 1e-4f);
  EXPECT_NEAR(gear.eulerAngles().z, 75.0f, 1e-4f);
  zelmos.EulerAngleRotation("gear", 0, 0, 45);
  EXPECT_NEAR(gear.eulerAngles().z, 45.0f, 1e-4f);
  EXPECT_NEAR(gear.localEulerAngles().z, 15.0f, 1e-4f);

  gear.setLocalPosition({7, 8, 9});
  // Takes x and y but also sets z to 0, unlike the tweened moves, which keep it; LocalScale does
  // the same to the z scale.
  zelmos.LocalPosition("gear", 1.5f, -2);
  EXPECT_EQ(gear.localPosition(), (Vec3{1.5f, -2, 0}));
  zelmos.LocalScale("gear", 3, 4);
  EXPECT_EQ(gear.localScale(), (Vec3{3, 4, 0}));
}

TEST_F(ZelmosTest, SpriteOperationsSetPictureColourAndOrder) {
  Sprite& sprite = gear.add<Sprite>();
  sprite.collection = {"valve_off", "valve_on"};
  zelmos.ChangeSprite("gear", "valve_on");
  EXPECT_EQ(sprite.current, "valve_on");
  // The fault must leave the picture as it was, which the next check confirms.
  EXPECT_THROW(zelmos.ChangeSprite("gear", "valve_broken"), SceneDataError);
  EXPECT_EQ(sprite.current, "valve_on");

  zelmos.Clr("gear", 0.5f);
  EXPECT_EQ(sprite.color, white(0.5f));
  // Channels run from 0 to 255 and are divided by 255: 128 becomes about 0.502, and below 51
  // becomes 0.2 and 102 becomes 0.4.
  zelmos.ClrIngredients("gear", 255, 255, 255, 128);
  EXPECT_FLOAT_EQ(sprite.color.r, 1.0f);
  EXPECT_FLOAT_EQ(sprite.color.g, 1.0f);
  EXPECT_FLOAT_EQ(sprite.color.b, 1.0f);
  EXPECT_NEAR(sprite.color.a, 0.502f, 1e-3f);
  zelmos.ClrIngredients("gear", 51, 102, 0, 255);
  EXPECT_EQ(sprite.color, (Color{0.2f, 0.4f, 0, 1}));

  zelmos.SortingOrders("gear", 61);
  EXPECT_EQ(sprite.sortingOrder, 61);
}

TEST_F(ZelmosTest, AnObjectThatIsNotInTheSceneIsASceneDataFault) {
  // The curve number is a valid one, so the name is the only fault; one tweened and one immediate
  // operation are tried.
  EXPECT_THROW(zelmos.Moves("nowhere", 1, 1, 1, 0, 21, "", nullptr), SceneDataError);
  EXPECT_THROW(zelmos.Clr("nowhere", 1), SceneDataError);
}
