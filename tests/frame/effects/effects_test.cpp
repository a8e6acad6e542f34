/*
 * Runs small decorative effects frame by frame and compares angles, scales, positions, alphas and
 * a material's offset with worked values. One group of tests starts a component and samples the
 * tween it set going; the other follows routines and movement done per frame. A shared fixture
 * holds a strict world with one object, and two further fixtures build on it: one records an
 * image's alpha after each frame, the other has sprites sharing a material and captures the log.
 * Starts are run on their own where the opening pose must be seen before a frame moves it.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/effects/arrow_effect.h"
#include "frame/effects/bg_scrollling.h"
#include "frame/effects/blink_effect.h"
#include "frame/effects/button_effect.h"
#include "frame/effects/down_arrow_effect.h"
#include "frame/effects/image_fade_in_out.h"
#include "frame/effects/image_fade_out.h"
#include "frame/effects/left_arrow_effect.h"
#include "frame/effects/loop_rotate.h"
#include "frame/effects/rotation.h"
#include "frame/effects/scale_btn_effect.h"
#include "frame/effects/scroll_script.h"
#include "platform/core/random.h"
#include "platform/render/particles.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/material.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::angleGap;
using derrick::testing::run;
using derrick::testing::signedAngle;
using derrick::testing::step;

namespace {

constexpr float kDt = 1.0f / 64;  // exact in binary, so tween times add up without drift

// The world is declared before the object because the object is created in it.
struct EffectTest : ::testing::Test {
  World w;
  SceneObject& o = w.create("arrow");
  EffectTest() { w.setStrict(true); }

  // Placed by the scene data switched off: it starts only when switched on.
  template <class T>
  T& addSwitchedOff(SceneObject& target) {
    // Switched off while it is still a loose object, so it is never enabled on the target.
    // Ownership then passes to the target, and the returned reference is good for as long as the
    // target keeps the component.
    auto c = std::make_unique<T>();
    c->setEnabled(false);
    return static_cast<T&>(target.addComponent(std::move(c)));
  }
};

// The extremes an angle reaches over a stretch of frames, signed.
struct Swing {
  // The bounds start beyond any angle, so the first sample replaces both.
  float low = 1e9f, high = -1e9f;
};
// Samples after each frame; 3 s at 1/64 s make 192 samples. The angle has to be made signed first,
// because -5 reads back as 355 and would otherwise be taken for the highest value.
Swing swingOver(World& w, SceneObject& o, double seconds) {
  Swing s;
  for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) {
    step(w, kDt);
    float z = signedAngle(o.eulerAngles().z);
    s.low = std::min(s.low, z);
    s.high = std::max(s.high, z);
  }
  return s;
}

}  // namespace

TEST(Effects, SceneFilesCanPlaceEveryEffectWithItsFields) {
  struct Entry {
    const char* name;
    std::vector<const char*> fields;
  };
  const Entry entries[] = {
      {"ButtonEffect", {}},
      {"ScaleBtnEffect", {}},
      {"ArrowEffect", {}},
      {"DownArrowEffect", {}},
      {"LeftArrowEffect", {}},
      {"BlinkEffect", {"time"}},
      {"bgScrollling", {"speed", "savedOffset"}},
      {"ScrollScript", {"speed", "direction"}},
      {"LoopRotate", {}},
      {"Rotation", {}},
      {"ImageFadeInOut", {"img"}},
      {"ImageFadeOut", {"img"}},
  };
  for (const Entry& e : entries) {
    const ComponentType* type = ComponentRegistry::byName(e.name);
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(type, nullptr) << e.name;
    // The equal count together with the lookups by name below catches both a field that is missing
    // and one that was added without being listed here.
    EXPECT_EQ(type->fields.size(), e.fields.size()) << e.name;
    for (const char* f : e.fields) EXPECT_NE(type->field(f), nullptr) << e.name << "." << f;
  }
  // The right name is not enough here: img has to be registered as a reference to a scene object,
  // which is how the fade tests fill it.
  EXPECT_EQ(ComponentRegistry::byName("ImageFadeInOut")->field("img")->kind, FieldKind::Object);
}

// ---- tween effects ------------------------------------------------------------------------------

TEST_F(EffectTest, ButtonEffectTurnsFiveDegreesAtOnceThenRocksToMinusFiveAndBack) {
  o.add<ButtonEffect>();
  w.runStarts();
  EXPECT_NEAR(o.eulerAngles().z, 5.0f, 1e-4f);
  EXPECT_TRUE(isTweening(o, TweenKind::rotate));

  run(w, 10.0 / 45, kDt);  // one swing of 10 degrees at 45 a second
  // The run rounds to 14 frames, which cover about 9.8 of the 10 degrees. The tolerance of 0.8 is
  // a little more than the 45 / 64 = 0.70 degrees turned in one frame.
  EXPECT_LT(angleGap(o.eulerAngles().z, -5.0f), 0.8f);
  // Three seconds hold more than a dozen swings, so both ends are reached many times and a drift
  // away from 5 and -5 would show.
  Swing s = swingOver(w, o, 3.0);
  EXPECT_NEAR(s.low, -5.0f, 0.8f);
  EXPECT_NEAR(s.high, 5.0f, 0.8f);
  EXPECT_TRUE(isTweening(o, TweenKind::rotate));
}

TEST_F(EffectTest, ScaleBtnEffectPulsesBetweenTheStartScaleAndOnePointOne) {
  // A depth of 0.5 differs from both ends of the pulse, so an effect that wrote all three axes
  // would be caught by the exact check on z.
  o.setLocalScale({1, 1, 0.5f});
  o.add<ScaleBtnEffect>();
  run(w, 0.5, kDt);
  EXPECT_NEAR(o.localScale().x, 1.1f, 1e-4f);
  EXPECT_NEAR(o.localScale().y, 1.1f, 1e-4f);
  EXPECT_EQ(o.localScale().z, 0.5f);
  run(w, 0.5, kDt);
  EXPECT_NEAR(o.localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(isTweening(o, TweenKind::scale));
}

TEST_F(EffectTest, ArrowEffectSqueezesOnlyTheWidthToPointNineEightAtPointOneAUnitASecond) {
  o.add<ArrowEffect>();
  // Ten frames at 0.1 a second take off 0.01 and twenty take off 0.02, the far end; twenty more
  // bring the width back. The tolerance is a fifth of the 0.001 that one frame changes, and leaves
  // room for 0.01 not being exact in binary.
  constexpr float dt = 0.01f;
  run(w, 0.1, dt);
  EXPECT_NEAR(o.localScale().x, 0.99f, 2e-4f);
  run(w, 0.1, dt);
  EXPECT_NEAR(o.localScale().x, 0.98f, 2e-4f);
  EXPECT_EQ(o.localScale().y, 1.0f);
  run(w, 0.2, dt);
  EXPECT_NEAR(o.localScale().x, 1.0f, 2e-4f);
}

TEST_F(EffectTest, ArrowMarkersEndTheirFirstSwingAtTheirOwnDepth) {
  // Down arrows bob at z 0 and left arrows at z 1, wherever the scene put them.
  SceneObject& down = w.create("down");
  down.setPosition({1, 2, 3});
  down.add<DownArrowEffect>();
  o.setPosition({1, 2, -4});
  o.add<LeftArrowEffect>();

  run(w, 0.5, kDt);
  // Half a second is one whole swing: the down arrow is 0.2 lower and the left arrow 0.2 further
  // right. Their depths arrive at 0 and 1 although they began at 3 and -4.
  EXPECT_NEAR(down.position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(down.position().y, 1.8f, 1e-4f);
  EXPECT_NEAR(down.position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(o.position().x, 1.2f, 1e-4f);
  EXPECT_NEAR(o.position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(o.position().z, 1.0f, 1e-4f);

  run(w, 0.5, kDt);  // and back
  EXPECT_NEAR(down.position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(o.position().x, 1.0f, 1e-4f);
}

TEST_F(EffectTest, LeftArrowSwitchedOnLateBobsFromWhereItStandsThen) {
  o.setPosition({1, 1, 0});
  LeftArrowEffect& arrow = addSwitchedOff<LeftArrowEffect>(o);
  run(w, 1.0, kDt);
  EXPECT_FALSE(isTweening(o, TweenKind::move));

  // Moved while the effect is off, so a start position noted too early would make the arrow bob
  // around (1, 1) instead of (4, 5).
  o.setPosition({4, 5, 6});
  arrow.setEnabled(true);
  // Switching on runs the start within the call; no frame has passed yet.
  EXPECT_TRUE(arrow.started());
  run(w, 0.5, kDt);
  EXPECT_NEAR(o.position().x, 4.2f, 1e-4f);
  EXPECT_NEAR(o.position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(o.position().z, 1.0f, 1e-4f);
}

TEST_F(EffectTest, AnEffectSwitchedOffOrRemovedLeavesItsTweenRunning) {
  o.add<ScaleBtnEffect>();
  SceneObject& other = w.create("play");
  other.add<ButtonEffect>();
  // One frame lets both effects start their tweens; switched off any earlier, they would have
  // nothing to leave running.
  step(w, kDt);

  o.get<ScaleBtnEffect>().setEnabled(false);
  other.remove<ButtonEffect>();
  run(w, 0.25, kDt);
  EXPECT_TRUE(isTweening(o, TweenKind::scale));
  EXPECT_TRUE(isTweening(other, TweenKind::rotate));
  // Being listed as a tween is not enough; the scale above 1 shows that it really moves on.
  EXPECT_GT(o.localScale().x, 1.0f);
}

TEST_F(EffectTest, LoopRotateTurnsTwiceIn16SecondsAndCrossesTheSeamWithoutAJump) {
  o.add<LoopRotate>();
  float before = o.eulerAngles().z;
  float biggestStep = 0;
  for (int i = 0; i < 40 * 64; ++i) {  // two and a half cycles
    step(w, kDt);
    float now = o.eulerAngles().z;
    // Measured on the circle, so going from 359.9 to 0.2 counts as 0.3 degrees and not as nearly a
    // full turn.
    biggestStep = std::max(biggestStep, angleGap(now, before));
    before = now;
    // i + 1 is the number of frames run, so this is the state after 16 s: 720 degrees at 45 a
    // second, two whole turns.
    if (i + 1 == 16 * 64) {
      EXPECT_LT(angleGap(now, 0.0f), 1e-2f) << "back at the start after 16 s";
    }
    if (i + 1 == 4 * 64) {
      EXPECT_LT(angleGap(now, -180.0f), 1e-2f) << "clockwise at 45 a second";
    }
  }
  // A steady turn makes 45 / 64, about 0.70 degrees a frame. A restart that skipped a few degrees
  // at the 16 s or 32 s seam would exceed this.
  EXPECT_LT(biggestStep, 45.0f * kDt + 1e-3f);
  EXPECT_TRUE(isTweening(o, TweenKind::rotate));
}

TEST_F(EffectTest, RotationTurnsClockwiseFromFiveDegreesAndStopsAtMinus14640After732Seconds) {
  o.add<Rotation>();
  w.runStarts();
  EXPECT_NEAR(o.eulerAngles().z, 5.0f, 1e-4f);

  // A quarter of a second is exact in binary, and keeps more than twelve minutes of turning down
  // to about 2900 frames.
  constexpr float dt = 0.25f;
  run(w, 10, dt);
  EXPECT_LT(angleGap(o.eulerAngles().z, 5.0f - 200.0f), 1e-2f);
  run(w, 722, dt);  // 732 s in all: still 5 degrees short of the end
  EXPECT_TRUE(isTweening(o, TweenKind::rotate));
  run(w, 0.5, dt);  // 14645 degrees at 20 a second take 732.25 s
  EXPECT_FALSE(isTweening(o, TweenKind::rotate));
  // -14640 is 40 full turns and 240 degrees more, so the angle reads back near 120; the gap on the
  // circle treats the two as equal.
  EXPECT_LT(angleGap(o.eulerAngles().z, -14640.0f), 1e-2f);
}

// ---- routines and every-frame effects -----------------------------------------------------------

TEST_F(EffectTest, BlinkEffectHidesAndShowsForRandomWaitsBetweenZeroAndOneSecond) {
  // A fixed seed makes the waits the same on every run, so the bounds on their number and spread
  // cannot fail by chance.
  w.system<Random>().seed(7);
  Sprite& sprite = o.add<Sprite>();
  BlinkEffect& blink = o.add<BlinkEffect>();
  constexpr float dt = 1.0f / 100;
  step(w, dt);
  EXPECT_EQ(sprite.color, white(0)) << "hidden at once";

  float alpha = 0;
  double since = w.clock().time;
  std::vector<double> phases;
  while (w.clock().time < 120) {
    step(w, dt);
    EXPECT_GE(blink.time, 0.0f);
    EXPECT_LE(blink.time, 1.0f);
    // A change of alpha ends a phase. Its length is measured in clock time, so it is a whole
    // number of frames and can outlast the drawn wait by up to one frame.
    if (sprite.color.a != alpha) {
      EXPECT_EQ(sprite.color, white(1 - alpha)) << "hidden and shown in turn";
      alpha = sprite.color.a;
      phases.push_back(w.clock().time - since);
      since = w.clock().time;
    }
  }
  // Waits spread evenly over 0 to 1 s average half a second, or about 240 changes in 120 s, so 150
  // leaves ample room. It is fatal because the minimum and maximum below need a filled list.
  ASSERT_GT(phases.size(), 150u);
  for (double p : phases) {
    EXPECT_GE(p, dt - 1e-6) << "a change waits at least for the next frame";
    EXPECT_LE(p, 1.0 + dt + 1e-6);
  }
  auto [shortest, longest] = std::minmax_element(phases.begin(), phases.end());
  // With the next check this shows that the waits reach close to both ends of their range and do
  // not cluster in the middle.
  EXPECT_LT(*shortest, 0.05);
  EXPECT_GT(*longest, 0.95);
}

TEST_F(EffectTest, ScrollScriptMovesThreeUnitsASecondToTheLeftAlongItsOwnAxes) {
  o.setPosition({5, 1, 2});
  o.add<ScrollScript>();
  SceneObject& turned = w.create("cloud");
  turned.setEulerAngles({0, 0, 90});
  turned.setLocalScale({4, 4, 1});  // scale does not stretch the step
  ScrollScript& s = turned.add<ScrollScript>();
  // Speed and direction multiply per axis, giving an own step of (2, 1) a second. Turned by 90
  // degrees, the 2 points up and the 1 points left, hence (-1, 2) after a second; stretched by the
  // scale it would be (-4, 8).
  s.speed = {2, 1};
  s.direction = {1, 1};

  run(w, 1.0, kDt);  // it moves in the frame it starts, too
  // All 64 frames have to count: with the first one lost the object would stop 3 / 64, about
  // 0.047, short, far beyond the tolerance.
  EXPECT_NEAR(o.position().x, 2.0f, 1e-3f);
  EXPECT_NEAR(o.position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(o.position().z, 2.0f, 1e-5f);
  // Own x is scene up, own y scene left.
  EXPECT_NEAR(turned.position().x, -1.0f, 1e-3f);
  EXPECT_NEAR(turned.position().y, 2.0f, 1e-3f);
}

namespace {

struct FadeTest : EffectTest {
  SceneObject& image = w.create("panel");
  Sprite& sprite = image.add<Sprite>();
  std::vector<float> alphas;
  // Appends to the series, so several calls, or a value pushed by the test itself, build one list
  // to compare with the expected alphas.
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
      step(w, dt);
      alphas.push_back(sprite.color.a);
    }
  }
};

}  // namespace

TEST_F(FadeTest, ImageFadeInOutFadesInByTheFrameTimeAndStopsBeforePassingOne) {
  o.add<ImageFadeInOut>().img = image.ref();
  frames(7, 0.3f);
  // 0 at once, then 0.3 a frame; 1.2 would pass 1, so 0.9 stays.
  const std::vector<float> expected{0, 0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f};
  ASSERT_EQ(alphas.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(alphas[i], expected[i], 1e-5f) << "frame " << i;
  // The routine has ended and is not merely waiting with the alpha stuck at 0.9.
  EXPECT_EQ(w.system<Timers>().liveRoutines(), 0u);
}

TEST_F(FadeTest, TheFadeAwayChoiceRunsFromOneDownToZero) {
  // Switched off so that its own start does not launch a fade-in that would write the same alpha
  // as the fade under test.
  ImageFadeInOut& fade = addSwitchedOff<ImageFadeInOut>(o);
  fade.img = image.ref();
  step(w, 0.25f);
  startRoutine(fade, fade.fade(true));
  // Starting the routine runs it up to its first wait, so the alpha is already 1 before a frame
  // has passed; the six frames then supply the other six values.
  alphas.push_back(sprite.color.a);
  frames(6, 0.25f);
  const std::vector<float> expected{1, 0.75f, 0.5f, 0.25f, 0, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(alphas[i], expected[i], 1e-6f) << "frame " << i;
}

TEST_F(FadeTest, ImageFadeOutRaisesTheAlphaLikeTheFadeInAndDoesNothingWithItsChoiceCleared) {
  ImageFadeOut& fade = o.add<ImageFadeOut>();
  fade.img = image.ref();
  frames(6, 0.25f);
  // Quarters add up exactly, so 1 is reached and written, whereas a step that would pass 1 is not.
  const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 1, 1};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(alphas[i], expected[i], 1e-6f) << "frame " << i;

  // An alpha that belongs to neither end of a fade, so any write by the routine would be noticed.
  sprite.color = white(0.4f);
  startRoutine(fade, fade.fade(false));
  frames(3, 0.25f);
  EXPECT_EQ(sprite.color, white(0.4f));
  EXPECT_EQ(w.system<Timers>().liveRoutines(), 0u);
}

TEST_F(FadeTest, AFadeWhoseImageGoesAwayEndsQuietly) {
  o.add<ImageFadeInOut>().img = image.ref();
  frames(2, 0.25f);
  // After two frames the alpha is at 0.25, so the fade is in the middle of its run when its image
  // disappears.
  image.destroy();
  step(w, 0.25f);
  step(w, 0.25f);
  EXPECT_EQ(w.system<Timers>().liveRoutines(), 0u);
}

namespace {

// Both sprites use one material by name, and the offset belongs to that material, so scrolling it
// affects the two alike. The effect is handed neither emitter and has to find them in the world by
// itself.
struct ScrollingTest : EffectTest {
  Materials& materials = w.system<Materials>();
  SceneObject& bg = w.create("bg");
  ParticleEmitter& collision = w.create("collision").add<ParticleEmitter>();
  ParticleEmitter& sparks = w.create("partical1").add<ParticleEmitter>();
  std::vector<std::string> log;
  ScrollingTest() {
    bg.add<Sprite>().material = "sky";
    w.create("bg2").add<Sprite>().material = "sky";
    // Neither part is 0, so putting the old offset back can be told from merely resetting it.
    materials.setOffset("sky", {0.25f, 0.5f});
    // The text is copied into a string of its own, since a view need not outlive the call.
    w.onLog = [this](std::string_view text) { log.emplace_back(text); };
  }
};

}  // namespace

TEST_F(ScrollingTest, StartKeepsTheOffsetAndLiftsAndPlaysTheTwoParticleEffects) {
  bg.add<bgScrollling>().speed = 0.5f;
  step(w, kDt);
  EXPECT_EQ(bg.get<bgScrollling>().savedOffset, (Vec2{0.25f, 0.5f}));
  EXPECT_EQ(collision.sortingOrder, 50);
  EXPECT_EQ(sparks.sortingOrder, 50);
  EXPECT_TRUE(collision.isPlaying());
  EXPECT_TRUE(sparks.isPlaying());
}

TEST_F(ScrollingTest, TheOffsetFollowsTheGameTimeWrappedAndIsLoggedEveryFrame) {
  bg.add<bgScrollling>().speed = 0.5f;
  int frames = 0;
  while (w.clock().time < 5) {
    step(w, kDt);
    ++frames;
    // At 3 s, for example, 3 * 0.5 = 1.5 wraps to 0.5. The y part is written as 0 although the
    // material began with 0.5.
    double expected = std::fmod(w.clock().time * 0.5, 1.0);
    Vec2 off = materials.offset("sky");
    ASSERT_NEAR(off.x, expected, 1e-5) << "at " << w.clock().time;
    ASSERT_GE(off.x, 0.0f);
    ASSERT_LT(off.x, 1.0f);
    ASSERT_EQ(off.y, 0.0f);
  }
  ASSERT_EQ(log.size(), static_cast<std::size_t>(frames));
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test.
  for (const std::string& line : log) EXPECT_EQ(line.rfind("X1 :", 0), 0u) << line;
}

TEST_F(ScrollingTest, SwitchingItOffOrEndingItsObjectPutsTheOffsetBack) {
  bgScrollling& scroll = bg.add<bgScrollling>();
  scroll.speed = 0.3f;
  run(w, 1.0, kDt);
  EXPECT_NE(materials.offset("sky"), (Vec2{0.25f, 0.5f}));
  scroll.setEnabled(false);
  // No frame is stepped between switching off and this check, so the offset has to be put back
  // within the call; the same holds for destroying the object below.
  EXPECT_EQ(materials.offset("sky"), (Vec2{0.25f, 0.5f}));

  scroll.setEnabled(true);
  run(w, 1.0, kDt);
  bg.destroy();  // as the scene ends
  EXPECT_EQ(materials.offset("sky"), (Vec2{0.25f, 0.5f}));
}
