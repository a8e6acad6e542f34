/*
 * Plays, stops and queries sounds through the AudioSource of an object looked up by name on each
 * call. SoundController adds a check of the playing state, and its shared instance is held by a
 * system of the world. BgSoundController tracks one keeper in a static pointer, claimed in awake
 * and cleared in the destructor.
 */
#include "frame/sounds.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"

namespace derrick {

void playSound(World& world, std::string_view name) { world.find(name).get<AudioSource>().play(); }

void stopSound(World& world, std::string_view name) { world.find(name).get<AudioSource>().stop(); }

bool soundPlaying(World& world, std::string_view name) {
  return world.find(name).get<AudioSource>().isPlaying();
}

void playRandom(World& world, std::string_view family) {
  std::string name(family);
  // The upper bound 9 is not drawn, so a family needs objects numbered 1 to 8.
  name += std::to_string(world.system<Random>().range(1, 9));
  playSound(world, name);
}

// ---- SoundController ----------------------------------------------------------------------

namespace {

// The shared SoundController lives as long as its world, so it never outlives what it plays.
class SharedSoundController : public System {
 public:
  explicit SharedSoundController(World&) {}
  std::unique_ptr<SoundController> inst;
};

}  // namespace

SoundController& SoundController::Inst(World& world) {
  auto& shared = world.system<SharedSoundController>();
  if (!shared.inst) {
    shared.inst = std::make_unique<SoundController>();
    // The shared instance has no scene object to take its world from, so world_ is set here; the
    // play and stop methods use it unchecked.
    shared.inst->world_ = &world;
  }
  return *shared.inst;
}

void SoundController::SoundPlaying(std::string_view SName) {
  auto& source = world_->find(SName).get<AudioSource>();
  if (!source.isPlaying()) source.play();
}

void SoundController::SoundStop(std::string_view SName) {
  auto& source = world_->find(SName).get<AudioSource>();
  if (source.isPlaying()) source.stop();
}

DERRICK_COMPONENT(SoundController)

// ---- BgSoundController --------------------------------------------------------------------

BgSoundController* BgSoundController::instance = nullptr;

BgSoundController::~BgSoundController() {
  // Only the keeper in charge clears the pointer; a duplicate being destroyed must leave the first
  // one registered.
  if (instance == this) instance = nullptr;
}

BgSoundController* BgSoundController::Instance() { return instance; }

void BgSoundController::awake() {
  // A keeper whose object is already destroyed is on its way out and no longer in charge.
  if (instance && instance != this && !instance->object().destroyed()) {
    // The duplicate returns before claiming the pointer or keepAlive, so the first keeper stays in
    // charge.
    object().destroy();
    return;
  }
  instance = this;
  object().keepAlive();
}

DERRICK_COMPONENT(BgSoundController)

}  // namespace derrick
