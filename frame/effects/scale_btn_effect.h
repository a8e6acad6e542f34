#pragma once
// ScaleBtnEffect: a springy pulse between the start scale and 1.1, without end.

#include "platform/core/registry.h"

namespace derrick {

class ScaleBtnEffect : public Component {
 public:
  void start() override;
};

}  // namespace derrick
