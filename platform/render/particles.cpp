#include "platform/render/particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/core/world.h"
#include "platform/ui/pictures.h"

namespace derrick {

using nlohmann::json;

// ============================================================================================
// Reading keys (the same readers serve preset files and scene files)
// ============================================================================================

namespace {

using Reader = std::string (*)(ParticleEmitter&, const json&);

std::string readNumber(const json& j, float& out) {
  if (!j.is_number()) return "expected a number";
  out = j.get<float>();
  return "";
}

std::string readWhole(const json& j, int& out, const char* what) {
  if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > 1000000)
    return std::string("expected a whole number of ") + what + ", 0 or more";
  out = j.get<int>();
  return "";
}

std::string readFlag(const json& j, bool& out) {
  if (!j.is_boolean()) return "expected true or false";
  out = j.get<bool>();
  return "";
}

// [a, b] or one number for both.
std::string readPair(const json& j, FloatRange& out, const char* shape) {
  if (j.is_number()) {
    out = {j.get<float>(), j.get<float>()};
    return "";
  }
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    return std::string("expected ") + shape + " or one number";
  out = {j[0].get<float>(), j[1].get<float>()};
  return "";
}

std::string readVec2(const json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return "expected [x, y]";
  out = {j[0].get<float>(), j[1].get<float>()};
  return "";
}

std::string readColor(const json& j, Color& out) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const std::string bad = "'" + s + "' is not a colour '#RRGGBB' or '#RRGGBBAA'";
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return bad;
    float channel[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
      int v = 0;
      for (std::size_t k = i; k < i + 2; ++k) {
        const char h = s[k];
        const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (d < 0) return bad;
        v = v * 16 + d;
      }
      channel[c] = static_cast<float>(v) / 255.0f;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return "";
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
      std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); })) {
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return "";
  }
  return "expected a colour: '#RRGGBB', '#RRGGBBAA' or [r, g, b, a] from 0 to 1";
}

struct Key {
  const char* name;
  Reader read;
};

constexpr std::array kKeys{
    Key{"image",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (j.is_string()) {
            e.image = j.get<std::string>();
            e.moreImages.clear();
            return "";
          }
          if (!j.is_array() || j.empty() || j.size() > 255 ||
              !std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_string(); }))
            return "expected a picture, or a list of pictures";
          e.image = j[0].get<std::string>();
          e.moreImages.clear();
          for (std::size_t i = 1; i < j.size(); ++i) e.moreImages.push_back(j[i].get<std::string>());
          return "";
        }},
    Key{"sortingOrder",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (!j.is_number_integer()) return "expected a whole number";
          e.sortingOrder = j.get<int>();
          return "";
        }},
    Key{"burst", [](ParticleEmitter& e, const json& j) { return readWhole(j, e.settings.burst, "particles"); }},
    Key{"rate",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (!j.is_number() || j.get<float>() < 0) return "expected particles per second, 0 or more";
          e.settings.rate = j.get<float>();
          return "";
        }},
    Key{"duration",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (!j.is_number() || j.get<float>() < 0) return "expected seconds, 0 or more (0: until stopped)";
          e.settings.duration = j.get<float>();
          return "";
        }},
    Key{"loop", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.loop); }},
    Key{"lifetime",
        [](ParticleEmitter& e, const json& j) -> std::string {
          FloatRange r;
          if (std::string what = readPair(j, r, "[min, max] seconds"); !what.empty()) return what;
          if (r.min <= 0 || r.max <= 0) return "a particle lives more than 0 seconds";
          e.settings.lifetime = r;
          return "";
        }},
    Key{"speed", [](ParticleEmitter& e, const json& j) { return readPair(j, e.settings.speed, "[min, max] units per second"); }},
    Key{"direction", [](ParticleEmitter& e, const json& j) { return readNumber(j, e.settings.direction); }},
    Key{"spread", [](ParticleEmitter& e, const json& j) { return readNumber(j, e.settings.spread); }},
    Key{"gravity", [](ParticleEmitter& e, const json& j) { return readVec2(j, e.settings.gravity); }},
    Key{"size",
        [](ParticleEmitter& e, const json& j) -> std::string {
          FloatRange r;
          if (std::string what = readPair(j, r, "[start, end] scene units"); !what.empty()) return what;
          if (r.min < 0 || r.max < 0) return "a size is 0 or more";
          e.settings.size = r;
          return "";
        }},
    Key{"colors",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (!j.is_array() || j.empty()) return "expected a list of colours";
          std::vector<Color> list;
          for (std::size_t i = 0; i < j.size(); ++i) {
            Color c;
            if (std::string what = readColor(j[i], c); !what.empty()) return "colour " + std::to_string(i) + ": " + what;
            list.push_back(c);
          }
          e.settings.colors = std::move(list);
          return "";
        }},
    Key{"fadeOut", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.fadeOut); }},
    Key{"spin", [](ParticleEmitter& e, const json& j) { return readPair(j, e.settings.spin, "[min, max] degrees per second"); }},
    Key{"startRotation", [](ParticleEmitter& e, const json& j) { return readPair(j, e.settings.startRotation, "[min, max] degrees"); }},
    Key{"shape",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (j == "point") e.settings.shape = EmitShape::Point;
          else if (j == "box") e.settings.shape = EmitShape::Box;
          else return "expected \"point\" or \"box\"";
          return "";
        }},
    Key{"boxSize", [](ParticleEmitter& e, const json& j) { return readVec2(j, e.settings.boxSize); }},
    Key{"playOnStart", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.playOnStart); }},
    Key{"atTouch", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.atTouch); }},
    Key{"maxParticles", [](ParticleEmitter& e, const json& j) { return readWhole(j, e.settings.maxParticles, "particles"); }},
};
static_assert(kKeys.size() <= 32, "givenKeys_ holds one bit per key");

