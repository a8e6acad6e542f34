/*
 * Runs the drive on two tracks at once. One is a chain of moves: the tanker drives in, the panel
 * slides up, the camera travels and factoryArea closes the level. The other is the traffic, where
 * Car1 and Car2 keep making cars through makeCar under the object "cars". Both endings,
 * factoryArea on arrival and stopAll after a crash, stop the routines first and then destroy
 * "cars". The two counters number the cars and outlive a replay.
 */
#include "levels/shared/traffic/s6.h"

#include <string>

#include "frame/class_values.h"
#include "frame/game_manager.h"
#include "platform/physics/physics.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {
constexpr WheelSpin kDriving{.z = -1080, .time = 1.8f};
}  // namespace

// The counters give each copy its name, and laneChanged rebuilds the newest upper-lane name from
// car2Count.
int s6::car1Count = 0;
int s6::car2Count = 0;
const ClassValues s6Counters{s6::car1Count, s6::car2Count};

std::string_view roadPicture(bool wrenchCheck) { return wrenchCheck ? "road2" : "s7/road"; }

void s6::describe(Fields<s6>& f) {
  f("car1", &s6::car1)("car2", &s6::car2)("car3", &s6::car3)("car4", &s6::car4);
}

void s6::begin() {
  const std::string_view road = roadPicture(GameManager::Instance().wrenchCheck);
  sprite("road").showResource(road);
  sprite("road2").showResource(road);
  laneButtons(false);
  // "next" waits in view of the drive's last seconds; it answers only once the tanker is there.
  setTap("next", false);
  // The y of -1.18 is that of the upper lane in the constructor, so the tanker enters in that
  // lane.
  moveTo("tanker", {.x = -33.9f,
                    .y = -1.18f,
                    .islocal = true,
                    .time = 5,
                    .easetype = Ease::linear,
                    .oncomplete = "stopTanker"});
  kTankerTires.spin(world(), kDriving);
  scaleTo("next", {.x = 0.7f, .y = 0.7f, .time = 0.7f, .easetype = Ease::easeOutElastic});
  play("cranesound");
  driftCloud("cloud1", -50, 4, 1, 0.1f);
  driftCloud("cloud2", -46.8f, 4, 1, 3);
  driftCloud("cloud3", -53.6f, 4, 1, 4);
  // Traffic starts with the level, not with the controls: the first car comes after 0.5 s, while
  // the tanker alone needs 5 s to drive in.
  startRoutine(*this, Car1());
  startRoutine(*this, Car2());
}

void s6::stopTanker() {
  kTankerTires.stop(world());
  moveTo("controller", {.x = 0,
                        .y = -3.15f,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::easeOutBack,
                        .oncomplete = "shwControllers"});
}

void s6::shwControllers() {
  // Parented before the camera sets off, so the tanker travels with it and the tyres only have to
  // turn in place.
  find("tanker").setParent(&find("Main Camera"));
  laneButtons(true);
  moveTo("Main Camera", {.x = 28.8f,
                         .y = 0,
                         .islocal = true,
                         .time = 20,
                         .easetype = Ease::linear,
                         .oncomplete = "factoryArea"});
  kTankerTires.spin(world(), kDriving);
}

void s6::laneChanged(bool upper) {
  // Before the first upper-lane car there is no name to look for. With car2Count at 3 the car
  // sought is "car_3"; it may be gone already, hence tryFind. Older cars keep the collider state
  // they had.
  if (car2Count < 1) return;
  if (SceneObject* car = world().tryFind("car_" + std::to_string(car2Count)))
    if (auto* box = car->tryGet<BoxCollider>()) box->setEnabled(upper);
}

void s6::factoryArea() {
  // Routines stop first: one still running could call makeCar, which looks up "cars" after it has
  // been destroyed.
  stopAllRoutines(*this);
  // A reference may no longer lead to a car, since s6_col destroys those that reach
  // "carsCollider".
  for (ObjectRef held : {tempCar1, tempCar2})
    if (SceneObject* car = world().resolve(held)) car->destroy();
  find("cars").destroy();
  stopTweens("tanker");
  kTankerTires.stop(world());
  laneButtons(false);
  stop("cranesound");
  stop("traffic");
  moveTo("controller", {.x = 0,
                        .y = -5.02f,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::easeOutBack,
                        .oncomplete = "shwnext"});
}

