#pragma once
// The base of every drag handle, so the automation can tell what a child can pick up.

#include "platform/core/component.h"

namespace derrick {

class Draggable : public Component {
 public:
  [[nodiscard]] bool takesTouches() const override { return true; }
};

}  // namespace derrick
