// The tanker drive on its own scene file: the traffic its routines make, the lane buttons and
// the newest upper-lane car, a crash, the arrival, a replay and the road picture.

#include "levels/shared/traffic/s6.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

constexpr SceneIndex kTraffic = SceneIndex::traffic;
// From the scene's layout: the lane panel is in by 6 s, the first upper-lane car meets the
// tanker in its starting lane at about 20.7 s, and the camera arrives at about 26 s.
constexpr double kDriving = 6.2;
constexpr double kCrashed = 21;

const Vec3 kUpper{-4.7f, -1.18f, 1}, kLower{-4.7f, -2.18f, 1};

// Below the first upper-lane car once the second lower-lane car has passed, back up before the
// third comes.
void steerThroughTraffic(ScenePlay& p) {
  p.runUntil(19.5);
  p.tap("DownBtn");
  p.runUntil(23.1);
  p.tap("UpBtn");
}

int carsOnTheRoad(ScenePlay& p) {
  SceneObject* cars = p.world.tryFind("cars");
  return cars ? static_cast<int>(cars->children().size()) : 0;
}

// A finger on the centre of its collider would land on it (whether its button answers or not).
bool underTheFinger(ScenePlay& p, std::string_view name) {
  const Vec2 at = p.screenOf(name);
  const PixelRect view = Camera::main(p.world)->viewport();
  if (at.x < view.x || at.x > view.x + view.width || at.y < view.y || at.y > view.y + view.height)
    return false;
  const BoxCollider* hit =
      p.world.system<Physics>().hitTest(Camera::main(p.world)->screenToWorld({at.x, at.y, 0}).xy());
  return hit && &hit->object() == &p.get(name);
}

// A finger down on "next" for a frame: whether that asked for scene 8.
bool nextLeads(ScenePlay& p) {
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  p.engine.stepUntilFrameEnd(ScenePlay::kDt);
  const bool leads = p.world.pendingScene() == 8;
  p.world.system<Input>().fingerUp(0);
  return leads;
}

}  // namespace

TEST(s6, BothRoadsShowThePictureTheRouteChose) {
  GameManager& game = GameManager::Instance();
  const bool wrench = game.wrenchCheck;
  for (bool seaRoute : {false, true}) {
    SCOPED_TRACE(seaRoute ? "after the sea route" : "on the land route");
    game.wrenchCheck = seaRoute;
    ScenePlay p(kTraffic);
    p.frames(1);
    const std::string picture =
        seaRoute ? "levels/shared/traffic/road2.svg" : "levels/shared/traffic/s7/road.svg";
    EXPECT_EQ(p.get("road").get<Sprite>().picture(), picture);
    EXPECT_EQ(p.get("road2").get<Sprite>().picture(), picture);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DERRICK_DATA_DIR) / picture)) << picture;
  }
  EXPECT_EQ(roadPicture(true), "road2");
  EXPECT_EQ(roadPicture(false), "s7/road");
  game.wrenchCheck = wrench;
}

TEST(s6, TheRoutinesMakeMoreAndMoreCarsNamedByCountersOfTheWholeRun) {
  const int lower = s6::car1Count, upper = s6::car2Count;
  ScenePlay p(kTraffic);
  Timers& timers = p.world.system<Timers>();
  p.frames(1);
  EXPECT_EQ(timers.liveRoutines(), 2u) << "one Car1 and one Car2";
  p.runUntil(0.45);
  EXPECT_EQ(s6::car1Count, lower);
  p.runUntil(0.55);
  const std::string first = "car" + std::to_string(lower + 1);
  ASSERT_NE(p.world.tryFind(first), nullptr) << "the first lower-lane car comes at 0.5 s";
  EXPECT_EQ(p.get(first).parent(), &p.get("cars"));
  EXPECT_EQ(p.get(first).tag(), "cars");
  p.runUntil(8.6);
  EXPECT_EQ(timers.liveRoutines(), 3u) << "the first Car1 has started another";
  p.runUntil(14.9);
  EXPECT_EQ(s6::car2Count, upper);
  p.runUntil(15.1);
  EXPECT_NE(p.world.tryFind("car_" + std::to_string(upper + 1)), nullptr)
      << "the first upper-lane car comes at 15 s";
  EXPECT_EQ(s6::car1Count, lower + 2);
  p.runUntil(18.1);
  EXPECT_EQ(timers.liveRoutines(), 5u) << "Car1 at 0, 8.5 and 17 s; Car2 at 0 and 18 s";
}

