/*
 * Plays the selection scene from its intro to the route it loads. A tap on a card sets the static
 * Sel::checkLevel and isOk, the bar then fills with game time, a full bar asks for one
 * advertisement and clears isOk, and 0.8 s later the route's scene is requested. The tests follow
 * that chain through the trace events and the bar's width. Sel::checkLevel outlives a stage, so a
 * test must make its own choice before it relies on the value.
 */
#include "menus/select/sel.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

struct Choice {
  const char* card;
  const char* other;
  int level;
  const char* burst;
  const char* otherBurst;
  int route;
};
// Land sets level 1 and leads to scene 2, water sets level 2 and leads to scene 11.
constexpr Choice kChoices[] = {
    {"land", "water", 1, "hit1", "hit2", 2},
    {"water", "land", 2, "hit2", "hit1", 11},
};

// Finds the component anew at each call, since a reference kept across a scene load would point
// into the scene that is gone.
Sel& sel(ScenePlay& s) { return s.world.find("Sel").get<Sel>(); }
float alpha(ScenePlay& s, std::string_view name) { return s.world.find(name).get<Sprite>().color.a; }
int adverts(const ScenePlay& s) { return s.countOf("host", "op", "ShowChaping"); }

// Up to the moment the two cards have grown in and the child can choose.
void untilTheChoice(ScenePlay& s) { ASSERT_TRUE(s.runUntilCalled("Btns")); }

}  // namespace

TEST(Sel, TheIntroDropsTheBannerThenGrowsTheCardsInAndPulsesThem) {
  ScenePlay s(SceneIndex::select);
  s.step();
  EXPECT_EQ(alpha(s, "Chummi"), 0) << "the loading panel is hidden until the choice";
  EXPECT_EQ(sel(s).barWidth(), 0);
  EXPECT_EQ(s.world.find("bar").get<Sprite>().clip, (ClipRect{0, 0, 0, 1})) << "the bar starts empty";
  EXPECT_EQ(s.world.find("land").localScale().x, 0);
  untilTheChoice(s);
  EXPECT_NEAR(s.calledAt("shwSelection"), 1.0, 0.02) << "the banner lands after its 1 s drop";
  EXPECT_NEAR(s.calledAt("Btns"), 2.1, 0.02) << "water's growth: 1 s drop, 0.4 s delay, 0.7 s";
  EXPECT_NEAR(s.world.find("select").position().y, 1.45f, 1e-4);
  s.run(0.25);
  for (const char* card : {"land", "water"}) {
    EXPECT_TRUE(isTweening(s.world.find(card), TweenKind::scale)) << card << " pulses";
    EXPECT_GT(s.world.find(card).localScale().x, 1.0f) << card;
  }
  EXPECT_GT(s.world.find("select").position().x, 0.0f) << "the banner sways";
  EXPECT_FALSE(sel(s).isOk);
}

