#pragma once
// DownArrowEffect: bobs 0.2 units down from where it starts and back, at z 0, without end.

#include "platform/core/registry.h"

namespace derrick {

class DownArrowEffect : public Component {
 public:
  void start() override;
};

}  // namespace derrick
