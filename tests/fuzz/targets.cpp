// The fuzz targets. Each reaches what outside data reaches in the game: a scene file, a particle
// preset, a script, a preferences file, a downloaded picture, the promotion server's texts.

#include "tests/fuzz/targets.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "frame/class_values.h"
#include "menus/promo/load_image.h"
#include "menus/promo/show_image.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/app/trace_file.h"
#include "platform/core/scene_file.h"
#include "platform/render/particles.h"
#include "platform/services/app_services.h"
#include "platform/services/http.h"
#include "platform/services/picture_decode.h"
#include "platform/services/preferences.h"

namespace derrick::fuzz {

namespace {

std::string text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

const LoadContext& context() {
  static const LoadContext c{"levels/fuzz/scene.json",
                             std::filesystem::path(DERRICK_DATA_DIR) / "levels/fuzz", DERRICK_DATA_DIR};
  return c;
}

// A scene file parsed and built, then three frames played, in play (stand-ins for what is
// missing) and strict (the first fault thrown); the game's class-level values are put back after.
void scene(const std::uint8_t* data, std::size_t size) {
  SceneDef def;
  try {
    def = parseSceneText(text(data, size), context());
  } catch (const SceneFileError&) {
    return;
  }
  for (bool strict : {false, true}) {
    const ClassValues::Snapshot saved;
    Engine engine;
    World& world = engine.world();
    world.setStrict(strict);
    try {
      buildScene(world, def);
      for (int i = 0; i < 3; ++i) engine.step(1.0f / 60);
    } catch (const SceneFileError&) {
    } catch (const SceneDataError&) {
    }
    saved.restore();
  }
}

// A preset's text read into an emitter, which then plays for a second of frames.
void particles(const std::uint8_t* data, std::size_t size) {
  Engine engine;
  World& world = engine.world();
  SceneObject& o = world.create("fx");
  auto& e = o.add<ParticleEmitter>();
  if (!e.applyPresetText(text(data, size), "fuzz", context()).empty()) return;
  e.play();
  for (int i = 0; i < 60; ++i) engine.step(1.0f / 60);
}

// A script parsed, and each line's text and names written as the trace writes them.
void script(const std::uint8_t* data, std::size_t size) {
  try {
    for (const ScriptCommand& c : parseScript(text(data, size), "fuzz.txt"))
      (void)rounded(
          {{"cmd", c.text}, {"name", c.name}, {"target", c.target}, {"seconds", c.seconds.value_or(0)}})
          .dump();
  } catch (const ScriptError& e) {
    (void)rounded({{"why", e.what()}}).dump();
  }
}

// A preferences file read, one value written back and read again. In memory-backed /dev/shm
// where there is one, so a write's fsync costs little.
void preferences(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::filesystem::path f = base / ("derrick-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    std::filesystem::remove(entry.path(), ec);
  const std::filesystem::path file = folder / "prefs.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  World world;
  auto& prefs = world.system<Preferences>();
  prefs.useFile(file);
  const int count = prefs.getInt("rateUsCheck");
  prefs.setInt("rateUsCheck", count < INT_MAX - 1 ? count + 1 : 0);
  World again;
  again.system<Preferences>().useFile(file);
  if (again.system<Preferences>().getInt("rateUsCheck") != prefs.getInt("rateUsCheck")) __builtin_trap();
}

void picture(const std::uint8_t* data, std::size_t size) {
  const DecodedPicture decoded = decodePicture(std::string_view(reinterpret_cast<const char*>(data), size));
  if (decoded.picture && std::size_t(decoded.picture->width) * std::size_t(decoded.picture->height) * 4 !=
                             decoded.picture->rgba.size())
    __builtin_trap();
}

// What the promotion server's status and link answers meet: the log, the link checks.
void promoText(const std::uint8_t* data, std::size_t size) {
  const std::string answer = text(data, size);
  if (shownInLog(answer).size() > 4 * 160 + 3) __builtin_trap();
  (void)whyAddressRefused(answer);
  (void)whyServerRefused(answer);
  (void)whyRequestRefused(answer);
  static const std::string ownPage = World().system<AppServices>().storePage();
  (void)isOwnStorePage(answer, ownPage, kApplicationIdentifier);
}

std::string encoded(int w, int h, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          SDL_MapRGBA(s->format, Uint8(x * 40), Uint8(y * 40), 200, Uint8(255 - x));
  std::string out;
  std::vector<char> buffer(1 << 16);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const int failed = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 90) : IMG_SavePNG_RW(s, rw, 0);
  if (!failed) out.assign(buffer.data(), static_cast<std::size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

std::vector<std::string> madePictures() {
  return {encoded(8, 8, false), encoded(5, 3, false), encoded(8, 8, true), encoded(16, 9, true)};
}

std::vector<std::string> madePreferences() {
  return {"{\n  \"rateUsCheck\": 3,\n  \"rated\": 1\n}\n", "{\"rated\": -5, \"x\": \"y\"}",
          "{\"a\": 2147483647, \"b\": 1e3}", "[1, 2]", "{"};
}

std::vector<std::string> madePromoTexts() {
  return {"true",
          "false",
          "https://play.google.com/store/apps/details?id=com.other.game",
          "https://play.google.com/store/apps/details?id=com%2Eseed%2Ederrick",
          "market://details?id=x",
          "javascript:alert(1)",
          "https://user:pw@example.com:8080/a?b=c#d",
          "http://[::1]:99/"};
}

const Target kTargets[] = {
    {"scene", scene, nullptr},          {"particles", particles, nullptr},
    {"script", script, nullptr},        {"preferences", preferences, madePreferences},
    {"picture", picture, madePictures}, {"promo_text", promoText, madePromoTexts},
};

}  // namespace

std::span<const Target> targets() { return kTargets; }

const Target* target(std::string_view name) {
  for (const Target& t : kTargets)
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace derrick::fuzz
