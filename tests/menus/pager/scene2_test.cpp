/*
 * Turns the three pages of the pager with its two buttons and checks each button's look right
 * after a tap and again once the strip has arrived. Page n puts the strip at x -10 * n, and
 * F1Counter holds n while F2Counter holds its negative. The counters change at the tap and the
 * strip follows, so a turn can be reversed on the way and still end on a page.
 */
#include "menus/pager/scene2.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

// What the child sees of one button: whether it reacts, and how bright it is.
struct Look {
  bool on;
  float alpha;
  // Alpha is compared exactly, so a button must be set to precisely 1 or 0.4f; a fade between them
  // would not match.
  friend bool operator==(Look, Look) = default;
};
constexpr Look kOn{true, 1}, kOff{false, 1}, kDimmed{false, 0.4f};

Look look(ScenePlay& s, std::string_view name) {
  SceneObject& o = s.world.find(name);
  return {o.get<Button>().tapEnabled, o.get<Sprite>().color.a};
}
// Lets a failed comparison print both looks in words.
std::ostream& operator<<(std::ostream& out, Look l) {
  return out << (l.on ? "on" : "off") << " at alpha " << l.alpha;
}
float stripX(ScenePlay& s) { return s.world.find("Objs").position().x; }
Scene2& pager(ScenePlay& s) { return s.world.find("Scene2").get<Scene2>(); }
// Counts from the start of the scene, so the numbers in the table below are running totals.
int ones(const ScenePlay& s) { return s.countOf("log", "text", "1"); }

}  // namespace

TEST(Scene2, TurnsPageByPageAndKeepsTheButtonOfAnEndPageOffAndDimmed) {
  ScenePlay s(SceneIndex::pager);
  s.step();
  EXPECT_EQ(look(s, "NextBtn"), kOn);
  EXPECT_EQ(look(s, "BackBtn"), kDimmed);

  struct Turn {
    const char* button;
    Look nextDuring, backDuring;  // right after the tap
    Look nextAfter, backAfter;    // once the strip has arrived
    float x;
    int ones;
  };
  const Turn turns[] = {
      {"NextBtn", kOff, kOn, kOn, kOn, -10, 0},
      {"NextBtn", kDimmed, kOff, kDimmed, kOn, -20, 1},  // the last page
      {"BackBtn", kOn, kOff, kOn, kOn, -10, 1},          // "next" is back at once
      {"BackBtn", kOff, kDimmed, kOn, kDimmed, 0, 2},    // the first page
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(std::string(t.button) + " towards x " + std::to_string(t.x));
    const int counter = pager(s).F1Counter;
    s.tap(t.button);
    EXPECT_EQ(look(s, "NextBtn"), t.nextDuring);
    EXPECT_EQ(look(s, "BackBtn"), t.backDuring);
    s.tap(t.button);  // the same turn cannot be started twice
    // One step although the button was tapped twice, because the first tap switches it off. The
    // std::string makes this compare the text and not two pointers.
    EXPECT_EQ(pager(s).F1Counter, counter + (t.button == std::string("NextBtn") ? 1 : -1));
    EXPECT_EQ(pager(s).F2Counter, -pager(s).F1Counter);
    s.run(0.5);
    EXPECT_EQ(look(s, "NextBtn"), t.nextAfter);
    EXPECT_EQ(look(s, "BackBtn"), t.backAfter);
    EXPECT_FLOAT_EQ(stripX(s), t.x);
    EXPECT_EQ(ones(s), t.ones) << "an end page writes \"1\"";
  }
}

TEST(Scene2, ATurnReversedHalfWayEndsOnAPageNotBetweenTwo) {
  ScenePlay s(SceneIndex::pager);
  s.step();
  s.tap("NextBtn");
  s.run(0.1);
  ASSERT_EQ(look(s, "BackBtn"), kOn) << "a turn to a middle page leaves the other button on";
  const float midway = stripX(s);
  // These bounds make sure the strip is really between two pages, or the reversal below would test
  // an ordinary turn.
  ASSERT_LT(midway, -1.0f);
  ASSERT_GT(midway, -9.9f);
  s.tap("BackBtn");
  EXPECT_EQ(pager(s).F1Counter, 0);
  EXPECT_EQ(look(s, "BackBtn"), kDimmed);
  EXPECT_EQ(look(s, "NextBtn"), kOff);
  s.run(0.6);
  EXPECT_FLOAT_EQ(stripX(s), 0) << "back on the first page, from wherever the strip was";
  EXPECT_FALSE(s.called("nextBtnfalse")) << "the reversed turn never ends";
  EXPECT_EQ(look(s, "NextBtn"), kOn);
  EXPECT_EQ(look(s, "BackBtn"), kDimmed);

  // And from the last page: back, then "next" again half way.
  for (int i = 0; i < 2; ++i) {
    s.tap("NextBtn");
    // Waits for the turn to end, since NextBtn ignores taps until then.
    s.run(0.6);
  }
  ASSERT_FLOAT_EQ(stripX(s), -20);
  s.tap("BackBtn");
  s.run(0.1);
  s.tap("NextBtn");
  EXPECT_EQ(look(s, "NextBtn"), kDimmed);
  s.run(0.6);
  EXPECT_FLOAT_EQ(stripX(s), -20);
  EXPECT_EQ(look(s, "BackBtn"), kOn);
}

TEST(Scene2, ATapInTheVeryFirstFrameIsNotUndoneByTheSceneStart) {
  // No step before the tap, unlike the other tests, so the press falls into the frame in which the
  // controller starts.
  ScenePlay s(SceneIndex::pager);
  s.tap("NextBtn");  // its press arrives before the controller's start
  s.run(0.6);
  EXPECT_EQ(pager(s).F1Counter, 1);
  EXPECT_EQ(look(s, "BackBtn"), kOn);
  EXPECT_FLOAT_EQ(stripX(s), -10);
}
