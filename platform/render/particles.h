#pragma once
// ParticleEmitter: bursts and streams of small sprites (stars, confetti, dust, oil, steam).
// The emitter simulates its particles on the game clock; platform/render draws what
// particles() returns, each as the picture imageOf(particle) (the emitter's `image` unless the
// emitter has more pictures to pick from) in its own aspect with its longer side `size` scene
// units (a square without a picture), turned by `rotation` and tinted by `color`, under the
// emitter's `sortingOrder`.
//
// In a scene file:
//   { "type": "ParticleEmitter", "preset": "hit", "burst": 40 }
// "preset" names assets/particles/<name>.json, whose keys are the ones below; the preset gives
// the defaults and every key the scene file gives overrides it, whatever the order of keys.
//
// Keys (preset file or scene file):
//   image         a picture, or a list of pictures each particle picks one of at random
//   sortingOrder  whole number
//   burst         particles emitted at once by play() (and at each new cycle of a loop), ≤ 10000
//   rate          particles per second while emitting (a stream), ≤ 10000
//   duration      seconds of one cycle, 0.01 to 3600; 0: emits until stop() (a burst alone: just
//                 the burst)
//   loop          at the end of a cycle start the next one (burst again)
//   lifetime      seconds, [min, max] or one number, more than 0 and at most 60
//   speed         scene units per second, [min, max] or one number
//   direction     degrees (0 right, 90 up), turned with the emitter's object
//   spread        degrees of the cone around direction (360: every way)
//   gravity       [x, y], scene units per second², in scene axes
//   size          [start, end] in scene units over a particle's life, or one number
//   colors        list of colours ('#RRGGBB', '#RRGGBBAA' or [r, g, b, a]); each particle picks one
//   fadeOut       alpha goes from the colour's to 0 over a particle's life
//   spin          degrees per second, [min, max] or one number
//   startRotation degrees, [min, max] or one number
//   shape         "point" or "box" (a box of boxSize, centred on the object, turned with it)
//   boxSize       [width, height] in scene units
//   playOnStart   play() when the component starts
//   atTouch       play() comes out where the child last acted in this scene (Input::actionPoint:
//                 the hole just drilled, the valve just turned), and at the object before any touch
//   maxParticles  how many may live at once; 0: enough for the settings (two overlapping bursts
//                 plus a full stream). When full, a new particle takes the place of the one
//                 nearest its end, so a fresh burst always shows. Never more than 10000.
// Sizes and boxes are 0 to 100 scene units; other numbers are finite, within ±100000. A value
// out of range is a load error naming the file and the key.
//
// play() (re)starts: the burst comes out at once and the stream runs. stop() ends the emission
// at once; particles in the air finish their lives. isPlaying() is true from play() until
// stop(), or until the emission has ended by itself (a lone burst, a cycle without loop) and its
// last particle has died. So "play unless playing" restarts a stream right after a stop even
// while its last particles are still falling.
//
// Particles live in scene space: moving the emitter later leaves the ones in the air alone.
// Draws come from the emitter's own generator, seeded from the run's seed and the object's name,
// so the game's own random draws do not shift however many particles fly.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

// No emitter holds more, whatever its settings: a screenful, and a bound on a frame's work.
inline constexpr std::size_t kMaxParticles = 10000;
inline constexpr int kMaxCyclesPerFrame = 100;

struct Particle {
  Vec3 position{};  // scene units, world space
  Vec3 velocity{};
  float size = 0.1f;
  float rotation = 0;  // degrees
  Color color{};
  float age = 0, life = 1;
  // The emitter's bookkeeping: the picture (0: image, k: moreImages[k - 1]), the turning speed
  // in degrees per second and the colour's alpha at birth.
  std::uint8_t imageIndex = 0;
  float spin = 0;
  float startAlpha = 1;
};

struct FloatRange {
  float min = 0, max = 0;
  friend bool operator==(FloatRange, FloatRange) = default;
};

