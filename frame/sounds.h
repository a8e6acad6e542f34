#pragma once
// Sound objects: scene objects with one clip, found by name and played, stopped or asked.
//
//   playSound(world, "downsound");
//   playRandom(world, "voice");              // one of "voice1" .. "voice8"
//
// SoundController plays a sound only if it is silent and stops it only if it plays;
// BgSoundController keeps the one background music object alive across scene loads.

#include <memory>
#include <string_view>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace derrick {

// From the start, also when it is already playing.
void playSound(World& world, std::string_view name);
void stopSound(World& world, std::string_view name);
[[nodiscard]] bool soundPlaying(World& world, std::string_view name);
// Plays family + N, N drawn from 1..8 (eight members, each as likely).
void playRandom(World& world, std::string_view family);

class SoundController : public Component {
 public:
  // The shared one, made on first use; it belongs to no scene object and lives with the world.
  static SoundController& Inst(World& world);

  void awake() override { world_ = &world(); }
  // Plays the sound unless it is playing already (then it goes on from where it is).
  void SoundPlaying(std::string_view SName);
  void SoundStop(std::string_view SName);

 private:
  World* world_ = nullptr;
};

class BgSoundController : public Component {
 public:
  BgSoundController() = default;
  BgSoundController(const BgSoundController& other) : Component(other) {}
  ~BgSoundController() override;

  // The keeper in charge; nullptr before the first one wakes and after its object is gone.
  static BgSoundController* Instance();

  // A second keeper (a reloaded main menu brings one) removes its whole object at once.
  void awake() override;

 private:
  static BgSoundController* instance;
};

}  // namespace derrick
