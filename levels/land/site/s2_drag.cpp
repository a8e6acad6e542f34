#include "levels/land/site/s2_drag.h"

#include <string>

#include "frame/game_manager.h"

namespace derrick {

std::optional<PipeDrag::Hold> s2_drag::inPlay() const {
  if (object().name() != "pipe" + std::to_string(GameManager::Instance().pipeCount)) return {};
  return Hold{.childOrder = 59, .marker = "pointer1"};
}

DERRICK_COMPONENT(s2_drag)

}  // namespace derrick
