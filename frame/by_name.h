#pragma once
// Acting on scene objects by name, one way for every component of the game: controllers, drag
// handles and trigger responders show and hide markers, switch tap handling and play sounds and
// bursts through these. Each finds its object at the moment of the call, loudly (a missing
// object or component is a scene-data fault, see World::find).
//
//   hide(world, "pointer3");             // a white sprite at alpha 0 (1 shows it, 0.5 dims it)
//   setTap(world, "next", true);         // the button's tap handling; its collider is apart
//   playEffect(world, "hit2");           // a particle burst
//
// ByName<Self> gives a component class the same helpers as members, on its own world:
//   class s4 : public Controller { ... hide("pointer1"); play("valve"); ... };
// The sound helpers (playSound, playRandom ...) are in sounds.h.

#include <string_view>

#include "frame/sounds.h"
#include "platform/core/world.h"

namespace derrick {

// Markers, outlines, bars and panels are shown and hidden by the alpha of a white sprite colour.
void setAlpha(World& world, std::string_view name, float alpha);
inline void show(World& world, std::string_view name) { setAlpha(world, name, 1); }
inline void hide(World& world, std::string_view name) { setAlpha(world, name, 0); }
// A button's tap handling, on or off.
void setTap(World& world, std::string_view name, bool on);
[[nodiscard]] bool tapOn(World& world, std::string_view name);
// A particle effect, by name.
void playEffect(World& world, std::string_view particles);
void stopEffect(World& world, std::string_view particles);

template <class Self>
class ByName {
 public:
  void setAlpha(std::string_view name, float alpha) { derrick::setAlpha(at(), name, alpha); }
  void show(std::string_view name) { derrick::show(at(), name); }
  void hide(std::string_view name) { derrick::hide(at(), name); }
  void setTap(std::string_view name, bool on) { derrick::setTap(at(), name, on); }
  [[nodiscard]] bool tapOn(std::string_view name) { return derrick::tapOn(at(), name); }
  void play(std::string_view sound) { playSound(at(), sound); }
  void stop(std::string_view sound) { stopSound(at(), sound); }
  [[nodiscard]] bool isPlaying(std::string_view sound) { return soundPlaying(at(), sound); }
  // One of the family "voice" or "random", 1..8 drawn anew each time.
  void playRandom(std::string_view family) { derrick::playRandom(at(), family); }
  void playEffect(std::string_view particles) { derrick::playEffect(at(), particles); }
  void stopEffect(std::string_view particles) { derrick::stopEffect(at(), particles); }

 private:
  World& at() { return static_cast<Self&>(*this).world(); }
};

}  // namespace derrick
