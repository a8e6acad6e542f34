// The third land level's branch of CollisionScript: the wrench reaching the bolt now offered,
// "col" + colCount, and the timed return stopWrench on that bolt's responder.

#include <string>

#include "frame/game_manager.h"
#include "frame/sounds.h"
#include "levels/collision_script.h"
#include "levels/land/parts/s3.h"
#include "platform/physics/physics.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {

void wrenchOnBolt(CollisionScript& self, SceneObject& other) {
  const int n = GameManager::Instance().colCount;
  if (other.name() != "wrench" || self.object().name() != "col" + std::to_string(n)) return;
  // A contact while it rocks on the bolt is not a new one: it is offered again only from home.
  if (!s3::kWrench.offered(self.world())) return;
  World& w = self.world();
  SceneObject& bolt = self.object();
  bolt.remove<BoxCollider>();
  bolt.remove<RigidBody>();
  s3::kWrench.snap(w, n);
  playRandom(w, "random");
  s3::kWrench.rockFor(self, "stopWrench", 2);
  playSound(w, "wrenchsound");
  w.find("pointer" + std::to_string(n)).get<Sprite>().color = white(0);
}

// Two seconds after the contact, on the bolt's responder.
void stopWrench(CollisionScript& self) {
  World& w = self.world();
  w.find("s3").get<s3>().wrenchPos();
  stopSound(w, "wrenchsound");
}

const CollisionScript::Branches bolts{{wrenchOnBolt}, {}, {{"stopWrench", [](Component& self, int) {
                                                              stopWrench(static_cast<CollisionScript&>(self));
                                                            }}}};

}  // namespace

}  // namespace derrick
