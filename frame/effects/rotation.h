#pragma once
// Rotation: a nudge of +5°, then a clockwise turn at 20° a second that stops after about 732 s
// (the target −15000° lies at most one turn past the start: −14640°).

#include "platform/core/registry.h"

namespace derrick {

class Rotation : public Component {
 public:
  void start() override;
};

}  // namespace derrick
