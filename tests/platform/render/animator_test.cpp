/*
 * Plays each animator clip on a small world's clock and checks the object's transform or the
 * sprite's current picture after a known number of frames. Clips advance in the world's update
 * pass, so a change made between frames stands for another mover that acts after the components.
 * Switching a clip off is tested as closely as playing it, because some clips put the object back
 * and others leave it as it is. The last test takes clips from scene text, where some faults show
 * on loading and others only when the clip starts.
 */
#include "platform/render/animator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/ui/sprite.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;

// One pass stands for a whole game frame. The clock moves first so that updates see the new time,
// and starts run before updates so that a component is started before its first step.
void frames(World& w, int count, float dt = kDt) {
  for (int i = 0; i < count; ++i) {
    w.beginFrame(dt);
    w.runStarts();
    w.runUpdates();
    w.endFrame();
  }
}

// Sets the fields after adding the component, so call it before running the frames that should
// play the clip.
Animator& animator(SceneObject& o, AnimatorClip clip, float speed = 0, float amount = 0) {
  auto& a = o.add<Animator>();
  a.clip = clip;
  a.speed = speed;
  a.amount = amount;
  return a;
}

float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

}  // namespace

TEST(Animator, SpinTurnsBySpeedOnTheGameClock) {
  World w;
  SceneObject& crusher = w.create("crusher");
  crusher.setLocalEulerAngles({0, 0, 10});
  animator(crusher, AnimatorClip::Spin, 90);
  frames(w, 60);
  EXPECT_NEAR(crusher.localEulerAngles().z, 100, 0.01f) << "90° a second for one second";
  w.clock().rate = 0;
  frames(w, 30);
  EXPECT_NEAR(crusher.localEulerAngles().z, 100, 0.01f) << "a frozen clock stops it";
  w.clock().rate = 1;
  animator(w.create("wheel"), AnimatorClip::Spin, -720);
  // A quarter of a second: 90 · 0.25 adds 22.5 to the crusher's 100, and the wheel turns by -720 ·
  // 0.25 = -180, the same heading as 180.
  frames(w, 15);
  EXPECT_NEAR(crusher.localEulerAngles().z, 122.5f, 0.01f);
  EXPECT_NEAR(w.find("wheel").localEulerAngles().z, 180, 0.01f) << "negative speeds turn clockwise";
}

// Shake and bob move the position, pulse changes the scale. Each must leave the other value
// untouched and keep its own near the starting one.
TEST(Animator, ShakeBobAndPulsePlayAroundHomeAndPutItBackWhenSwitchedOff) {
  struct Case {
    AnimatorClip clip;
    const char* name;
  };
  const Case cases[] = {
      {AnimatorClip::Shake, "shake"}, {AnimatorClip::Bob, "bob"}, {AnimatorClip::Pulse, "pulse"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject& o = w.create("light");
    const Vec3 home{1, 2, 3}, scale{2, 2, 1};
    o.setLocalPosition(home);
    o.setLocalScale(scale);
    Animator& a = animator(o, c.clip, 3, 0.2f);
    const bool scales = c.clip == AnimatorClip::Pulse;
    // A clip may pass through its home on some frames, so movement is looked for over all 40 and
    // not demanded of each.
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
      frames(w, 1);
      const Vec3 now = scales ? o.localScale() : o.localPosition();
      const Vec3 base = scales ? scale : home;
      moved = moved || distance(now, base) > 0.01f;
      // The factor 1.5 leaves room for a full swing on two axes at once: 0.2 · √2 is about 0.283,
      // below 0.3. A pulse swings by a share of the scale, here 2, so its limit is twice as wide.
      EXPECT_LE(distance(now, base), scales ? 0.2f * 2 * 1.5f : 0.2f * 1.5f) << "stays near home";
      EXPECT_EQ(scales ? o.localPosition() : o.localScale(), scales ? home : scale)
          << "leaves the other channel alone";
    }
    EXPECT_TRUE(moved);
    // Home is compared exactly, so it has to be put back as it was stored. Undoing the offsets one
    // by one could leave rounding behind.
    a.setEnabled(false);
    EXPECT_EQ(o.localPosition(), home);
    EXPECT_EQ(o.localScale(), scale);
    frames(w, 10);
    EXPECT_EQ(o.localPosition(), home) << "switched off, it rests";
  }
}

// The shake has to tell its own offset from a position set by someone else, and then take the new
// position as its home.
TEST(Animator, ShakeFollowsAnotherMoverInsteadOfPullingTheObjectBack) {
  World w;
  SceneObject& drill = w.create("drill");
  Animator& a = animator(drill, AnimatorClip::Shake, 20, 0.05f);
  frames(w, 5);
  drill.setLocalPosition({4, -1, 0});  // as a move tween does, after the components' step
  frames(w, 5);
  EXPECT_LE(distance(drill.localPosition(), {4, -1, 0}), 0.05f * 1.5f) << "shakes around the new place";
  a.setEnabled(false);
  EXPECT_EQ(drill.localPosition(), (Vec3{4, -1, 0}));

  a.setEnabled(true);
  frames(w, 5);
  // No frame runs between the move and the switch-off, so the animator has had no update in which
  // to adopt the new place. Restoring its remembered home here would undo the move.
  drill.setLocalPosition({7, 7, 0});
  a.setEnabled(false);
  EXPECT_EQ(drill.localPosition(), (Vec3{7, 7, 0})) << "what another mover set last stands";
}

