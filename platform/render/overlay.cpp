/*
 * Keeps one set of pictures per owning component. Showing again replaces the set in place, so the
 * owner keeps its turn in the drawing order.
 */
#include "platform/render/overlay.h"

#include <algorithm>

namespace derrick {

void Overlay::show(const Component& owner, std::vector<OverlayPicture> pictures) {
  for (Shown& s : shown_)
    if (s.owner == &owner) {
      s.pictures = std::move(pictures);
      return;
    }
  // A new owner with nothing to show gets no entry.
  if (!pictures.empty()) shown_.push_back({&owner, std::move(pictures)});
}

void Overlay::clear(const Component& owner) {
  std::erase_if(shown_, [&](const Shown& s) { return s.owner == &owner; });
}

std::size_t Overlay::count() const {
  std::size_t n = 0;
  for (const Shown& s : shown_) n += s.pictures.size();
  return n;
}

void Overlay::objectDestroyed(SceneObject& o) {
  // The owner is dereferenced here, so it must still be alive at this call.
  std::erase_if(shown_, [&](const Shown& s) { return &s.owner->object() == &o; });
}

}  // namespace derrick