TEST(s6, TheLaneButtonsWorkFromTheEndOfThePanelsSlideAndOnlyMoveTheTanker) {
  s6::car1Count = s6::car2Count = 0;  // as at the start of the game: no upper-lane car made yet
  ScenePlay p(kTraffic);
  p.runUntil(3);
  const Vec3 arriving = p.get("tanker").localPosition();
  p.tap("DownBtn");
  EXPECT_FALSE(p.tappable("DownBtn"));
  EXPECT_NE(p.get("tanker").localPosition(), kLower) << "the buttons are off while the tanker arrives";
  EXPECT_NE(p.get("tanker").localPosition(), arriving) << "it is still driving in";
  p.runUntil(kDriving);
  EXPECT_EQ(p.get("tanker").parent(), &p.get("Main Camera"));
  p.tap("DownBtn");
  EXPECT_EQ(p.get("tanker").localPosition(), kLower);
  EXPECT_EQ(s6::car2Count, 0);
  p.tap("DownBtn");
  EXPECT_EQ(p.get("tanker").localPosition(), kLower) << "the same button twice: it stays";
  p.tap("UpBtn");
  EXPECT_EQ(p.get("tanker").localPosition(), kUpper);
  EXPECT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move)) << "the drive goes on";
}

TEST(s6, TheLaneButtonsSwitchTheNewestUpperLaneCarsCollider) {
  ScenePlay p(kTraffic);
  p.runUntil(15.1);
  BoxCollider& box = p.get("car_" + std::to_string(s6::car2Count)).get<BoxCollider>();
  ASSERT_TRUE(box.enabled());
  p.tap("DownBtn");
  EXPECT_FALSE(box.enabled()) << "the tanker has left its lane: the car no longer touches it";
  p.tap("UpBtn");
  EXPECT_TRUE(box.enabled());
}

TEST(s6, ACarMeetingTheTankerEndsTheDriveClearsTheRoadAndLeavesOnlyReplay) {
  ScenePlay p(kTraffic);
  p.runUntil(20);
  const std::string hitter = "car_" + std::to_string(s6::car2Count);
  ASSERT_NE(p.world.tryFind(hitter), nullptr);
  ASSERT_GT(carsOnTheRoad(p), 1);
  p.runUntil(kCrashed);  // nobody steered
  EXPECT_EQ(p.trace.count(R"(log {"text":"end*******"})"), 1);
  EXPECT_EQ(p.world.tryFind(hitter), nullptr);
  EXPECT_EQ(p.world.tryFind("cars"), nullptr) << "every car goes with the group";
  EXPECT_EQ(p.world.system<Timers>().liveRoutines(), 0u) << "no more cars come";
  EXPECT_FALSE(p.get("UpBtn").get<Button>().tapEnabled);
  EXPECT_FALSE(p.get("DownBtn").get<Button>().tapEnabled);
  EXPECT_FALSE(p.get("traffic").get<AudioSource>().isPlaying());
  EXPECT_FALSE(p.get("cranesound").get<AudioSource>().isPlaying());
  EXPECT_TRUE(p.get("carcrash").get<AudioSource>().isPlaying());
  EXPECT_TRUE(p.get("levelfail").get<AudioSource>().isPlaying());
  const Vec3 halted = p.get("Main Camera").position();
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(tweenCount(p.get("tire" + std::to_string(i))), 0u);
  p.run(10);  // past the camera's planned arrival, which never comes
  EXPECT_EQ(p.get("Main Camera").position(), halted);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 0);
  EXPECT_TRUE(p.tappable("replay"));
  EXPECT_FALSE(p.tappable("next"));
}