TEST(Sel, EachChoiceTurnsTheCardsOffFillsTheBarAsksForOneAdvertAndLoadsItsRoute) {
  for (const Choice& c : kChoices) {
    SCOPED_TRACE(c.card);
    ScenePlay s(SceneIndex::select);
    untilTheChoice(s);
    s.tap(c.card);
    EXPECT_EQ(Sel::checkLevel, c.level);
    EXPECT_TRUE(sel(s).isOk);
    EXPECT_EQ(alpha(s, "Chummi"), 1);
    EXPECT_TRUE(s.world.find(c.burst).get<ParticleEmitter>().isPlaying())
        << "the card's release plays its burst";
    for (const char* card : {"land", "water"})
      EXPECT_FALSE(s.world.find(card).get<BoxCollider>().enabled()) << card << " takes no second choice";

    s.tap(c.other);
    EXPECT_EQ(Sel::checkLevel, c.level) << "the other card does not change the choice";
    EXPECT_FALSE(s.world.find(c.otherBurst).get<ParticleEmitter>().isPlaying());

    // 0.3 a second: full after about 3.3 s, the advert on the frame after it passes 1.
    s.run(3.2);
    // 3.2 s at 0.3 a second is about 0.96, just short of full, so an advertisement asked for at
    // the tap or part of the way would be caught here.
    EXPECT_EQ(adverts(s), 0);
    EXPECT_LE(sel(s).barWidth(), 1.0f);
    EXPECT_EQ(s.world.find("bar").get<Sprite>().clip.width, sel(s).barWidth())
        << "the sprite shows the bar's width";
    while (adverts(s) == 0 && s.world.clock().time < 20) s.step();
    double advertAt = s.world.clock().time;
    EXPECT_GT(sel(s).barWidth(), 1.0f);
    EXPECT_FALSE(sel(s).isOk);
    EXPECT_EQ(s.countOf("log", "text", "Sel: bar full"), 1);
    while (!s.world.pendingScene() && s.world.clock().time < 20) s.engine.stepUntilFrameEnd(ScenePlay::kDt);
    // The loop above stops before the end of the frame, where the requested scene is still pending
    // and its time can be read; endFrame below then makes the change, and only after that does
    // sceneIndex give the route.
    ASSERT_EQ(s.world.pendingScene(), c.route);
    EXPECT_NEAR(s.world.clock().time - advertAt, 0.8, ScenePlay::kDt + 1e-6);
    s.engine.endFrame();
    EXPECT_EQ(s.world.sceneIndex(), c.route);
    s.run(1);
    EXPECT_EQ(adverts(s), 1) << "one advertisement per choice";
  }
}

TEST(Sel, AFrameLongerThanTheRestOfTheBarFillsItAtOnceAndTheNextFrameAsksForTheAdvert) {
  ScenePlay s(SceneIndex::select);
  untilTheChoice(s);
  s.tap("land");
  // Leaves the bar at about 0.6, so that the single 2 s frame that follows takes it to about 1.2,
  // past full in one go.
  s.run(2.0);
  s.step(2.0f);  // widens it by 0.6, more than the 0.4 left
  EXPECT_GT(sel(s).barWidth(), 1.0f);
  EXPECT_EQ(adverts(s), 0) << "the frame that fills the bar only widens it";
  EXPECT_TRUE(sel(s).isOk);
  s.step();
  EXPECT_EQ(adverts(s), 1);
  EXPECT_FALSE(sel(s).isOk);
  EXPECT_FALSE(s.world.pendingScene()) << "the route waits its 0.8 s";
  // The 0.8 s wait may end inside a frame, so one frame more is given for the load to happen.
  s.run(0.8 + ScenePlay::kDt);
  EXPECT_EQ(s.world.sceneIndex(), 2);
  EXPECT_EQ(adverts(s), 1);
}

TEST(Sel, TheChosenRouteIsKeptAcrossSceneLoadsUntilTheNextChoice) {
  ScenePlay s(SceneIndex::select);
  untilTheChoice(s);
  s.tap("water");
  // Long enough for the whole chain: about 3.3 s to fill the bar and 0.8 s of waiting, some 4.2 s
  // in all.
  s.run(5);
  ASSERT_EQ(s.world.sceneIndex(), 11);
  s.load(SceneIndex::final);
  s.run(0.5);
  s.load(SceneIndex::select);
  s.step();
  // The new scene has a new Sel with isOk false, but the level is static and stays 2 through the
  // detour by another scene.
  EXPECT_EQ(Sel::checkLevel, 2) << "a new selection scene starts with the last choice";
  EXPECT_FALSE(sel(s).isOk);
  untilTheChoice(s);
  s.tap("land");
  EXPECT_EQ(Sel::checkLevel, 1);
  s.run(5);
  EXPECT_EQ(s.world.sceneIndex(), 2);
  EXPECT_EQ(Sel::checkLevel, 1);
}
