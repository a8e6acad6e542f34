#pragma once
// A picture copy: an object that looks like another (its sprites, its pieces' sprites, where they
// are now) and is nothing else: no collider, no handle, no button, no behaviour. The idle hint's
// see-through part and the picture of an obstacle that shakes before it is gone are copies.
// Its pieces are named after the copy ("crashGhost.wheelFront"), so no lookup of the scene's own
// names ever finds one.
//
//   SceneObject& ghost = pictureCopy(world, drill, "idleHintGhost", [](int order) { return order + 800; });

#include <functional>
#include <string>

#include "platform/core/world.h"

namespace derrick {

// A new top-level object where the original stands, turned and scaled as it is drawn; each
// sprite's sorting order is passed through `order`.
SceneObject& pictureCopy(World& world, const SceneObject& original, const std::string& name,
                         const std::function<int(int)>& order = {});

}  // namespace derrick
