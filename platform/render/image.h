#pragma once
// Image: an image element, showing a picture from memory (a download) rather than one of the
// game's SVG files. The picture is fitted into the element's box with its shape kept and centred
// in it; the box is `size` scene units at scale 1, with its `pivot` point at the object. An
// element without a picture draws nothing. Drawn by the Renderer among sprites, by sorting order.

#include <memory>

#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/picture.h"

namespace derrick {

class Image : public Component {
 public:
  static void describe(Fields<Image>& f);

  Vec2 size{1, 1};
  Vec2 pivot{0.5f, 0.5f};  // unit square of the box, y up
  Color color{};
  int sortingOrder = 0;

  // Shows the whole picture; null shows nothing. The picture is shared, never copied again.
  void setPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }
  [[nodiscard]] const std::shared_ptr<const Picture>& picture() const { return picture_; }

 private:
  std::shared_ptr<const Picture> picture_;
};

}  // namespace derrick
