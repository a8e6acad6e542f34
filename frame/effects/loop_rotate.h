#pragma once
// LoopRotate: turns clockwise at 45° a second for as long as the scene lasts. The target is
// taken at most one turn from the start, so each cycle is two full turns and its seam cannot be seen.

#include "platform/core/registry.h"

namespace derrick {

class LoopRotate : public Component {
 public:
  void start() override;
};

}  // namespace derrick
