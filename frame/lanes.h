#pragma once
// Lane steering: a vehicle fixed to a moving camera is put into the upper or the lower lane by
// the buttons "UpBtn" and "DownBtn"; a contact with an obstacle of one tag ends the drive, and
// the end of the road ends it well. The ship voyage and the tanker drive share all of this; each
// states its vehicle, its lanes, its obstacles' tag and its own sounds.
//
//   class s10 : public LaneDrive {
//    public:
//     s10() : LaneDrive({.vehicle = "ship", .upper = {-0.33f, -0.1f, 6}, .lower = {-0.33f, -1.47f, 6}}) {}
//   };
//   class s10_col : public ObstacleContact {
//    public:
//     s10_col() : ObstacleContact("stones") {}
//     void met(SceneObject& stone) override { crash(world(), object(), stone); ... }
//   };
//
// After a crash only "replay" is offered (offerReplay), after arrival only "next" (offerNext):
// both start unseen and each is grown in by its own outcome only.
//
// A crash can be seen: the vehicle's pictures shake, its own burst (a ParticleEmitter on the
// vehicle: a puff, on the sea with a splash) comes out where the two met, and a picture of the
// obstacle shakes there and fades (CrashShow, on the overlay) while the obstacle itself is gone
// at once, as the step says. The crash makes no scene object. The lane buttons wear
// their off look whenever they are off. Of the two sounds a crash starts, only the failure sound
// "levelfail" is heard: the level's own crash sound starts as its step says, at no volume.

#include <string>
#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "platform/core/registry.h"
#include "platform/render/overlay.h"

namespace derrick {

inline constexpr std::string_view kUpButton = "UpBtn";
inline constexpr std::string_view kDownButton = "DownBtn";
inline constexpr std::string_view kFailSound = "levelfail";

// Both lane buttons react and look it, or neither does and both look off.
void setLaneButtons(World& world, bool on);

// What every crash does: writes "end*******", removes the obstacle, halts the vehicle and the
// camera where they stand (so the arrival never comes) and switches the lane buttons off; and
// shows it (above), `crashSound` being the level's own sound of the crash. The level then plays
// its own sounds and calls its controller's stopAll.
void crash(World& world, SceneObject& vehicle, SceneObject& obstacle, std::string_view crashSound);

// The crash seen, for CrashShow::kTime seconds, on the vehicle: its pictures shake where it
// stands and the obstacle's picture shakes and fades; then the vehicle is still again and the
// component goes, its picture with it.
class CrashShow : public Component {
 public:
  static constexpr float kTime = 0.7f;
  std::vector<OverlayPicture> picture{};  // the obstacle's, as it was when it was met

  void update() override;

 private:
  void shake(float amount);
  float t_ = 0;
};

class LaneDrive : public Controller {
 public:
  struct Lanes {
    std::string_view vehicle;
    Vec3 upper{};  // the vehicle's place relative to the camera in each lane
    Vec3 lower{};
  };
  explicit LaneDrive(Lanes lanes) : lanes_(lanes) {}

  // Bound to the lane buttons. The vehicle jumps to its lane's place at once, with no tween, so a
  // tap on the lane it is in changes nothing.
  void UpBtn();
  void DownBtn();
  const MethodTable& methods() const override;
  // The button of the lane the vehicle is in.
  [[nodiscard]] bool tapChangesNothing(const SceneObject& button) const override;

 protected:
  // After a lane change; a level that does more on a lane tap says so here.
  virtual void laneChanged(bool upper) { (void)upper; }
  void laneButtons(bool on) { setLaneButtons(world(), on); }
  // Lost: "replay" grows in; "next" is left unseen.
  void offerReplay();
  // Arrived: "next" grows in with the end-of-task burst and sound; "replay" is left unseen. The
  // grow-in's completion goes to the controller.
  void offerNext(std::string oncomplete = {});

 private:
  Lanes lanes_;
};

// The trigger responder of a steering level: it hears only objects tagged with its obstacles'
// tag and hands each one to the level; every other collider that meets it is ignored.
class ObstacleContact : public Component, public ByName<ObstacleContact> {
 public:
  void triggerEnter(SceneObject& other) final {
    if (other.tag() == obstacleTag_) met(other);
  }

 protected:
  explicit ObstacleContact(std::string_view obstacleTag) : obstacleTag_(obstacleTag) {}
  virtual void met(SceneObject& obstacle) = 0;

 private:
  std::string_view obstacleTag_;
};

}  // namespace derrick
