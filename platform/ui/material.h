#pragma once
// Materials: the texture offset shared by every sprite that names the same material, so one
// write scrolls them all (a scrolling background and its copies). An offset is in picture
// widths and heights and wraps. Offsets outlive scenes, as a shared material does: whoever
// scrolls one puts it back when done.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

class Materials : public System {
 public:
  explicit Materials(World&) {}

  // The main texture's offset of the material; {0, 0} for one never set.
  [[nodiscard]] Vec2 offset(std::string_view material) const {
    for (const auto& [name, at] : offsets_)
      if (name == material) return at;
    return {};
  }
  void setOffset(std::string_view material, Vec2 offset) {
    for (auto& [name, at] : offsets_)
      if (name == material) {
        at = offset;
        return;
      }
    offsets_.emplace_back(std::string(material), offset);
  }

 private:
  std::vector<std::pair<std::string, Vec2>> offsets_;  // a handful per game
};

}  // namespace derrick
