// The well site's last phase on its own scene file: the pipe in play is dragged onto the hole,
// seated, sunk with the camera following, then the next; "next" grows in after the second, also
// when the host shell fails, and leads to scene 4.

#include <gtest/gtest.h>

#include "platform/services/host_shell.h"
#include "platform/tween/tween.h"
#include "tests/levels/land/site/site_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;
using derrick::testing::SitePlay;

namespace {

int order(SitePlay& p, std::string_view name) { return p.get(name).get<Sprite>().sortingOrder; }

}  // namespace

TEST(s2, OnlyThePipeInPlayIsLiftedAndOneLetGoShortOfTheHoleGoesHome) {
  SitePlay p;
  p.toPipes();
  // pipeCount is the number of the pipe in play, not of those laid: 1 here, and 3 once both are
  // in.
  EXPECT_EQ(p.gm.pipeCount, 1);
  EXPECT_EQ(p.get("pipe2").tryGet<Draggable>(), nullptr) << "the other pipe waits for its turn";
  EXPECT_GE(p.get("pipe1").localScale().x, 1) << "grown in";
  EXPECT_TRUE(isTweening(p.get("pipe1"), TweenKind::scale)) << "and pulsing";
  EXPECT_TRUE(p.get("pipeCol").get<BoxCollider>().isTrigger);

  SceneObject& pipe = p.get("pipe1");
  const Vec3 home = pipe.position();
  p.press("pipe1");
  EXPECT_EQ(order(p, "pipe1"), 60);
  // One below the pipe's 60, so the end is drawn behind the pipe it belongs to.
  EXPECT_EQ(order(p, "pipe1end"), 59);
  EXPECT_EQ(p.alpha("pointer1"), 1.0f);
  EXPECT_EQ(p.sounds("downsound"), 1);
  p.lift();
  // Too short a way to reach the hole, so the release must undo the lift: position, order, pointer
  // and pulse.
  p.dragBy("pipe1", {0.3f, 1.2f, 0});
  EXPECT_EQ(pipe.position(), home);
  EXPECT_EQ(order(p, "pipe1"), 38);
  EXPECT_EQ(order(p, "pipe1end"), 59) << "its end keeps the held order";
  EXPECT_EQ(p.alpha("pointer1"), 0.0f);
  EXPECT_TRUE(isTweening(pipe, TweenKind::scale)) << "it pulses again";

  // The same kind of drag on the waiting pipe; without a Draggable it must not move even while
  // touched.
  const Vec3 other = p.get("pipe2").position();
  p.dragBy("pipe2", {2, 1, 0});
  EXPECT_EQ(p.get("pipe2").position(), other) << "the pipe not in play takes no touch";
  EXPECT_EQ(p.gm.pipeCount, 1);
}

TEST(s2, BothPipesSinkOneOntoTheOtherThenNextLeadsOnAlsoWhenTheHostShellFails) {
  SitePlay p;
  // Set before the level is played to its pipes, so the ShowWin call at the end fails too. The
  // trace line with "ok":false below proves that it was made, and failed, while the level still
  // went on to "next".
  p.world.system<HostShell>().setFailing(true);
  p.toPipes();

  SceneObject& first = p.get("pipe1");
  p.layPipe("pipe1");
  // Becoming a child of "pipes" marks the pipe as seated. Fatal, because every time below is
  // counted from this moment.
  ASSERT_EQ(first.parent(), &p.get("pipes"));
  const double seated = p.world.clock().time;
  EXPECT_EQ(first.tryGet<Draggable>(), nullptr);
  EXPECT_EQ(first.tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(first.localScale().y, 1) << "seated at its own length";
  EXPECT_EQ(p.alpha("pointer1"), 0.0f);
  // Each check comes 0.05 s after its movement is due to end: upright at 1 s, camera down at 4 s,
  // pipe at its depth at 5 s.
  p.runUntil(seated + 1.05);
  EXPECT_NEAR(p.angle("pipe1"), 0, 0.01f) << "upright in 1 s";
  p.runUntil(seated + 4.05);
  EXPECT_NEAR(p.get("Main Camera").localPosition().y, -1.25f, 1e-4f) << "the camera goes down with it";
  p.runUntil(seated + 5.05);
  EXPECT_NEAR(first.localPosition().y, -6.38f, 1e-4f) << "the first pipe goes deepest";
  EXPECT_EQ(p.get("pipe2").tryGet<Draggable>(), nullptr) << "the next waits for the camera";
  // The second pipe gets its handle only with the camera back at 3.18, up from the -1.25 it
  // followed the first pipe to.
  ASSERT_TRUE(p.waitFor([&] { return p.draggable("pipe2"); }, 5));
  EXPECT_NEAR(p.get("Main Camera").localPosition().y, 3.18f, 1e-4f);

  p.layPipe("pipe2");
  ASSERT_EQ(p.get("pipe2").parent(), &p.get("pipes"));
  EXPECT_EQ(p.get("next").localScale().x, 0) << "not before both pipes are in";
  ASSERT_TRUE(p.waitTappable("next", 12));
  // The second pipe stops at -2.4, above the first at -6.38, so the two stand one on the other.
  EXPECT_NEAR(p.get("pipe2").localPosition().y, -2.4f, 1e-4f);
  EXPECT_EQ(p.gm.pipeCount, 3);
  EXPECT_EQ(p.trace.count(R"(host {"ok":false,"op":"ShowWin"})"), 1);
  EXPECT_EQ(p.logs("scene end"), 1);
  EXPECT_EQ(p.sounds("endtask"), 1);
  p.run(0.7);
  EXPECT_NEAR(p.get("next").localScale().x, 0.7f, 1e-4f);
  // The press alone asks for the next scene, so no finger-up is sent, and the request is read
  // while still pending.
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // scene 4 is another level's: not loaded here
  EXPECT_EQ(p.world.pendingScene(), 4);
}
