// Lane steering as both steering levels share it, on a small drive built here: a camera with a
// car fixed to it, the two lane buttons, a rock and the two outcome buttons.

#include "frame/lanes.h"

#include <gtest/gtest.h>

#include "frame/button_state.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/overlay.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/frame/clips.h"

using namespace derrick;

namespace {

// Exercises lane steering, obstacle contact and the crash on a small world built in code. Each
// test makes its own Drive, so nothing carries over from one test to the next. Taps reach the
// controller as messages sent by name, while crash() and the outcome calls run directly; results
// are then read back from the world's objects. Engine time moves only through Drive::frames, so a
// check placed before that call sees what happened at once, and one placed after it sees what
// tweens, physics and effects did.
struct LaneProbe : LaneDrive {
  LaneProbe() : LaneDrive({.vehicle = "car", .upper = {-1, 1, 2}, .lower = {-1, -1, 2}}) {}
  std::vector<bool> lanes;  // what laneChanged heard
  int grown = 0;
  void laneChanged(bool upper) override { lanes.push_back(upper); }
  void grownIn() { ++grown; }
  void lose() { offerReplay(); }
  void arrive() { offerNext("grownIn"); }
  // Starts from LaneDrive's table, so the base's messages stay reachable beside grownIn, which
  // offerNext names only as a string.
  const MethodTable& methods() const override {
    static const MethodTable t{LaneDrive::methods(), {method<&LaneProbe::grownIn>("grownIn")}};
    return t;
  }
};

struct RockContact : ObstacleContact {
  RockContact() : ObstacleContact("rocks") {}
  std::vector<std::string> met_;
  void met(SceneObject& obstacle) override { met_.push_back(obstacle.name()); }
};

struct Drive {
  // Order matters: members are initialised top to bottom, so the engine must exist before w binds
  // to its world and clips takes w.
  Engine engine;
  World& w = engine.world();
  derrick::testing::ClipFolder clips{w, {{"endtask", 0.5f}}};
  LaneProbe* lane = nullptr;
  RockContact* contact = nullptr;

  Drive() {
    SceneObject& cam = w.create("Main Camera");
    cam.add<Camera>();
    SceneObject& car = w.create("car", &cam);
    car.add<BoxCollider>().isTrigger = true;
    car.add<RigidBody>();
    contact = &car.add<RockContact>();
    lane = &w.create("controller").add<LaneProbe>();
    for (const char* name : {"UpBtn", "DownBtn"}) {
      SceneObject& b = w.create(name, &cam);
      b.setLocalPosition({3, name[0] == 'U' ? 1.0f : -1.0f, 0});
      b.add<Sprite>();
      b.add<BoxCollider>().size = {1.4f, 1.4f};
      // The message is the button's own name, so a real tap sends the same "UpBtn" or "DownBtn"
      // that the tests send by hand. The controller has to exist by now to be the target.
      b.add<Button>().press = name;
      b.get<Button>().target = lane->object().ref();
    }
    // Both start at zero width and height; a button still at (0, 0, 1) later is one that was not
    // offered.
    for (const char* name : {"next", "replay"}) w.create(name, &cam).setLocalScale({0, 0, 1});
    SceneObject& endtask = w.create("endtask");
    endtask.add<ParticleEmitter>();
    endtask.add<AudioSource>().clip = "endtask";
    w.create("bump").add<AudioSource>().clip = "endtask";
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0f / 60);
  }
};

}  // namespace