std::string keyList() {
  std::string list;
  for (const Key& k : kKeys) list += (list.empty() ? "" : ", ") + std::string(k.name);
  return list;
}

}  // namespace

template <std::size_t K>
std::string ParticleEmitter::readKey(const json& j, const LoadContext& context) {
  std::string what = setKey(K, j, true);
  if (what.empty() && std::string_view(kKeys[K].name) == "image") what = findImages(context.sceneDir, context.dataDir);
  return what;
}

std::string ParticleEmitter::findImages(const std::filesystem::path& sceneDir, const std::filesystem::path& dataDir) {
  auto find = [&](std::string& name) {
    PictureFile found = findPicture(name, sceneDir, dataDir);
    if (found.error.empty()) name = std::move(found.path);
    return found.error;
  };
  if (!image.empty())
    if (std::string what = find(image); !what.empty()) return what;
  for (std::string& more : moreImages)
    if (std::string what = find(more); !what.empty()) return what;
  return "";
}

std::string ParticleEmitter::setKey(std::size_t key, const json& j, bool fromScene) {
  std::string what = kKeys[key].read(*this, j);
  if (what.empty() && fromScene) givenKeys_ |= 1u << key;
  return what;
}

std::string ParticleEmitter::readPreset(const json& j, const LoadContext& context) {
  if (!j.is_string() || j.get<std::string>().empty()) return "expected the name of a file in assets/particles/";
  return applyPreset(j.get<std::string>(), context);
}

std::string ParticleEmitter::applyPreset(const std::string& name, const LoadContext& context) {
  const std::string file = "assets/particles/" + name + ".json";
  std::ifstream in(context.dataDir / file);
  if (!in) return "no preset file " + file;
  std::stringstream text;
  text << in.rdbuf();
  json root;
  try {
    root = json::parse(text.str());
  } catch (const json::parse_error& e) {
    return file + ": not valid JSON: " + e.what();
  }
  if (!root.is_object()) return file + ": a preset is an object of emitter keys";
  ParticleEmitter scratch;  // checks the keys the scene file overrides
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() == "comment") continue;
    std::size_t key = 0;
    while (key < kKeys.size() && it.key() != kKeys[key].name) ++key;
    if (key == kKeys.size()) return file + ": /" + it.key() + ": no such key (a preset has " + keyList() + ")";
    ParticleEmitter& into = (givenKeys_ & (1u << key)) ? scratch : *this;
    if (std::string what = into.setKey(key, *it, false); !what.empty()) return file + ": /" + it.key() + ": " + what;
  }
  // A preset's pictures are the game's shared ones, under the data folder.
  if (!(givenKeys_ & 1u) && root.contains("image"))
    if (std::string what = findImages(context.dataDir, context.dataDir); !what.empty()) return file + ": /image: " + what;
  preset = name;
  return "";
}

namespace {
template <std::size_t... K>
void describeKeys(Fields<ParticleEmitter>& f, std::index_sequence<K...>) {
  (f.custom(kKeys[K].name, &ParticleEmitter::readKey<K>), ...);
}
}  // namespace

void ParticleEmitter::describe(Fields<ParticleEmitter>& f) {
  describeKeys(f, std::make_index_sequence<kKeys.size()>{});
  f.custom("preset", &ParticleEmitter::readPreset);
}

// ============================================================================================
// Simulation
// ============================================================================================

void ParticleEmitter::Generator::seed(std::uint32_t s) {
  state = 0x853C49E6748FEA9Bull ^ (static_cast<std::uint64_t>(s) << 17 | s);
  next();
}

