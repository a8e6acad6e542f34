// The twin of world_test.cpp's helper class: same name, different method.
#include "platform/core/world.h"

using namespace derrick;

namespace {
struct Twin : Component {
  int hits = 0;
  void hit() { hits += 10; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Twin::hit>("hit")};
    return t;
  }
};
}  // namespace

int twinHitsInOtherFile() {
  World w;
  auto& twin = w.create("o").add<Twin>();
  w.send(twin.object(), "hit");
  return twin.hits;
}