TEST(LaneDrive, ALaneTapPutsTheVehicleAtItsLanesPlaceAtOnceWithoutATween) {
  Drive d;
  d.frames(1);
  SceneObject& car = *d.w.tryFind("car");
  d.w.send(d.lane->object(), "DownBtn");
  EXPECT_EQ(car.localPosition(), (Vec3{-1, -1, 2})) << "no frame passes: the lane change is not a move";
  EXPECT_FALSE(isTweening(car, TweenKind::move));
  d.w.send(d.lane->object(), "DownBtn");
  EXPECT_EQ(car.localPosition(), (Vec3{-1, -1, 2})) << "the lane it is in: nothing changes";
  d.w.send(d.lane->object(), "UpBtn");
  EXPECT_EQ(car.localPosition(), (Vec3{-1, 1, 2}));
  // The middle false comes from the second DownBtn: the tap is reported even though the vehicle
  // was already there.
  EXPECT_EQ(d.lane->lanes, (std::vector<bool>{false, false, true})) << "the level hears every lane tap";
}

TEST(LaneDrive, ATapOnTheLaneTheVehicleIsInChangesNothing) {
  Drive d;
  d.frames(1);
  SceneObject& car = *d.w.tryFind("car");
  const SceneObject& up = *d.w.tryFind("UpBtn");
  const SceneObject& down = *d.w.tryFind("DownBtn");
  car.setLocalPosition({-7, -1, 2});  // in the lower lane's height, though not yet at its place
  // Only the height can match here, x being -7 against the lane's -1, so the answer does not wait
  // for the vehicle to reach its place.
  EXPECT_TRUE(d.lane->tapChangesNothing(down));
  EXPECT_FALSE(d.lane->tapChangesNothing(up));
  d.w.send(d.lane->object(), "UpBtn");
  EXPECT_TRUE(d.lane->tapChangesNothing(up));
  EXPECT_FALSE(d.lane->tapChangesNothing(down));
  EXPECT_FALSE(d.lane->tapChangesNothing(car)) << "only the lane buttons";
}

TEST(ObstacleContact, HearsOnlyObjectsTaggedWithItsObstaclesTag) {
  struct Case {
    const char* tag;
    bool heard;
  };
  for (const Case& c : {Case{"rocks", true}, Case{"", false}, Case{"stones", false}, Case{"Rocks", false}}) {
    SCOPED_TRACE(c.tag);
    Drive d;
    SceneObject& thing = d.w.create("thing");
    thing.setTag(c.tag);
    thing.add<BoxCollider>();
    d.frames(3);
    EXPECT_EQ(d.contact->met_.size(), c.heard ? 1u : 0u);
  }
}

TEST(Crash, HaltsVehicleAndCameraRemovesTheObstacleAndSwitchesTheLaneButtonsOff) {
  Drive d;
  SceneObject& cam = *d.w.tryFind("Main Camera");
  SceneObject& car = *d.w.tryFind("car");
  SceneObject& rock = d.w.create("rock");
  rock.add<Sprite>();
  // Both tweens are still far from done when the crash comes at 0.5 s (30 frames of 1/60): without
  // them running, the halted checks below would pass for nothing.
  moveTo(cam, {.x = -40, .speed = 1, .easetype = Ease::linear});
  scaleTo(car, {.y = 2, .time = 5});
  d.frames(30);
  std::vector<std::string> logged;
  d.w.onLog = [&](std::string_view text) { logged.emplace_back(text); };
  crash(d.w, car, rock, "bump");
  // Read with no frame in between; at 1 unit a second a camera still moving would be 0.5 units
  // further on after the next 30 frames.
  const Vec3 halted = cam.position();
  d.frames(30);
  EXPECT_EQ(cam.position(), halted);
  EXPECT_EQ(tweenCount(car), 0u);
  EXPECT_EQ(d.w.tryFind("rock"), nullptr);
  EXPECT_FALSE(d.w.tryFind("UpBtn")->get<Button>().tapEnabled);
  EXPECT_FALSE(d.w.tryFind("DownBtn")->get<Button>().tapEnabled);
  EXPECT_EQ(logged, (std::vector<std::string>{"end*******"}));
}

