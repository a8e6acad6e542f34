#pragma once
// ArrowEffect: a slow horizontal squeeze to 0.98 and back, without end.

#include "platform/core/registry.h"

namespace derrick {

class ArrowEffect : public Component {
 public:
  void start() override;
};

}  // namespace derrick
