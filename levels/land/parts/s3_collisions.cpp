// The third land level's branch of CollisionScript: the wrench reaching the bolt now offered,
// "col" + colCount, and the timed return stopWrench on that bolt's responder.

#include <string>

#include "frame/game_manager.h"
#include "levels/collision_script.h"
#include "levels/land/parts/s3.h"
#include "platform/physics/physics.h"

namespace derrick {

namespace {

void wrenchOnBolt(CollisionScript& self, SceneObject& other) {
  const int n = GameManager::Instance().colCount;
  if (other.name() != "wrench" || self.object().name() != "col" + std::to_string(n)) return;
  // A contact while it rocks on the bolt is not a new one: it is offered again only from home.
  if (!s3::kWrench.offered(self.world())) return;
  SceneObject& bolt = self.object();
  bolt.remove<BoxCollider>();
  bolt.remove<RigidBody>();
  s3::kWrench.snap(self.world(), n);
  self.playRandom("random");
  s3::kWrench.rockFor(self, "stopWrench", 2);
  self.play("wrenchsound");
  self.hide("pointer" + std::to_string(n));
}

// Two seconds after the contact, on the bolt's responder.
void stopWrench(CollisionScript& self) {
  self.world().find("s3").get<s3>().wrenchPos();
  self.stop("wrenchsound");
}

void stopWrenchByName(Component& self, int) { stopWrench(static_cast<CollisionScript&>(self)); }

const CollisionScript::Branches bolts{typeid(s3), {wrenchOnBolt}, {}, {{"stopWrench", stopWrenchByName}}};

}  // namespace

}  // namespace derrick
