/*
 * Decides whether this object may be dragged now; a pipe whose turn has passed or not yet come
 * gets an empty result.
 */
#include "levels/sea/drillship/s12_drag.h"

#include "levels/sea/drillship/s12.h"

namespace derrick {

std::optional<PipeDrag::Hold> s12_drag::inPlay() const {
  if (object().name() == "ironpipe")
    return Hold{.childOrder = 61, .restoreChild = true, .marker = "pointer1"};
  if (object().name() == s12::pipeInPlay()) return Hold{.childOrder = 59, .marker = "pointer1"};
  return {};
}

DERRICK_COMPONENT(s12_drag)

}  // namespace derrick