TEST(s6, DodgingTheTrafficReachesTheDepotWhereOnlyNextIsOffered) {
  ScenePlay p(kTraffic);
  steerThroughTraffic(p);
  p.runUntil(25.9);
  EXPECT_GT(carsOnTheRoad(p), 0);
  EXPECT_TRUE(p.tappable("UpBtn"));
  p.runUntil(26.2);
  EXPECT_EQ(p.trace.count(R"(log {"text":"end*******"})"), 0);
  EXPECT_EQ(p.world.tryFind("cars"), nullptr) << "the arrival clears the road";
  EXPECT_EQ(p.world.system<Timers>().liveRoutines(), 0u);
  EXPECT_FALSE(p.get("UpBtn").get<Button>().tapEnabled);
  EXPECT_FALSE(p.get("traffic").get<AudioSource>().isPlaying());
  EXPECT_FALSE(p.get("cranesound").get<AudioSource>().isPlaying());
  p.runUntil(28);
  EXPECT_EQ(p.get("controller").localPosition().xy(), (Vec2{0, -5.02f}));
  EXPECT_EQ(p.get("next").localScale().x, 0.8f);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);
  EXPECT_FALSE(p.tappable("replay"));
  ASSERT_TRUE(p.tappable("next"));
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // scene 8 is another level's: not loaded here
  EXPECT_EQ(p.world.pendingScene(), 8);
}

// "next" waits at the depot, in view from about 24.2 s, before the camera arrives and after a late
// crash: it must neither let a child skip the drive nor leave a lost one.
TEST(s6, NextAnswersOnlyAtTheDepotNeverDuringTheDriveNorAfterACrash) {
  {
    ScenePlay p(kTraffic);
    p.runUntil(1);
    EXPECT_FALSE(p.get("next").get<Button>().tapEnabled) << "off from the start";
    steerThroughTraffic(p);
    p.runUntil(25);
    ASSERT_TRUE(underTheFinger(p, "next")) << "the depot is in view";
    EXPECT_FALSE(p.tappable("next"));
    EXPECT_FALSE(nextLeads(p)) << "a tap before the arrival skips the drive";
    p.runUntil(28);
    EXPECT_TRUE(nextLeads(p)) << "at the depot it leads on";
  }
  ScenePlay p(kTraffic);
  p.runUntil(19.5);
  p.tap("DownBtn");  // past the upper-lane car, then left down for the next lower-lane one
  p.runUntil(25);
  ASSERT_EQ(p.trace.count(R"(log {"text":"end*******"})"), 1) << "the lower-lane car has met the tanker";
  ASSERT_TRUE(underTheFinger(p, "next"));
  EXPECT_FALSE(p.tappable("next"));
  EXPECT_FALSE(nextLeads(p)) << "a lost drive is left only through replay";
  p.run(5);
  EXPECT_FALSE(nextLeads(p));
  EXPECT_TRUE(p.tappable("replay"));
}

TEST(s6, AReplayStartsAfreshButKeepsTheGameStateAndTheCarCounters) {
  GameManager& game = GameManager::Instance();
  game.colCount = 5;
  ScenePlay p(kTraffic);
  p.runUntil(kCrashed);
  ASSERT_EQ(p.trace.count(R"(log {"text":"end*******"})"), 1);
  const int lower = s6::car1Count, upper = s6::car2Count;
  ASSERT_GE(upper, 1);
  p.tap("replay");
  EXPECT_EQ(p.trace.count(R"(scene {"index":7})"), 2);
  EXPECT_EQ(s6::car1Count, lower);
  EXPECT_EQ(s6::car2Count, upper);
  EXPECT_EQ(game.colCount, 5);
  EXPECT_EQ(p.get("replay").localScale().x, 0.0f);
  // The newest upper-lane car's name is taken, but no such car is on this road yet.
  const double start = p.world.clock().time;
  p.runUntil(start + kDriving);
  ASSERT_EQ(p.world.tryFind("car_" + std::to_string(upper)), nullptr);
  p.tap("DownBtn");
  EXPECT_EQ(p.get("tanker").localPosition(), kLower);
  p.tap("UpBtn");
  EXPECT_EQ(p.get("tanker").localPosition(), kUpper);
  EXPECT_EQ(s6::car2Count, upper);
  EXPECT_NE(p.world.tryFind("car" + std::to_string(lower + 1)), nullptr) << "the numbering goes on";
  EXPECT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move));
  game.colCount = 0;
}
