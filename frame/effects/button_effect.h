#pragma once
// ButtonEffect: rocks its object between +5° and −5° about z without end, to say "tap me".

#include "platform/core/registry.h"

namespace derrick {

class ButtonEffect : public Component {
 public:
  void start() override;
};

}  // namespace derrick
