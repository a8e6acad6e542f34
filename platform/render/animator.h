#pragma once
// Animator: a looping clip on its own object, played while the component is enabled (the game
// switches it on and off). On the game clock; each time it is switched on the clip starts over.
//
//   { "type": "Animator", "enabled": false, "clip": "shake", "speed": 20, "amount": 0.04 }
//
// Clips:
//   spin   turns about z by `speed` degrees per second (positive: anticlockwise); stays where
//          it is when switched off
//   shake  jitters the local position by up to `amount` units, `speed` times a second, around
//          where the object stood when the clip started; switching off puts it back there
//   bob    moves the local position up and down by `amount` units, `speed` cycles a second;
//          switching off puts it back
//   pulse  grows the local scale from its own to (1 + `amount`) times it and back, `speed`
//          cycles a second; switching off puts it back
//   flip   shows `frames` in turn on the object's Sprite, `frameTime` seconds each; a frame is a
//          picture name of the sprite's collection, or a number counting in it from 0
// A `speed` or `amount` of 0 (the default) takes the clip's usual pace or size.
//
// Shake, bob and pulse follow their object when something else moves it (a tween): the new
// place becomes the one they play around, so the two never fight over where it is.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

enum class AnimatorClip { Spin, Shake, Bob, Flip, Pulse };

class Animator : public Component {
 public:
  static void describe(Fields<Animator>& f);

  AnimatorClip clip = AnimatorClip::Spin;
  float speed = 0;   // degrees per second for spin, cycles per second for the others; 0: usual
  float amount = 0;  // units for shake and bob, a scale factor for pulse; 0: usual
  struct Frame {
    std::string name;  // a picture of the sprite's collection, or
    int index = -1;    // its place in the collection
  };
  std::vector<Frame> frames;
  float frameTime = 0.1f;

  void update() override;
  void onDisable() override;

  // Seconds the clip has played since it last started.
  [[nodiscard]] double clipTime() const { return time_; }
  [[nodiscard]] float pace() const;
  [[nodiscard]] float size() const;

 private:
  std::string readClip(const nlohmann::json& j, const LoadContext&);
  std::string readFrames(const nlohmann::json& j, const LoadContext&);
  void begin();
  void resolveFrames();
  void apply();

  bool running_ = false;
  double time_ = 0;
  Vec3 home_{};     // local position or scale the clip plays around
  Vec3 written_{};  // what the clip last wrote, to notice when someone else moved the object
  int shownFrame_ = -1;
  bool framesResolved_ = false;
  std::vector<std::string> frameNames_;
};

}  // namespace derrick