TEST(Crash, IsSeenTheVehicleShakesThePuffComesWhereTheyMetTheObstaclesPictureFadesAndOneSoundIsHeard) {
  Drive d;
  SceneObject& car = *d.w.tryFind("car");
  car.setLocalPosition({-1, 1, 2});
  car.add<Sprite>();
  SceneObject& rock = d.w.create("rock");
  // With the vehicle at x = -1 and the rock at x = 1 the midpoint is 0, and the 0.5 tolerance
  // below rules out a puff at either of them.
  rock.setPosition({1, 1, 0});
  rock.add<Sprite>();
  rock.get<Sprite>().image = "assets/sprites/star.svg";
  rock.add<BoxCollider>();
  ParticleEmitter& puff = car.add<ParticleEmitter>();  // the vehicle's own burst
  puff.settings.burst = 5;
  // Zero speed leaves the particles where they were born, so a position read three frames later
  // still tells where the burst came.
  puff.settings.speed = {0, 0};
  d.frames(1);
  std::size_t objects = 0;
  d.w.forEachObject([&](SceneObject&) { ++objects; });
  crash(d.w, car, rock, "bump");
  EXPECT_EQ(d.w.tryFind("bump")->get<AudioSource>().volume, 0.0f) << "the crash's own sound is not heard";
  d.frames(3);
  ASSERT_FALSE(puff.particles().empty());
  EXPECT_NEAR(puff.particles()[0].position.x, 0, 0.5f) << "between the two";
  EXPECT_NE(car.get<Sprite>().nudge, (Vec2{})) << "the vehicle's picture shakes";
  EXPECT_EQ(car.localPosition(), (Vec3{-1, 1, 2})) << "the vehicle itself stands where it stopped";
  EXPECT_EQ(d.w.tryFind("rock"), nullptr);
  bool picture = false;
  d.w.system<Overlay>().forEach([&](const OverlayPicture& p) {
    picture = picture || p.image == "assets/sprites/star.svg";
    EXPECT_LT(p.color.a, 1.0f) << "it fades";
  });
  EXPECT_TRUE(picture) << "the obstacle is gone; its picture stays a moment";
  std::size_t now = 0;
  d.w.forEachObject([&](SceneObject&) { ++now; });
  EXPECT_EQ(now, objects - 1) << "the crash makes no object; only the obstacle went";
  for (const char* button : {"UpBtn", "DownBtn"})
    EXPECT_EQ(d.w.tryFind(button)->get<Sprite>().color, lookColor(ButtonLook::dimmed))
        << "off, and looking it";
  // A further second, long enough for shake and fade to end; CrashShow must be off the vehicle by
  // then.
  d.frames(60);
  EXPECT_EQ(d.w.system<Overlay>().count(), 0u);
  EXPECT_EQ(car.tryGet<CrashShow>(), nullptr);
  EXPECT_EQ(car.get<Sprite>().nudge, (Vec2{})) << "and still again";
}

TEST(LaneDrive, EachOutcomeGrowsInOnlyItsOwnButton) {
  {
    Drive d;
    d.frames(1);
    d.lane->lose();
    d.frames(60);
    EXPECT_EQ(d.w.tryFind("replay")->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(d.w.tryFind("next")->localScale(), (Vec3{0, 0, 1}));
  }
  {
    Drive d;
    d.frames(1);
    d.lane->arrive();
    // Checked before any frame runs, since sound and burst may be over once the second below has
    // passed.
    EXPECT_TRUE(d.w.tryFind("endtask")->get<AudioSource>().isPlaying());
    EXPECT_TRUE(d.w.tryFind("endtask")->get<ParticleEmitter>().isPlaying());
    d.frames(60);
    EXPECT_EQ(d.w.tryFind("next")->localScale(), (Vec3{0.8f, 0.8f, 1}));
    EXPECT_EQ(d.w.tryFind("replay")->localScale(), (Vec3{0, 0, 1}));
    EXPECT_EQ(d.lane->grown, 1) << "the grow-in's completion comes back to the controller";
  }
}
