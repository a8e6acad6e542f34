/*
 * Looks up offsets by material name; reading an unknown name gives a default offset and adds no
 * entry.
 */
#include "platform/render/materials.h"

namespace derrick {

Materials::Materials(World&) {}

Vec2 Materials::offset(const std::string& material) const {
  auto it = offsets_.find(material);
  return it == offsets_.end() ? Vec2{} : it->second;
}

void Materials::setOffset(const std::string& material, Vec2 offset) { offsets_[material] = offset; }

}  // namespace derrick
