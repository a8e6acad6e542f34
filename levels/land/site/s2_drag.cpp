/*
 * Answers the drag base with hold settings for the pipe whose turn it is, otherwise with nothing.
 */
#include "levels/land/site/s2_drag.h"

#include "levels/land/site/s2.h"

namespace derrick {

std::optional<PipeDrag::Hold> s2_drag::inPlay() const {
  if (object().name() != s2::pipeInPlay()) return {};
  return Hold{.childOrder = 59, .marker = "pointer1"};
}

DERRICK_COMPONENT(s2_drag)

}  // namespace derrick
