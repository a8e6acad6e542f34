/*
 * Plays a scene by obeying the idle hint. awaitHint steps the untouched scene until a new "hint"
 * event is traced, checks the hand's path against the objects it names, and keeps the move and
 * path in move_ and path_. act repeats that move with the finger, and follow alternates the two.
 * act relies on those two fields, so it belongs after an awaitHint that returned a non-empty text.
 */
#include "tests/levels/hint_follower.h"

namespace derrick::testing {

namespace {

std::string nameOf(World& world, ObjectRef ref) {
  const SceneObject* o = world.resolve(ref);
  return o ? o->name() : "<gone>";
}

// Compares x and y only; depth plays no part in where the hand is seen.
void expectNear(Vec3 a, Vec3 b, std::string_view what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

}  // namespace

std::string HintFollower::awaitHint(double within, const std::function<bool()>& stop) {
  // Counted on entry, so a hint traced before this call does not end the wait.
  const int before = p_.countOf("hint");
  for (long i = std::lround(within / ScenePlay::kDt); i > 0 && p_.countOf("hint") == before; --i) {
    // Asked before each step: a condition that already holds returns empty without advancing the
    // scene.
    if (stop && stop()) return {};
    p_.step();
  }
  if (p_.countOf("hint") == before) return {};
  const IdleHint& hint = *idleHint(p_.world);
  if (!hint.move()) {
    ADD_FAILURE() << "a hint was traced but the hand shows nothing";
    return {};
  }
  move_ = *hint.move();
  World& w = p_.world;
  SceneObject& from = *w.resolve(move_.from);
  SceneObject& to = *w.resolve(move_.to);
  SceneObject& part = *w.resolve(move_.part);
  const std::optional<HintPath> path = pathOf(w, move_);
  EXPECT_TRUE(path.has_value());
  // With no path the failure is recorded above and the checks go on with a default one, instead of
  // reading an empty optional.
  path_ = path.value_or(HintPath{});
  const std::string shown = from.name() + " > " + to.name();
  // The hand goes down where a finger takes the part, and lifts where the part's contact meets
  // its target (an outline: where the part's own position lies on the outline's).
  expectNear(path_.down, p_.finger.centre(from), shown + ": the hand starts on the part");
  if (move_.kind == HintMove::Kind::drag) {
    const Vec3 goal = move_.byPosition ? to.position() : p_.finger.centre(to);
    const Vec3 piece = move_.byPosition ? part.position() : p_.finger.centre(part);
    // Compares distances travelled, not end points. With the piece at (1, 0) and its goal at (4,
    // 2) the hand must travel (3, 2), wherever on the part it went down.
    expectNear(path_.up - path_.down, goal - piece, shown + ": the hand ends on the target");
    EXPECT_TRUE(p_.finger.draggable(from)) << shown;
  } else {
    EXPECT_TRUE(p_.finger.tappable(from)) << shown;
    expectNear(path_.up, path_.down, shown + ": a tap stays on its button");
  }
  const nlohmann::json& last = [&]() -> const nlohmann::json& {
    for (auto it = p_.events().rbegin(); it != p_.events().rend(); ++it)
      if (it->ev == "hint") return it->fields;
    // Static because the lambda returns a reference. With no event found, the lookups below fall
    // back to "" and fail against the names.
    static const nlohmann::json none;
    return none;
  }();
  EXPECT_EQ(last.value("from", ""), from.name());
  EXPECT_EQ(last.value("to", ""), to.name());
  return shown;
}

void HintFollower::act() {
  World& w = p_.world;
  const std::string from = nameOf(w, move_.from);
  switch (move_.kind) {
    case HintMove::Kind::tap:
      p_.tap(from);
      break;
    case HintMove::Kind::hold:
      p_.hold(from, IdleHint::showingTime(HintMove::Kind::hold) / 2);
      break;
    case HintMove::Kind::drag: {
      Vec3 way = path_.up - path_.down;
      way.z = 0;
      p_.press(from);
      p_.moveBy(way, 30);
      p_.lift();
      break;
    }
  }
}

std::vector<std::string> HintFollower::follow(int moves, const std::function<bool()>& done) {
  std::vector<std::string> shown;
  for (int i = 0; i < moves && !done(); ++i) {
    // done also serves as the stop condition, so a scene that ends during the wait gives an empty
    // text and no further move is made.
    std::string next = awaitHint(40, done);
    if (next.empty()) break;
    shown.push_back(std::move(next));
    act();
  }
  return shown;
}

}  // namespace derrick::testing
