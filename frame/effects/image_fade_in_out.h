#pragma once
// ImageFadeInOut: fades the sprite of `img` in from alpha 0 over about a second when it starts.
// The fade-away choice runs it the other way, from 1 down to 0.

#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

// The alpha of img's sprite goes by each frame's time from 0 up to 1 (or, away, from 1 down to
// 0); the frame that would pass the end leaves the last value. Ends early if img is gone.
Routine fadeSprite(World& world, ObjectRef img, bool away);

class ImageFadeInOut : public Component {
 public:
  static void describe(Fields<ImageFadeInOut>& f) { f("img", &ImageFadeInOut::img); }
  void start() override;
  Routine fade(bool fadeAway);

  ObjectRef img{};  // the object whose sprite fades
};

}  // namespace derrick