void s6::stopAll() {
  // Same order as in factoryArea. Sounds, tyres and the cars' tweens have been stopped by s6_col
  // before it calls this.
  stopAllRoutines(*this);
  find("cars").destroy();
  laneButtons(false);
  offerReplay();
}

void s6::shwnext() {
  setTap("next", true);
  offerNext();
}

void s6::tapReplay() { replay(); }

void s6::next() { loadScene(SceneIndex::valves); }

// ---- the traffic ----------------------------------------------------------------------------

Routine s6::Car1() {
  // Counted from its start, one instance makes a car at 0.5 s, starts another instance at 8.5 s,
  // makes its second car at 23.5 s and starts one more at 41.5 s. The new instances run beside it
  // and are not waited for.
  co_await wait(0.5f);
  makeCar(car1, tempCar1, car1Count, "car", -53.7f, -2.55f);
  co_await wait(8);
  startRoutine(*this, &s6::Car1);
  co_await wait(15);
  makeCar(car2, tempCar2, car1Count, "car", -53.7f, -2.55f);
  co_await wait(18);
  startRoutine(*this, &s6::Car1);
}

Routine s6::Car2() {
  // The same pattern for the upper lane: cars at 15 s and 26 s, new instances at 18 s and 36 s.
  co_await wait(15);
  makeCar(car3, tempCar3, car2Count, "car_", -50.7f, -1.71f);
  co_await wait(3);
  startRoutine(*this, &s6::Car2);
  co_await wait(8);
  log("d");
  makeCar(car4, tempCar4, car2Count, "car_", -50.7f, -1.71f);
  co_await wait(10);
  startRoutine(*this, &s6::Car2);
}

void s6::makeCar(const ObjectRef& from, ObjectRef& held, int& counter, std::string_view prefix, float x,
                 float y) {
  SceneObject& source = field(from);
  // Leaves before copying and counting, so a source turned away here uses up no number.
  if (world().isStandIn(source)) return;
  const Vec3 at = source.localPosition();
  SceneObject& copy = world().copy(source);
  copy.setPosition({at.x, at.y, -5});
  copy.setEulerAngles({});
  held = copy.ref();
  // Counted before naming, so a counter at 0 gives "car1". The move below finds its car by name,
  // so the copy needs its own name first.
  counter += 1;
  copy.setName(std::string(prefix) + std::to_string(counter));
  SceneObject& car = find(copy.name());
  moveTo(car.name(), {.x = x, .y = y, .islocal = true, .time = 15, .easetype = Ease::linear});
  // The first two children are the wheels; s6_col stops the tweens of the same two.
  for (std::size_t wheel : {0u, 1u})
    if (SceneObject* w = car.child(wheel)) spinWheel(*w, {.z = 1080, .time = 1.5f});
  // Puts the car in the group that both endings destroy whole and that s6_col walks through after
  // a crash.
  car.setParent(&find("cars"));
}

const MethodTable& s6::methods() const {
  static const MethodTable t{
      LaneDrive::methods(),
      {method<&s6::stopTanker>("stopTanker"), method<&s6::shwControllers>("shwControllers"),
       method<&s6::factoryArea>("factoryArea"), method<&s6::stopAll>("stopAll"),
       method<&s6::shwnext>("shwnext"), method<&s6::tapReplay>("tapReplay"), method<&s6::next>("next")}};
  return t;
}

std::vector<std::string_view> s6::needs() {
  return {"road",    "road2",    "DownBtn",   "UpBtn",  "tanker", "tire1",        "tire2",
          "tire3",   "tire4",    "tire5",     "next",   "replay", "controller",   "Main Camera",
          "cloud1",  "cloud2",   "cloud3",    "cars",   "s6",     "carsCollider", "cranesound",
          "traffic", "carcrash", "levelfail", "endtask"};
}

DERRICK_COMPONENT(s6)

}  // namespace derrick
