#pragma once
// A child who only does what the idle hint's hand shows: it waits, untouched, for the hand, checks
// that the hand starts on the part (or button) it names and ends where that part meets its
// target, then makes that very move with the harness's finger.
//
//   HintFollower child(play);
//   auto shown = child.follow(40, [&] { return play.world.pendingScene().has_value(); });
//   EXPECT_EQ(shown.front(), "drill > col1");

#include <functional>
#include <string>
#include <vector>

#include "frame/idle_hint.h"
#include "tests/scene_play.h"

namespace derrick::testing {

class HintFollower {
 public:
  explicit HintFollower(ScenePlay& play) : p_(play) {}

  // Waits for the next showing (at most `within` seconds without a touch, and only while `stop`
  // does not hold) and returns its move as "from > to"; empty when none came. The hand's path is
  // checked against the move.
  std::string awaitHint(double within = 40, const std::function<bool()>& stop = {});
  // Makes the move the hand showed last.
  void act();
  // awaitHint and act, again and again, until `done` holds or `moves` moves are made or no hint
  // comes; returns what the hand showed, in order.
  std::vector<std::string> follow(int moves, const std::function<bool()>& done);

  [[nodiscard]] const HintMove& lastMove() const { return move_; }

 private:
  ScenePlay& p_;
  HintMove move_{};
  HintPath path_{};
};

}  // namespace derrick::testing
