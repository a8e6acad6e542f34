#pragma once
// LeftArrowEffect: bobs 0.2 units right from where it starts and back, at z 1, without end. Switched on
// late, it bobs from where its object stands at that moment.

#include "platform/core/registry.h"

namespace derrick {

class LeftArrowEffect : public Component {
 public:
  void start() override;
};

}  // namespace derrick
