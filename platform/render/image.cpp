/*
 * Names the settings of an image element, with size held at zero or more.
 */
#include "platform/render/image.h"

namespace derrick {

void Image::describe(Fields<Image>& f) {
  f("size", &Image::size).atLeast(0);
  f("pivot", &Image::pivot)("color", &Image::color)("sortingOrder", &Image::sortingOrder);
}

DERRICK_COMPONENT(Image)

}  // namespace derrick