TEST(Animator, FlipShowsItsFramesInOrderAndStartsOverWhenSwitchedOnAgain) {
  World w;
  SceneObject& o = w.create("light");
  auto& sprite = o.add<Sprite>();
  sprite.collection = {"off", "red", "orange", "green"};
  Animator& a = animator(o, AnimatorClip::Flip);
  // A frame is named by picture or, with an empty name, chosen by its number in the collection, so
  // number 0 is "off". The -1 stands beside a name that decides by itself.
  a.frames = {{"orange", -1}, {"", 0}, {"red", -1}};
  a.frameTime = 0.1f;
  std::vector<std::string> shown;
  // Steps of 0.025 s give each picture of 0.1 s four frames. After 18 of them, 0.45 s, the list
  // has been shown once and is in its second picture again.
  for (int i = 0; i < 18; ++i) {
    frames(w, 1, 0.025f);
    if (shown.empty() || shown.back() != sprite.current) shown.push_back(sprite.current);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"orange", "off", "red", "orange", "off"}));

  a.setEnabled(false);
  // A clip still running would reach 0.525 s here and show "red".
  frames(w, 3, 0.025f);
  EXPECT_EQ(sprite.current, "off") << "switched off, it keeps the frame it showed";
  a.setEnabled(true);
  frames(w, 1, 0.025f);
  EXPECT_EQ(sprite.current, "orange") << "switched on again, it starts from the first frame";
}

TEST(Animator, AClipPlaysOnlyWhileEnabled) {
  World w;
  SceneObject& crusher = w.create("crusher");
  Animator& a = animator(crusher, AnimatorClip::Spin, 90);
  a.setEnabled(false);  // as the scene places it: the dig spot switches it on
  frames(w, 30);
  EXPECT_FLOAT_EQ(crusher.localEulerAngles().z, 0);
  a.setEnabled(true);
  frames(w, 30);
  EXPECT_NEAR(crusher.localEulerAngles().z, 45, 0.01f);
  a.setEnabled(false);
  frames(w, 30);
  EXPECT_NEAR(crusher.localEulerAngles().z, 45, 0.01f) << "a spin stops where it is";
}

TEST(Animator, SceneFilesNameClipsAndFramesAndAFrameTheSpriteLacksIsAFault) {
  const LoadContext context{"levels/test/scene.json", DERRICK_DATA_DIR, DERRICK_DATA_DIR};
  // Returns an empty text when parsing succeeds. The searches below then find nothing, so an
  // accepted bad component fails the test too.
  auto errorOf = [&](const std::string& component) -> std::string {
    try {
      parseSceneText(R"({ "objects": [ { "name": "crusher", "components": [ )" + component + " ] } ] }",
                     context);
    } catch (const SceneFileError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_NE(errorOf(R"({ "type": "Animator", "clip": "wobble" })")
                .find("levels/test/scene.json: /objects/0/components/0/clip: no clip \"wobble\" (an animator "
                      "plays spin, shake, bob, flip or pulse)"),
            std::string::npos);
  EXPECT_NE(errorOf(R"({ "type": "Animator", "clip": "flip", "frames": ["a", -1] })")
                .find("/frames: expected a list of picture names or numbers"),
            std::string::npos);

  SceneDef def = parseSceneText(R"({ "objects": [ { "name": "light", "components": [
      { "type": "Sprite", "collection": [ { "name": "off", "image": "assets/sprites/star.svg" },
                                          { "name": "on", "image": "assets/sprites/sparkle.svg" } ] },
      { "type": "Animator", "enabled": false, "clip": "flip", "frames": ["on", 0, "blue"], "frameTime": 0.25 } ] } ] })",
                                context);
  World w;
  // The fault found at play time is expected below as a thrown SceneDataError, and the test asks
  // the world for strictness before building the scene.
  w.setStrict(true);
  buildScene(w, def);
  auto& a = w.find("light").get<Animator>();
  EXPECT_FALSE(a.enabled());
  EXPECT_EQ(a.clip, AnimatorClip::Flip);
  EXPECT_FLOAT_EQ(a.frameTime, 0.25f);
  ASSERT_EQ(a.frames.size(), 3u);
  EXPECT_EQ(a.frames[1].index, 0);
  // The switched-off animator already holds the bad frame name but raises nothing, because the
  // names are checked only when the clip plays.
  frames(w, 1);
  a.setEnabled(true);
  try {
    // One frame is far too short to reach "blue", whose turn would come after 0.5 s. The whole
    // list must therefore be checked when the clip starts.
    frames(w, 1);
    ADD_FAILURE() << "a frame the sprite does not have is a scene-data fault";
  } catch (const SceneDataError& e) {
    EXPECT_NE(std::string(e.what()).find(
                  "Animator on 'light': frame 'blue' is not a picture of the sprite's collection"),
              std::string::npos)
        << e.what();
  }
}
