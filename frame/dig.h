#pragma once
// The armed dig contact: a digger's crusher digs where its collider "crusheCol" stays inside a
// dig spot's trigger. A press of the dig button arms the level's flag (holeCheck) and its
// release disarms it; the first stay after a press starts the hole's growth, and the camera's
// descent where the camera follows, from where they were paused, and disarms the flag, so a
// press digs once however long the crusher stays. Every stay turns the crusher's animator on.
//
//   void CollisionScript on "col1" ... triggerStay(other):
//     if (!isCrusher(other)) return;
//     digStay(world(), s5::holeCheck,
//             {.hole = "hole1",
//              .growth = {.y = 1, .time = 4, .easetype = Ease::linear},
//              .camera = TweenRequest{.y = -1.25f, .islocal = true, .time = 4, .easetype = Ease::linear},
//              .effect = "drills2",
//              .sound = "drilling1"});
//
// The press resumes the rod's requests (hold.h); the release pauses the rod, the hole and the
// camera and sets the flag false.

#include <optional>
#include <string_view>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace derrick {

inline constexpr std::string_view kCrusherCollider = "crusheCol";
[[nodiscard]] inline bool isCrusher(const SceneObject& other) { return other.name() == kCrusherCollider; }

struct DigStroke {
  std::string_view hole;  // the hole's sprite, grown by `growth` (a scale request)
  TweenRequest growth{};
  std::optional<TweenRequest> camera{};  // the "Main Camera" move, where the camera follows
  std::string_view effect{};             // a particle effect played unless it is playing
  std::string_view sound{};              // a sound played unless it is playing
  std::string_view crusher = "crusher";  // the object whose animator turns the drill
};

// One stay of the crusher in a dig spot; true when this stay started the stroke.
bool digStay(World& world, bool& armed, const DigStroke& stroke);

}  // namespace derrick
