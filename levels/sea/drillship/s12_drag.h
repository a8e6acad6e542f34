#pragma once
// s12_drag: the handle of the iron pipe and of the pipe in play ("pipe" + pipeCount). Both are
// held at z -1 with "pointer1" shown at the ship; the iron pipe's end rides above it (61) and is
// put back with it, a pipe's end stays under it (59). A drop is taken by s12_col on "shipCol".

#include <optional>

#include "frame/pipes.h"

namespace derrick {

class s12_drag : public PipeDrag {
 protected:
  [[nodiscard]] std::optional<Hold> inPlay() const override;
  [[nodiscard]] float dragZ() const override { return -1.0f; }
};

}  // namespace derrick
