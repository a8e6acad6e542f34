/*
 * Reads an emitter's settings from JSON and then flies its particles on the game clock. One table
 * pairs each key name with a reader; scene files and presets both go through it, and a bit mask of
 * the keys the scene gave keeps a preset from overwriting them. Playing fixes the point of
 * emission, sizes the pool, resets the cycle and emits the first burst. After that each update
 * first ages or drops the living particles and then emits what the stream and the loop owe. The
 * pool size is set when playing starts and bounds every later emission, so nothing may be emitted
 * before it is known.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/data_path.h"
#include "platform/core/json_text.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/pictures.h"

namespace derrick {

using nlohmann::json;

// ============================================================================================
// Reading keys (the same readers serve preset files and scene files)
// ============================================================================================

namespace {

using Reader = std::string (*)(ParticleEmitter&, const json&);

// Every value is bounded, so no preset can stall a frame or ask for more memory than a screen of
// particles needs.
constexpr float kMaxRate = 10000;        // particles per second
constexpr float kMinCycle = 0.01f;       // seconds of a cycle that is not 0
constexpr float kMaxSeconds = 3600;      // a cycle
constexpr float kMaxLifetime = 60;       // seconds
constexpr float kMaxMagnitude = 100000;  // speeds, gravity, spin, angles
constexpr float kMaxSize = 100;          // scene units (a screen is 9.6 wide)

// A finite number within ±limit.
std::string readNumber(const json& j, float& out, float limit = kMaxMagnitude) {
  float v = 0;
  // An empty string means success in all these readers; any other string is the message for the
  // user.
  if (std::string what = finiteFloat(j, v); !what.empty()) return what;
  if (std::fabs(v) > limit)
    return "expected a number from -" + std::to_string(static_cast<int>(limit)) + " to " +
           std::to_string(static_cast<int>(limit));
  // Written only after both checks, so a refused value leaves the target as it was.
  out = v;
  return "";
}

// The range is checked on the value as a double, so a huge integer is refused before the
// conversion to int could wrap it. A number written 5.0 is a float to the JSON library and is
// refused too.
std::string readWhole(const json& j, int& out, const char* what) {
  if (!j.is_number_integer() || j.get<double>() < 0 || j.get<double>() > static_cast<double>(kMaxParticles))
    return std::string("expected a whole number of ") + what + " from 0 to " + std::to_string(kMaxParticles);
  out = j.get<int>();
  return "";
}

std::string readFlag(const json& j, bool& out) {
  if (!j.is_boolean()) return "expected true or false";
  out = j.get<bool>();
  return "";
}

// [a, b] or one number for both.
std::string readPair(const json& j, FloatRange& out, const char* shape, float limit = kMaxMagnitude) {
  // A lone number fills both ends: 2 becomes {2, 2}, which draw() turns into exactly 2 and which
  // keeps a size constant.
  if (j.is_number()) {
    float v = 0;
    if (std::string what = readNumber(j, v, limit); !what.empty()) return what;
    out = {v, v};
    return "";
  }
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    return std::string("expected ") + shape + " or one number";
  // Filled aside, so a bad second number cannot leave half a pair behind. The order of the two is
  // not checked: [2, 1] is accepted, draw() works across a reversed range and a size may shrink.
  FloatRange r;
  // The leading slash marks a path inside the value; applyPresetText joins it to the key, giving
  // for instance "/speed/0: " and the reason.
  if (std::string what = readNumber(j[0], r.min, limit); !what.empty()) return "/0: " + what;
  if (std::string what = readNumber(j[1], r.max, limit); !what.empty()) return "/1: " + what;
  out = r;
  return "";
}

std::string readVec2(const json& j, Vec2& out, float limit = kMaxMagnitude) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return "expected [x, y]";
  Vec2 v;
  if (std::string what = readNumber(j[0], v.x, limit); !what.empty()) return "/0: " + what;
  if (std::string what = readNumber(j[1], v.y, limit); !what.empty()) return "/1: " + what;
  out = v;
  return "";
}

std::string readColor(const json& j, Color& out) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const std::string bad = "'" + s + "' is not a colour '#RRGGBB' or '#RRGGBBAA'";
    // With only 7 or 9 characters let through, the loop below always finds whole pairs of digits
    // and at most four channels.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return bad;
    // Alpha starts at 1, so '#RRGGBB' is opaque.
    float channel[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
      int v = 0;
      for (std::size_t k = i; k < i + 2; ++k) {
        const char h = s[k];
        const int d = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                             : -1;
        if (d < 0) return bad;
        // Two hex digits make one byte: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about
        // 0.5.
        v = v * 16 + d;
      }
      channel[c] = static_cast<float>(v) / 255.0f;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return "";
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
      std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); })) {
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i)
      if (std::string what = readNumber(j[i], c[i], 1); !what.empty())
        return "/" + std::to_string(i) + ": a colour's channels go from 0 to 1";
    out = {c[0], c[1], c[2], c[3]};
    return "";
  }
  return "expected a colour: '#RRGGBB', '#RRGGBBAA' or [r, g, b, a] from 0 to 1";
}

// The readers are lambdas without captures, so they convert to plain function pointers and the
// table can be constexpr.
struct Key {
  const char* name;
  Reader read;
};

// A key's place in this table is its identity: the bit in givenKeys_ and the template argument of
// readKey. "image" has to stay first, because applyPresetText tests bit 0 for it.
constexpr std::array kKeys{
    Key{"image",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (j.is_string()) {
            e.image = j.get<std::string>();
            // Drops the further pictures of a list read earlier, or particles would go on picking
            // them.
            e.moreImages.clear();
            return "";
          }
          // At most 255 pictures, so that a particle's one-byte imageIndex can number them all.
          if (!j.is_array() || j.empty() || j.size() > 255 ||
              !std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_string(); }))
            return "expected a picture, or a list of pictures";
          // The first picture is index 0 and the rest follow from 1: of ["a", "b", "c"], "c" is
          // moreImages[1] and has index 2.
          e.image = j[0].get<std::string>();
          e.moreImages.clear();
          for (std::size_t i = 1; i < j.size(); ++i) e.moreImages.push_back(j[i].get<std::string>());
          return "";
        }},
    Key{"sortingOrder",
        [](ParticleEmitter& e, const json& j) -> std::string { return wholeInt(j, e.sortingOrder); }},
    Key{"burst",
        [](ParticleEmitter& e, const json& j) { return readWhole(j, e.settings.burst, "particles"); }},
    Key{"rate",
        [](ParticleEmitter& e, const json& j) -> std::string {
          float v = 0;
          // readNumber's limit works in both directions, so negative rates need their own test.
          // Its message is replaced by one that states the real range.
          if (!readNumber(j, v, kMaxRate).empty() || v < 0)
            return "expected particles per second, from 0 to " + std::to_string(static_cast<int>(kMaxRate));
          e.settings.rate = v;
          return "";
        }},
    Key{"duration",
        [](ParticleEmitter& e, const json& j) -> std::string {
          float v = 0;
          // 0 is let through as a meaning of its own, while 0.005 is refused: a tiny cycle would
          // end many times in one frame.
          if (!readNumber(j, v, kMaxSeconds).empty() || v < 0 || (v > 0 && v < kMinCycle))
            return "expected seconds, 0 (until stopped) or from 0.01 to 3600";
          e.settings.duration = v;
          return "";
        }},
    Key{"loop", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.loop); }},
    Key{"lifetime",
        [](ParticleEmitter& e, const json& j) -> std::string {
          FloatRange r;
          if (std::string what = readPair(j, r, "[min, max] seconds", kMaxLifetime); !what.empty())
            return what;
          // simulate() divides the age by the life, so a life of 0 must never come out of a file.
          if (r.min <= 0 || r.max <= 0) return "a particle lives more than 0 seconds (and at most 60)";
          e.settings.lifetime = r;
          return "";
        }},
    Key{"speed", [](ParticleEmitter& e,
                    const json& j) { return readPair(j, e.settings.speed, "[min, max] units per second"); }},
    Key{"direction", [](ParticleEmitter& e, const json& j) { return readNumber(j, e.settings.direction); }},
    Key{"spread", [](ParticleEmitter& e, const json& j) { return readNumber(j, e.settings.spread); }},
    Key{"gravity", [](ParticleEmitter& e, const json& j) { return readVec2(j, e.settings.gravity); }},
    Key{"size",
        [](ParticleEmitter& e, const json& j) -> std::string {
          FloatRange r;
          if (std::string what = readPair(j, r, "[start, end] scene units", kMaxSize); !what.empty())
            return what;
          if (r.min < 0 || r.max < 0) return "a size is 0 or more (and at most 100)";
          e.settings.size = r;
          return "";
        }},
    Key{"colors",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (!j.is_array() || j.empty() || j.size() > 256) return "expected a list of colours (at most 256)";
          // Collected aside, so one bad colour leaves the emitter's former list whole.
          std::vector<Color> list;
          for (std::size_t i = 0; i < j.size(); ++i) {
            Color c;
            if (std::string what = readColor(j[i], c); !what.empty())
              return "colour " + std::to_string(i) + ": " + what;
            list.push_back(c);
          }
          e.settings.colors = std::move(list);
          return "";
        }},
    Key{"fadeOut", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.fadeOut); }},
    Key{"spin", [](ParticleEmitter& e,
                   const json& j) { return readPair(j, e.settings.spin, "[min, max] degrees per second"); }},
    Key{"startRotation",
        [](ParticleEmitter& e, const json& j) {
          return readPair(j, e.settings.startRotation, "[min, max] degrees");
        }},
    Key{"shape",
        [](ParticleEmitter& e, const json& j) -> std::string {
          if (j == "point") e.settings.shape = EmitShape::Point;
          else if (j == "box") e.settings.shape = EmitShape::Box;
          else return "expected \"point\" or \"box\"";
          return "";
        }},
    Key{"boxSize",
        [](ParticleEmitter& e, const json& j) -> std::string {
          Vec2 v;
          if (std::string what = readVec2(j, v, kMaxSize); !what.empty()) return what;
          if (v.x < 0 || v.y < 0) return "a box is 0 or more wide and high";
          e.settings.boxSize = v;
          return "";
        }},
    Key{"playOnStart", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.playOnStart); }},
    Key{"atTouch", [](ParticleEmitter& e, const json& j) { return readFlag(j, e.settings.atTouch); }},
    Key{"maxParticles",
        [](ParticleEmitter& e, const json& j) { return readWhole(j, e.settings.maxParticles, "particles"); }},
};
static_assert(kKeys.size() <= 32, "givenKeys_ holds one bit per key");

std::string keyList() {
  std::string list;
  for (const Key& k : kKeys) list += (list.empty() ? "" : ", ") + std::string(k.name);
  return list;
}

}  // namespace

// The registry takes a member function for each key, so the table index travels as a template
// argument and every key gets its own instance.
template <std::size_t K>
std::string ParticleEmitter::readKey(const json& j, const LoadContext& context) {
  std::string what = setKey(K, j, true);
  // Only the image key names files; they are looked up at once, so a missing picture is an error
  // of this key.
  if (what.empty() && std::string_view(kKeys[K].name) == "image")
    what = findImages(context.sceneDir, context.dataDir);
  return what;
}

std::string ParticleEmitter::findImages(const std::filesystem::path& sceneDir,
                                        const std::filesystem::path& dataDir) {
  auto find = [&](std::string& name) {
    PictureFile found = findPicture(name, sceneDir, dataDir);
    // The name as written is replaced by the path found; on an error it stays as it was and the
    // search ends there.
    if (found.error.empty()) name = std::move(found.path);
    return found.error;
  };
  // An empty name means an emitter without a picture and is not looked up.
  if (!image.empty())
    if (std::string what = find(image); !what.empty()) return what;
  for (std::string& more : moreImages)
    if (std::string what = find(more); !what.empty()) return what;
  return "";
}

std::string ParticleEmitter::setKey(std::size_t key, const json& j, bool fromScene) {
  std::string what = kKeys[key].read(*this, j);
  // The bit is set only for a value that was read without error and came from the scene: "burst"
  // has index 2 and sets the value 4.
  if (what.empty() && fromScene) givenKeys_ |= 1u << key;
  return what;
}

std::string ParticleEmitter::readPreset(const json& j, const LoadContext& context) {
  if (!j.is_string() || j.get<std::string>().empty())
    return "expected the name of a file in assets/particles/";
  return applyPreset(j.get<std::string>(), context);
}

std::string ParticleEmitter::applyPreset(const std::string& name, const LoadContext& context) {
  const std::string file = "assets/particles/" + name + ".json";
  std::string why;
  // An empty path is a refusal, with the reason in `why`.
  const std::filesystem::path found = fileInFolder(context.dataDir / "assets/particles", name + ".json", why);
  if (found.empty()) return "preset " + why;
  std::error_code ec;
  // The overload with an error code returns false on a failing file system instead of throwing.
  if (!std::filesystem::is_regular_file(found, ec)) return "no preset file " + file;
  std::ifstream in(found, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), {});
  // A file that could not be opened has failed without reaching its end, and is reported here. An
  // empty file passes and is left to the JSON parser.
  if (!in && !in.eof()) return "cannot read the preset file " + file;
  return applyPresetText(text, name, context);
}

std::string ParticleEmitter::applyPresetText(const std::string& text, const std::string& name,
                                             const LoadContext& context) {
  const std::string file = "assets/particles/" + name + ".json";
  JsonText read = readJsonText(text);
  if (!read.error.empty()) return file + ": " + read.error;
  const json& root = read.value;
  if (context.faults)
    for (const std::string& path : read.duplicates)
      context.faults->push_back(file + ": " + path +
                                ": this key is given twice, and only the last counts: keep one");
  if (!root.is_object()) return file + ": a preset is an object of emitter keys";
  // A preset's value is checked even where the scene's wins, so a faulty preset is reported
  // whichever scene uses it.
  ParticleEmitter scratch;  // checks the keys the scene file overrides
  for (auto it = root.begin(); it != root.end(); ++it) {
    // The one key outside the table that a preset may hold; its value is ignored.
    if (it.key() == "comment") continue;
    std::size_t key = 0;
    while (key < kKeys.size() && it.key() != kKeys[key].name) ++key;
    if (key == kKeys.size())
      return file + ": /" + it.key() + ": no such key (a preset has " + keyList() + ")";
    // If the scene gave "burst": 40, bit 2 is set, so the preset's burst is read into the scratch
    // emitter and 40 stays.
    ParticleEmitter& into = (givenKeys_ & (1u << key)) ? scratch : *this;
    // The first bad key ends the reading. Keys read before it stay applied, and `preset` keeps its
    // former value.
    if (std::string what = into.setKey(key, *it, false); !what.empty())
      return file + ": /" + it.key() + (what[0] == '/' ? "" : ": ") + what;
  }
  // A preset's pictures are the game's shared ones, under the data folder.
  if (!(givenKeys_ & 1u) && root.contains("image"))
    if (std::string what = findImages(context.dataDir, context.dataDir); !what.empty())
      return file + ": /image: " + what;
  preset = name;
  return "";
}

namespace {
// The fold registers one reader per table row, so a new row in kKeys needs no further
// registration.
template <std::size_t... K>
void describeKeys(Fields<ParticleEmitter>& f, std::index_sequence<K...>) {
  (f.custom(kKeys[K].name, &ParticleEmitter::readKey<K>), ...);
}
}  // namespace

void ParticleEmitter::describe(Fields<ParticleEmitter>& f) {
  describeKeys(f, std::make_index_sequence<kKeys.size()>{});
  // The preset may be read before or after the other keys: a scene key read later overwrites the
  // preset's value, and one read earlier is protected by its bit.
  f.custom("preset", &ParticleEmitter::readPreset);
}

// ============================================================================================
// Simulation
// ============================================================================================

void ParticleEmitter::Generator::seed(std::uint32_t s) {
  // The seed is widened to 64 bits before the shift, so its high bits are kept: a seed of 1 mixes
  // in 0x20001.
  state = 0x853C49E6748FEA9Bull ^ (static_cast<std::uint64_t>(s) << 17 | s);
  // One draw is thrown away, so the seed has gone through the multiplication before the first
  // number used.
  next();
}

std::uint32_t ParticleEmitter::Generator::next() {
  // The result is made from the state before the step. The step itself relies on unsigned
  // arithmetic wrapping at 64 bits.
  const std::uint64_t old = state;
  state = old * 6364136223846793005ull + 1442695040888963407ull;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // A rotation to the right by 0 to 31 bits. The mask matters when rot is 0: the left shift would
  // be by 32, which is undefined, and becomes 0 instead.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 / 16777216,
// so rounding never yields 1.
float ParticleEmitter::Generator::unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }

float ParticleEmitter::draw(FloatRange r) { return r.min + (r.max - r.min) * random_.unit(); }

std::size_t ParticleEmitter::capacity() const {
  const ParticleSettings& s = settings;
  if (s.maxParticles > 0) return static_cast<std::size_t>(s.maxParticles);
  // A pair may be given in reverse, so the longer life can be either end.
  const float longest = std::max(s.lifetime.min, s.lifetime.max);
  // Bursts that can be in the air together: a replay over the last one, or a loop's cycles.
  // Counted in doubles and capped, so settings made in code cannot overflow the count either.
  const double bursts =
      s.loop && s.duration > 0 ? 1 + std::ceil(static_cast<double>(longest) / s.duration) : 2;
  // The particles a stream keeps in the air, and one to spare: 20 per second living up to 1.5
  // seconds need 30 + 1 = 31. With a burst of 10 and no loop, the total is 10 * 2 + 31 = 51.
  const double stream = s.rate > 0 ? std::ceil(static_cast<double>(s.rate) * longest) + 1 : 0;
  const double wanted = static_cast<double>(s.burst) * std::min(bursts, 1e6) + std::min(stream, 1e9);
  // Written as a negation so that a NaN, for which every comparison is false, also ends at the
  // cap.
  if (!(wanted < static_cast<double>(kMaxParticles))) return kMaxParticles;
  return std::clamp<std::size_t>(static_cast<std::size_t>(s.burst) * bursts + stream, 1, kMaxParticles);
}

// Runs from start() and again from every begin(), because play() may come before start() and the
// settings may have changed since the last play.
void ParticleEmitter::prepare() {
  // Seeded once only: a replay carries on the sequence, so two plays of the same effect do not
  // look alike.
  if (!prepared_) {
    random_.seed(world().system<Random>().seedFor(object().name()));
    prepared_ = true;
  }
  room_ = capacity();
  // The memory is taken here, so emitting up to room_ particles later does not allocate in the
  // middle of a frame.
  if (particles_.capacity() < room_) particles_.reserve(room_);
}

void ParticleEmitter::start() {
  prepare();
  if (settings.playOnStart) play();
}

void ParticleEmitter::play() {
  // Forgets the point of an earlier playAt() or touch; without one, locate() uses the object's
  // position.
  at_.reset();
  if (settings.atTouch) at_ = world().system<Input>().actionPoint();
  // The touch gives x and y, and the object keeps its own depth.
  if (at_) at_->z = object().position().z;
  begin();
}

void ParticleEmitter::playAt(Vec3 point) {
  at_ = point;
  begin();
}

// Particles of an earlier play are not cleared; they fly on beside the new burst or make way for
// it.
void ParticleEmitter::begin() {
  prepare();
  playing_ = true;
  cycleTime_ = 0;
  owed_ = 0;
  // A burst with a duration but no rate still counts as emitting until its cycle ends. Without
  // either, the burst below is all there is.
  emitting_ = settings.rate > 0 || settings.duration > 0;
  // Has to come before the burst, since emit() reads the origin and the turn set here.
  locate();
  emitBurst(0);
  // With a burst of 0 and nothing else in the air there is nothing to wait for, so isPlaying() is
  // false at once and not only after the next update.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

// update() moves the particles without looking at these flags, so the ones in the air finish.
void ParticleEmitter::stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleEmitter::locate() {
  // A fixed point replaces only the position; the direction and the box still turn with the
  // object.
  origin_ = at_.value_or(object().position());
  turn_ = object().worldRotation();
}

void ParticleEmitter::emitBurst(float age) {
  // Making room in one pass spares emit() a search through the full pool for every single
  // particle.
  makeRoom(static_cast<std::size_t>(settings.burst));
  for (int i = 0; i < settings.burst; ++i) emit(age);
}

// Room for `coming` new particles: the ones nearest their end make way, all in one pass, as they
// would one by one (a new particle is never nearer its end than an old one).
void ParticleEmitter::makeRoom(std::size_t coming) {
  const std::size_t wanted = std::min(coming, room_);
  if (particles_.size() + wanted <= room_) return;
  // With room for 50, 45 alive and 10 coming, 5 have to leave.
  const std::size_t leaving = particles_.size() + wanted - room_;
  if (leaving >= particles_.size()) {
    particles_.clear();
    return;
  }
  // Compares age / life by cross-multiplying, which needs positive lives. A particle aged 0.9 of 1
  // second is nearer its end than one aged 1 of 2: 0.9 * 2 is more than 1 * 1.
  auto nearerEnd = [](const Particle& a, const Particle& b) { return a.age * b.life > b.age * a.life; };
  // Puts those that leave at the front without sorting the rest, so the cost grows about in line
  // with the pool. The order of the particles is lost, and nothing here relies on it.
  std::nth_element(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(leaving),
                   particles_.end(), nearerEnd);
  particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(leaving));
}

// `age` is how long ago within the frame the particle was born; it enters the world already moved
// by that much.
void ParticleEmitter::emit(float age) {
  const ParticleSettings& s = settings;
  Particle* p = nullptr;
  if (particles_.size() < room_) {
    p = &particles_.emplace_back();
  } else if (!particles_.empty()) {
    // Full: the particle nearest its end makes room, so the newest burst always shows.
    p = &*std::max_element(particles_.begin(), particles_.end(), [](const Particle& a, const Particle& b) {
      return a.age * b.life < b.age * a.life;
    });
    *p = Particle{};
  } else {
    return;
  }
  Vec3 offset{};
  if (s.shape == EmitShape::Box)
    offset = turn_.rotate({(random_.unit() - 0.5f) * s.boxSize.x, (random_.unit() - 0.5f) * s.boxSize.y, 0});
  // The spread is centred on the direction: 90 with a spread of 30 gives angles from 75 to 105
  // degrees.
  const float angle = (s.direction + (random_.unit() - 0.5f) * s.spread) * kDegToRad;
  const float speed = draw(s.speed);
  p->position = origin_ + offset;
  p->velocity = turn_.rotate({std::cos(angle), std::sin(angle), 0}) * speed;
  p->life = draw(s.lifetime);
  p->rotation = draw(s.startRotation);
  p->spin = draw(s.spin);
  // An empty list can only come from settings made in code, as the reader refuses it; the check
  // avoids a remainder by zero.
  p->color = s.colors.empty() ? Color{} : s.colors[random_.next() % s.colors.size()];
  // simulate() rewrites the colour's alpha at each step, so the value at birth is kept apart to
  // fade from.
  p->startAlpha = p->color.a;
  p->imageIndex =
      moreImages.empty() ? 0 : static_cast<std::uint8_t>(random_.next() % (moreImages.size() + 1));
  p->age = 0;
  // Needed even at age 0, because it also sets the first size and alpha; otherwise the particle
  // would show the struct's default size.
  simulate(*p, age);
}

void ParticleEmitter::simulate(Particle& p, float dt) const {
  const ParticleSettings& s = settings;
  p.age += dt;
  // The velocity changes first and the position uses the new one: moving up at 2 under gravity
  // -10, a step of 0.1 gives velocity 1 and a move of 0.1.
  p.velocity = p.velocity + Vec3{s.gravity.x, s.gravity.y, 0} * dt;
  p.position = p.position + p.velocity * dt;
  p.rotation += p.spin * dt;
  // A burst emitted late can be older than its life. The clamp then holds the end size and alpha
  // until the next update drops the particle.
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  p.size = s.size.min + (s.size.max - s.size.min) * t;
  p.color.a = s.fadeOut ? p.startAlpha * (1 - t) : p.startAlpha;
}

void ParticleEmitter::update() {
  const float dt = world().clock().deltaTime;
  if (dt <= 0) return;  // a frozen clock freezes the particles too

  // The index stays put after a removal, because the particle swapped in from the back has not
  // been moved yet this frame.
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    // A particle whose life would end within this frame goes now, without a last step.
    if (p.age + dt >= p.life) {
      p = particles_.back();  // order does not matter to the drawing, so swap out the dead
      particles_.pop_back();
      continue;
    }
    simulate(p, dt);
    ++i;
  }

  // Emission follows the loop above, so new particles are not aged twice: emit() gives each its
  // own share of the frame.
  if (emitting_) {
    const ParticleSettings& s = settings;
    // Taken afresh each frame, so a stream follows a moving object.
    locate();
    // Of this frame, the part that still belongs to a cycle that does not loop.
    const float active = s.duration > 0 && !s.loop ? std::clamp(s.duration - cycleTime_, 0.0f, dt) : dt;
    // Advanced only after `active` is worked out from the time at the frame's start: at 0.95 of a
    // 1 second cycle, a frame of 0.1 has 0.05 active.
    cycleTime_ += dt;
    if (s.rate > 0) {
      owed_ += s.rate * active;
      // More than the room in one frame would only replace one another: the loop stays short and
      // the count exact, whatever the rate.
      if (!(owed_ <= static_cast<float>(room_) + 1)) owed_ = static_cast<float>(room_) + 1;
      // The cast drops the fraction, leaving the number of particles the loop below will emit.
      makeRoom(static_cast<std::size_t>(owed_));
      // Each particle is born at its own moment of the frame, so a stream does not come in clumps.
      while (owed_ >= 1) {
        owed_ -= 1;
        // At 50 per second, 2.5 owed gives ages 1.5 / 50 = 0.03 and 0.5 / 50 = 0.01 seconds, and
        // 0.5 is carried over. The term in brackets adds the time since the cycle ended within the
        // frame.
        emit(owed_ / s.rate + (dt - active));
      }
    }
    if (s.duration > 0 && cycleTime_ >= s.duration) {
      if (s.loop) {
        // A cycle far shorter than the frame starts at most a screenful of bursts.
        for (int cycles = 0; cycleTime_ >= s.duration && cycles < kMaxCyclesPerFrame; ++cycles) {
          cycleTime_ -= s.duration;
          // The time left over is the burst's age: with a cycle of 0.02 and 0.05 seconds on the
          // clock, two bursts come out, aged 0.03 and 0.01.
          emitBurst(cycleTime_);
        }
        // Reached when the limit on cycles stopped the loop: the cycles still due are dropped, but
        // the place within the current one is kept.
        if (cycleTime_ >= s.duration) cycleTime_ = std::fmod(cycleTime_, s.duration);
      } else {
        emitting_ = false;
      }
    }
  }
  // Tested after the emission, so a pool that was empty for a moment but has just been refilled
  // goes on playing.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

DERRICK_COMPONENT(ParticleEmitter)

}  // namespace derrick
