#pragma once
// Materials: the texture offset of each material, shared by every sprite that names it, so
// several backgrounds scroll as one. Offsets outlive scene loads, as a material does.

#include <map>
#include <string>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

class Materials : public System {
 public:
  explicit Materials(World&);
  Vec2 offset(const std::string& material) const;
  void setOffset(const std::string& material, Vec2 offset);

 private:
  std::map<std::string, Vec2> offsets_;
};

}  // namespace derrick
