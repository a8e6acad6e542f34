#pragma once
// ImageFadeOut: when it starts, raises the alpha of `img`'s sprite from 0 to 1 over about a
// second, exactly as ImageFadeInOut does; its routine with the choice cleared does nothing.

#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

class ImageFadeOut : public Component {
 public:
  static void describe(Fields<ImageFadeOut>& f) { f("img", &ImageFadeOut::img); }
  void start() override;
  Routine fade(bool fadeAway);

  ObjectRef img{};  // the object whose sprite fades
};

}  // namespace derrick