enum class EmitShape { Point, Box };

// What a preset or a scene file sets, apart from image and sorting order.
struct ParticleSettings {
  int burst = 10;
  float rate = 0;
  float duration = 0;
  bool loop = false;
  FloatRange lifetime{0.8f, 1.2f};
  FloatRange speed{1, 2};
  float direction = 90;
  float spread = 360;
  Vec2 gravity{};
  FloatRange size{0.2f, 0.2f};  // start, end
  std::vector<Color> colors{Color{}};
  bool fadeOut = true;
  FloatRange spin{};
  FloatRange startRotation{};
  EmitShape shape = EmitShape::Point;
  Vec2 boxSize{1, 1};
  bool playOnStart = false;
  bool atTouch = false;
  int maxParticles = 0;
};

class ParticleEmitter : public Component {
 public:
  static void describe(Fields<ParticleEmitter>& f);

  std::string image;  // the particle's sprite (SVG), like Sprite::image
  int sortingOrder = 0;
  std::vector<std::string> moreImages;  // further pictures each particle may pick instead
  ParticleSettings settings;
  std::string preset;  // the preset's name, when one was read

  void start() override;
  void update() override;

  void play();
  // play(), coming out at a scene point instead of the object (until the next play).
  void playAt(Vec3 point);
  void stop();
  [[nodiscard]] bool isPlaying() const { return playing_; }
  // True while new particles still come out (a stream running, a loop going on).
  [[nodiscard]] bool isEmitting() const { return emitting_; }
  [[nodiscard]] std::span<const Particle> particles() const { return particles_; }
  [[nodiscard]] const std::string& imageOf(const Particle& p) const {
    return p.imageIndex == 0 || p.imageIndex > moreImages.size() ? image : moreImages[p.imageIndex - 1];
  }
  // How many particles may live at once with the current settings.
  [[nodiscard]] std::size_t capacity() const;

  // Reads a preset file's keys into this emitter, except those a scene file already gave;
  // returns what is wrong (naming the file), or "".
  // The name is a file under assets/particles/ of the data folder, and stays there.
  std::string applyPreset(const std::string& name, const LoadContext& context);
  // The same for a preset's text already read (`name` serves the messages).
  std::string applyPresetText(const std::string& text, const std::string& name, const LoadContext& context);
  // The key readers of both preset and scene files; public so the registry can reach them.
  template <std::size_t K>
  std::string readKey(const nlohmann::json& j, const LoadContext&);
  std::string readPreset(const nlohmann::json& j, const LoadContext& context);

 protected:
  std::vector<Particle> particles_;

 private:
  struct Generator {  // a small PCG, the same numbers on every platform
    std::uint64_t state = 0x853C49E6748FEA9Bull;
    void seed(std::uint32_t s);
    std::uint32_t next();
    float unit();  // [0, 1)
  };
  std::string setKey(std::size_t key, const nlohmann::json& j, bool fromScene);
  // Finds the pictures the emitter names, beside the scene first, as sprites do; what is wrong, or "".
  std::string findImages(const std::filesystem::path& sceneDir, const std::filesystem::path& dataDir);
  void prepare();
  void begin();
  void locate();
  void emit(float age);
  void emitBurst(float age);
  void makeRoom(std::size_t coming);
  void simulate(Particle& p, float dt) const;
  [[nodiscard]] float draw(FloatRange r);

  Generator random_;
  std::uint32_t givenKeys_ = 0;  // keys the scene file gave, which a preset must not overwrite
  bool prepared_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float owed_ = 0;        // the stream's fraction of a particle carried to the next frame
  std::size_t room_ = 0;  // capacity() when play() last ran
  // Where the object stood for this frame's emissions, or the point this play comes out at.
  Vec3 origin_{};
  std::optional<Vec3> at_{};
  Quat turn_{};
};

}  // namespace derrick
