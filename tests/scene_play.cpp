/*
 * Plays a scene for a test: it loads the scene, moves time on, sends finger and key input, and
 * records method calls and trace events to ask about afterwards. Every constructor goes through
 * begin() first, so strict mode and the recorders are in place before any object exists. Waits and
 * gestures advance the world only through step(), and their time limits are turned into whole
 * steps of kDt. Separately, a gtest listener restores the class-level values after each test.
 */
#include "tests/scene_play.h"

#include <memory>
#include <optional>

#include "frame/class_values.h"
#include "platform/ui/button.h"

namespace derrick::testing {

namespace {

// The game state and the class-level values outlive scenes, so a test that changes them would
// leave them changed for the next: each test gets them back as it found them.
class PutClassValuesBack : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { saved_.emplace(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (saved_) saved_->restore();
    saved_.reset();
  }
  std::optional<ClassValues::Snapshot> saved_;
};

// Nothing reads the value; initialising it registers the listener at program start, before the
// tests run.
const bool putBack = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PutClassValuesBack);  // gtest owns it
  return true;
}();

constexpr const char* kStandIn = DERRICK_TEST_DIR "/menus/stand_in_scene.json";

}  // namespace

void ScenePlay::begin(bool traceCalls) {
  world.setStrict(true);
  world.setTraceSink(&trace);
  world.setTraceCalls(traceCalls);
  // The name is copied because a view may not outlive the call. The time stored with it is what
  // calledAt() returns.
  world.onCall = [this](const SceneObject&, std::string_view method) {
    calls.emplace_back(std::string(method), world.clock().time);
  };
}

ScenePlay::ScenePlay(const Fixture& fixture, bool traceCalls) {
  begin(traceCalls);
  if (!fixture.clips.empty()) clips_ = std::make_unique<ClipFolder>(world, fixture.clips);
  SceneTable& table = world.system<SceneTable>();
  table.set(0, std::string(DERRICK_TEST_DIR "/") + fixture.file);
  table.install();
  world.loadSceneNow(0);
}

ScenePlay::ScenePlay(Bare, bool traceCalls) {
  begin(traceCalls);
  world.create("Main Camera").add<Camera>();
  world.find("Main Camera").setPosition({0, 0, -10});
}

ScenePlay::ScenePlay(int scene, bool traceCalls) {
  begin(traceCalls);
  SceneTable& table = world.system<SceneTable>();
  for (int i : table.indices())
    if (!table.built(i)) table.set(i, kStandIn, "stand-in");
  table.install();
  world.loadSceneNow(scene);
}

ScenePlay::~ScenePlay() {
  // The callback holds this and the sink points at a member, so both are unhooked before the
  // members are destroyed.
  world.onCall = nullptr;
  world.setTraceSink(nullptr);
}

void ScenePlay::load(int scene) {
  // Cleared before loading, so calls made while the new scene starts are kept. The trace is not
  // cleared here.
  calls.clear();
  world.loadSceneNow(scene);
}

void ScenePlay::useFixture(int index, const std::string& file) {
  world.system<SceneTable>().set(index, std::string(DERRICK_TEST_DIR "/") + file);
}

bool ScenePlay::until(const std::function<bool()>& met, double timeout, std::string_view what) {
  // Rounding keeps a quotient just under a whole number from losing a step. The condition is
  // checked before each step and once after the last, so 25 steps give 26 checks.
  for (long i = std::lround(timeout / kDt); i > 0; --i) {
    if (met()) return true;
    step();
  }
  if (met()) return true;
  ADD_FAILURE() << "not met within " << timeout << " s: " << what;
  return false;
}

// Unlike until(), running out of time is an answer here and not a test failure, so a test can also
// expect that something does not happen.
bool ScenePlay::waitFor(const std::function<bool()>& holds, double timeout) {
  for (long budget = std::lround(timeout / kDt); !holds(); --budget) {
    if (budget <= 0) return false;
    step();
  }
  return true;
}

int ScenePlay::sounds(std::string_view name) const {
  // A trailing '*' matches by prefix: "hit*" counts "hit" and "hit_2", while "hit" counts only
  // itself. The empty check must come first, as back() needs a character.
  const bool family = !name.empty() && name.back() == '*';
  if (family) name.remove_suffix(1);
  int n = 0;
  for (const PlayTrace::Event& e : trace.events) {
    if (e.ev != "sound" || !e.fields.contains("name")) continue;
    const std::string sound = e.fields["name"].get<std::string>();
    n += family ? sound.starts_with(name) : sound == name;
  }
  return n;
}