std::uint32_t ParticleEmitter::Generator::next() {
  const std::uint64_t old = state;
  state = old * 6364136223846793005ull + 1442695040888963407ull;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float ParticleEmitter::Generator::unit() {
  return static_cast<float>(next() >> 8) / 16777216.0f;
}

float ParticleEmitter::draw(FloatRange r) {
  return r.min + (r.max - r.min) * random_.unit();
}

std::size_t ParticleEmitter::capacity() const {
  const ParticleSettings& s = settings;
  if (s.maxParticles > 0) return static_cast<std::size_t>(s.maxParticles);
  const float longest = std::max(s.lifetime.min, s.lifetime.max);
  // Bursts that can be in the air together: a replay over the last one, or a loop's cycles.
  const std::size_t bursts = s.loop && s.duration > 0 ? 1 + static_cast<std::size_t>(std::ceil(longest / s.duration)) : 2;
  const std::size_t stream = s.rate > 0 ? static_cast<std::size_t>(std::ceil(s.rate * longest)) + 1 : 0;
  return std::max<std::size_t>(1, static_cast<std::size_t>(s.burst) * bursts + stream);
}

void ParticleEmitter::prepare() {
  if (!prepared_) {
    random_.seed(world().system<Random>().seedFor(object().name()));
    prepared_ = true;
  }
  room_ = capacity();
  if (particles_.capacity() < room_) particles_.reserve(room_);
}

void ParticleEmitter::start() {
  prepare();
  if (settings.playOnStart) play();
}

void ParticleEmitter::play() {
  at_.reset();
  if (settings.atTouch) at_ = world().system<Input>().actionPoint();
  if (at_) at_->z = object().position().z;
  begin();
}

void ParticleEmitter::playAt(Vec3 point) {
  at_ = point;
  begin();
}

void ParticleEmitter::begin() {
  prepare();
  playing_ = true;
  cycleTime_ = 0;
  owed_ = 0;
  emitting_ = settings.rate > 0 || settings.duration > 0;
  locate();
  emitBurst(0);
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEmitter::stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleEmitter::locate() {
  origin_ = at_.value_or(object().position());
  turn_ = object().worldRotation();
}

void ParticleEmitter::emitBurst(float age) {
  for (int i = 0; i < settings.burst; ++i) emit(age);
}

void ParticleEmitter::emit(float age) {
  const ParticleSettings& s = settings;
  Particle* p = nullptr;
  if (particles_.size() < room_) {
    p = &particles_.emplace_back();
  } else if (!particles_.empty()) {
    // Full: the particle nearest its end makes room, so the newest burst always shows.
    p = &*std::max_element(particles_.begin(), particles_.end(),
                           [](const Particle& a, const Particle& b) { return a.age * b.life < b.age * a.life; });
    *p = Particle{};
  } else {
    return;
  }
  Vec3 offset{};
  if (s.shape == EmitShape::Box)
    offset = turn_.rotate({(random_.unit() - 0.5f) * s.boxSize.x, (random_.unit() - 0.5f) * s.boxSize.y, 0});
  const float angle = (s.direction + (random_.unit() - 0.5f) * s.spread) * kDegToRad;
  const float speed = draw(s.speed);
  p->position = origin_ + offset;
  p->velocity = turn_.rotate({std::cos(angle), std::sin(angle), 0}) * speed;
  p->life = draw(s.lifetime);
  p->rotation = draw(s.startRotation);
  p->spin = draw(s.spin);
  p->color = s.colors.empty() ? Color{} : s.colors[random_.next() % s.colors.size()];
  p->startAlpha = p->color.a;
  p->imageIndex = moreImages.empty() ? 0 : static_cast<std::uint8_t>(random_.next() % (moreImages.size() + 1));
  p->age = 0;
  simulate(*p, age);
}

void ParticleEmitter::simulate(Particle& p, float dt) const {
  const ParticleSettings& s = settings;
  p.age += dt;
  p.velocity = p.velocity + Vec3{s.gravity.x, s.gravity.y, 0} * dt;
  p.position = p.position + p.velocity * dt;
  p.rotation += p.spin * dt;
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  p.size = s.size.min + (s.size.max - s.size.min) * t;
  p.color.a = s.fadeOut ? p.startAlpha * (1 - t) : p.startAlpha;
}

void ParticleEmitter::update() {
  const float dt = world().clock().deltaTime;
  if (dt <= 0) return;  // a frozen clock freezes the particles too

  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    if (p.age + dt >= p.life) {
      p = particles_.back();  // order does not matter to the drawing, so swap out the dead
      particles_.pop_back();
      continue;
    }
    simulate(p, dt);
    ++i;
  }

  if (emitting_) {
    const ParticleSettings& s = settings;
    locate();
    // Of this frame, the part that still belongs to a cycle that does not loop.
    const float active = s.duration > 0 && !s.loop ? std::clamp(s.duration - cycleTime_, 0.0f, dt) : dt;
    cycleTime_ += dt;
    if (s.rate > 0) {
      owed_ += s.rate * active;
      // Each particle is born at its own moment of the frame, so a stream does not come in clumps.
      while (owed_ >= 1) {
        owed_ -= 1;
        emit(owed_ / s.rate + (dt - active));
      }
    }
    if (s.duration > 0 && cycleTime_ >= s.duration) {
      if (s.loop) {
        while (cycleTime_ >= s.duration) {
          cycleTime_ -= s.duration;
          emitBurst(cycleTime_);
        }
      } else {
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

DERRICK_COMPONENT(ParticleEmitter)

}  // namespace derrick
