// The idle hint in every scene of the game: a child who does only what the hand shows gets
// through each level to its way out, and the hand starts on the part (or button) each step offers
// and ends on that part's target (tests/levels/hint_follower.h checks both at every showing).
// What is meant for a grown-up (the privacy notice's tick, the rating prompt) is never shown.

#include <gtest/gtest.h>

#include "tests/levels/hint_follower.h"

namespace derrick::testing {

namespace {

std::vector<std::string> taps(std::initializer_list<const char*> buttons) {
  std::vector<std::string> out;
  for (const char* b : buttons) out.push_back(std::string(b) + " > " + b);
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "wrench > col1" .. "wrench > col5": one part taken to a numbered family of targets in turn.
std::vector<std::string> numbered(const std::string& from, const std::string& to, int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(from + " > " + to + std::to_string(n));
  return out;
}

struct Level {
  SceneIndex scene;
  std::vector<std::string> shown;  // what the hand shows, in order, until the scene is left
  const char* grownUp = nullptr;   // a button for a grown-up, never shown: a grown-up taps it
};

// The well's end asks a grown-up to rate the game.
std::vector<std::string> well() {
  return taps({"DownBtn", "DownBtn", "DownBtn", "DownBtn", "DownBtn", "LeftBtn", "LeftBtn", "LeftBtn",
               "LeftBtn", "LeftBtn", "btn1",    "btn2",    "btn3",    "btn4",    "btn5",    "btn6",
               "btn7",    "btn8",    "btn9",    "btn10",   "on",      "valve",   "next"});
}

std::vector<std::string> holes() {
  std::vector<std::string> out = numbered("drill", "col", 1, 6);
  for (int n = 1; n <= 6; ++n) {
    out.push_back("nail" + std::to_string(n) + " > col" + std::to_string(n));
    out.push_back("hammerPick > nailcol" + std::to_string(n));
  }
  for (int n = 1; n <= 6; ++n)
    out.push_back("wire" + std::to_string(n) + " > wire" + std::to_string(n) + "a");
  return out + taps({"on", "next"});
}

std::vector<std::string> parts() {
  std::vector<std::string> out;
  for (int n = 1; n <= 16; ++n)
    out.push_back("part" + std::to_string(n) + " > part" + std::to_string(n) + "a");
  return out + numbered("wrench", "col", 1, 5) + taps({"next"});
}

std::vector<std::string> repair() {
  std::vector<std::string> out =
      numbered("wrench", "part", 1, 3) + taps({"part4", "part5", "part6", "part7", "part8"});
  for (int n = 1; n <= 5; ++n)
    out.push_back("part" + std::to_string(11 * n) + " > part" + std::to_string(11 * n) + "a");
  for (int n = 1; n <= 3; ++n) out.push_back("part_" + std::to_string(n) + " > col" + std::to_string(n));
  return out + numbered("wrench", "col", 1, 3) + taps({"next"});
}

std::vector<std::string> site() {
  return taps({"RightBtn", "RightBtn", "RightBtn", "DownBtn",  "DownBtn", "Btn",     "Btn",     "Btn",
               "Btn",      "RightBtn", "RightBtn", "RightBtn", "DownBtn", "DownBtn", "DownBtn", "DownBtn",
               "DownBtn",  "Btn",      "DownBtn",  "DownBtn",  "DownBtn", "DownBtn", "DownBtn"}) +
         std::vector<std::string>{"pipe1 > pipeCol", "pipe2 > pipeCol"} + taps({"next"});
}

std::vector<std::string> drillship() {
  return std::vector<std::string>{"ironpipe > shipCol"} + taps({"Btn", "Btn", "Btn", "Btn", "Btn"}) +
         std::vector<std::string>{"pipe1 > shipCol", "pipe2 > shipCol"} + taps({"next"});
}

}  // namespace

TEST(IdleHint, AChildWhoFollowsTheHandFinishesEveryLevel) {
  const std::vector<Level> levels = {
      {SceneIndex::mainMenu, taps({"Play"}), "privacyOk"},
      {SceneIndex::select, taps({"land"})},
      {SceneIndex::holes, holes()},
      {SceneIndex::site, site()},
      {SceneIndex::parts, parts()},
      {SceneIndex::pump, taps({"valve", "valve", "next"})},
      {SceneIndex::well, well(), "no"},
      {SceneIndex::valves, taps({"valve1", "valve2", "valve3", "next"})},
      {SceneIndex::tanker, taps({"valve", "next"})},
      {SceneIndex::delivery, taps({"lid", "valve", "next"})},
      {SceneIndex::survey, taps({"on", "next"})},
      {SceneIndex::drillship, drillship()},
      {SceneIndex::repair, repair()},
      {SceneIndex::tank, taps({"valve", "next"})},
      {SceneIndex::final, taps({"home"})},
  };
  for (const Level& level : levels) {
    ScenePlay play(level.scene);
    HintFollower child(play);
    const auto left = [&] { return play.countOf("load") > 0; };
    const auto asked = [&] { return level.grownUp && play.tappable(level.grownUp); };
    std::vector<std::string> shown = child.follow(60, [&] { return left() || asked(); });
    if (asked()) {
      EXPECT_EQ(child.awaitHint(10), "") << "nothing is shown while a grown-up is asked";
      play.tap(level.grownUp);
      for (std::string& more : child.follow(60, left)) shown.push_back(std::move(more));
    }
    EXPECT_EQ(shown, level.shown) << "scene " << buildIndex(level.scene);
    EXPECT_EQ(play.countOf("load"), 1) << "scene " << buildIndex(level.scene) << " is left by its way out";
  }
}

TEST(IdleHint, InASteeringLevelTheHandShowsTheOtherLaneAndAfterACrashTheReplay) {
  struct Drive {
    SceneIndex scene;
    const char* first;  // both start in the upper lane
  };
  for (const Drive& d : {Drive{SceneIndex::voyage, "DownBtn"}, Drive{SceneIndex::traffic, "DownBtn"}}) {
    ScenePlay play(d.scene);
    HintFollower child(play);
    play.until([&] { return play.tappable("UpBtn") && play.tappable("DownBtn"); }, 30, "the lane buttons");
    EXPECT_EQ(child.awaitHint(), std::string(d.first) + " > " + d.first);
    child.act();
    const std::optional<HintMove> now = findHintMove(play.world);
    ASSERT_TRUE(now);
    EXPECT_EQ(play.world.resolve(now->from)->name(), d.first == std::string("UpBtn") ? "DownBtn" : "UpBtn")
        << "the lane the vehicle is in is not shown, also after a repeat";
    EXPECT_EQ(play.world.resolve(findHintMove(play.world, 1)->from)->name(),
              play.world.resolve(now->from)->name());
    // Nobody steers any more: the drive ends in a crash, and only the replay is shown then.
    play.until([&] { return play.tappable("replay"); }, 60, "the replay");
    EXPECT_EQ(child.awaitHint(), "replay > replay");
  }
}

TEST(IdleHint, ThePagerShowsTheWayOnFirst) {
  ScenePlay play(SceneIndex::pager);
  HintFollower child(play);
  EXPECT_EQ(child.awaitHint(), "NextBtn > NextBtn");
}

}  // namespace derrick::testing
