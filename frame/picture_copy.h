#pragma once
// The pictures of an object as they are drawn now (its sprites and those of its pieces, each
// with its scene transform), to show on the overlay (platform/render/overlay.h) where nothing
// of the scene changes: the idle hint's see-through part and a crashed obstacle's picture.
//
//   std::vector<OverlayPicture> ghost = picturesOf(drill, [](int order) { return order + 800; });

#include <functional>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/render/overlay.h"

namespace derrick {

// Each shown sprite of the object and of its active pieces; its sorting order passed through
// `order`.
[[nodiscard]] std::vector<OverlayPicture> picturesOf(const SceneObject& object,
                                                     const std::function<int(int)>& order = {});

// The same pictures moved by `by` and at `alpha` times their own alpha.
[[nodiscard]] std::vector<OverlayPicture> shifted(const std::vector<OverlayPicture>& pictures, Vec3 by,
                                                  float alpha);

}  // namespace derrick
