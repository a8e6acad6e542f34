// The well level's branches of CollisionScript: the digger's crusher staying in a dig spot digs
// while an arrow is held (the armed dig contact of frame/dig.h). "col1" grows the first hole and
// takes the camera down with it; "col2", a trigger only once the first stroke is done, grows the
// second and takes the camera deeper.

#include <typeinfo>

#include "frame/dig.h"
#include "levels/collision_script.h"
#include "levels/land/well/s5.h"

namespace derrick {

namespace {

void dig(CollisionScript& self, SceneObject& other, std::string_view spot, const DigStroke& stroke) {
  if (self.object().name() != spot || !isCrusher(other)) return;
  self.world().log("a");
  (void)digStay(self.world(), s5::holeCheck, stroke);
}

void firstHole(CollisionScript& self, SceneObject& other) {
  dig(self, other, "col1",
      {.hole = "hole1",
       .growth = {.y = 1, .time = 4, .easetype = Ease::linear},
       .camera = TweenRequest{.y = -1.25f, .islocal = true, .time = 4, .easetype = Ease::linear},
       .effect = "drills2",
       .sound = "drilling1"});
}

void secondHole(CollisionScript& self, SceneObject& other) {
  dig(self, other, "col2",
      {.hole = "hole2",
       .growth = {.y = 1, .time = 5, .easetype = Ease::linear},
       .camera = TweenRequest{.y = -3.2f, .islocal = true, .time = 4, .easetype = Ease::linear},
       .effect = "drills2",
       .sound = "drilling1"});
}

const CollisionScript::Branches well{typeid(s5), {}, {firstHole, secondHole}};

}  // namespace

}  // namespace derrick