bool ScenePlay::runUntilCalled(std::string_view method, double limit) {
  for (long i = 0, n = std::lround(limit / kDt); i < n; ++i) {
    if (called(method)) return true;
    step();
  }
  return called(method);
}

// Gives the time of the first call since the last load(), or -1 if there was none.
double ScenePlay::calledAt(std::string_view method) const {
  for (const auto& [name, t] : calls)
    if (name == method) return t;
  return -1;
}

// ---- what a finger reaches ------------------------------------------------------------------

bool ScenePlay::tappable(std::string_view name) const {
  const SceneObject* o = world.tryFind(name);
  return o && finger.tappable(*o);
}

// Reads only the button's own switch; tappable() asks the finger instead.
bool ScenePlay::tapOn(std::string_view name) const {
  const SceneObject* o = world.tryFind(name);
  const Button* b = o ? o->tryGet<Button>() : nullptr;
  return b && b->tapEnabled;
}

bool ScenePlay::draggable(std::string_view name) const {
  const SceneObject* o = world.tryFind(name);
  return o && finger.draggable(*o);
}

bool ScenePlay::waitDraggable(std::string_view name, double timeout) {
  return until([&] { return draggable(name); }, timeout, name);
}

// ---- gestures -------------------------------------------------------------------------------

void ScenePlay::tap(std::string_view name) {
  for (Gesture g = finger.tap(get(name)); g.next();) step();
}

void ScenePlay::hold(std::string_view name, double seconds) {
  for (Gesture g = finger.hold(get(name), static_cast<int>(std::lround(seconds / kDt))); g.next();) step();
}

void ScenePlay::press(std::string_view name) {
  SceneObject& o = get(name);
  // Noted before the press runs any steps, since the object may move during them; moveBy() carries
  // on from this point.
  fingerAt_ = finger.centre(o);
  for (Gesture g = finger.press(o); g.next();) step();
}

void ScenePlay::moveBy(Vec3 delta, int steps, const std::function<bool()>& until) {
  const Vec3 from = fingerAt_;
  int done = 0;
  for (Gesture g = finger.move(from, delta, steps, until); g.next();) {
    // Counted from the fixed start, so rounding does not add up. If 30 steps over 3 units stop
    // after 10, the finger is at 1 unit and the next moveBy() starts there. The max avoids
    // dividing by zero.
    fingerAt_ = from + delta * (static_cast<float>(++done) / static_cast<float>(std::max(1, steps)));
    step();
  }
}

void ScenePlay::lift() {
  for (Gesture g = finger.release(); g.next();) step();
}

void ScenePlay::drag(std::string_view name, Vec3 delta, int steps) {
  for (Gesture g = finger.drag(get(name), delta, steps); g.next();) step();
}

Vec3 ScenePlay::onto(std::string_view name, std::string_view target, std::string_view part) {
  // With a part given, the part's centre is what should reach the target: part at x = 1 and target
  // at x = 5 give a move of 4, wherever the object's own centre is.
  Vec3 d = centreOf(target) - centreOf(part.empty() ? name : part);
  d.z = 0;
  return d;
}

void ScenePlay::dragOnto(std::string_view name, std::string_view target, std::string_view part) {
  drag(name, onto(name, target, part));
}

bool ScenePlay::dragOntoUntil(std::string_view name, std::string_view target,
                              const std::function<bool()>& taken, std::string_view part) {
  const Vec3 d = onto(name, target, part);
  press(name);
  moveBy(d, 30, taken);
  // Asked before the lift, which may change the answer. The finger is lifted either way, so none
  // stays down for the next gesture.
  const bool met = taken();
  lift();
  return met;
}

// Touches given by id let a test keep several fingers down at once; each call runs one step.
void ScenePlay::down(int id, Vec3 at) {
  world.system<Input>().fingerDown(id, finger.toScreen(at));
  step();
}

void ScenePlay::move(int id, Vec3 at) {
  world.system<Input>().fingerMove(id, finger.toScreen(at));
  step();
}

void ScenePlay::up(int id) {
  world.system<Input>().fingerUp(id);
  step();
}

void ScenePlay::backKey(int frames) {
  Input& input = world.system<Input>();
  input.setBackKey(true);
  for (int i = 0; i < frames; ++i) step();
  // No step follows, so the release is first seen in the caller's next step.
  input.setBackKey(false);
}

}  // namespace derrick::testing
