/*
 * Runs particle emitters on a world's clock and inspects their living particles directly, without
 * drawing anything. An emitter must have been started by a frame before play() is called; each
 * later frame ages the particles and adds those the stream owes. Settings come either from code,
 * as most of the playing tests do it, or from scene text with an optional preset file. The loading
 * tests check that faults name their place. The emission tests check that storage stays bounded
 * even with settings that loading would have refused.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;

// Emitters age and emit during the updates, so particle counts and positions change only here and
// in play().
void frames(World& w, int count, float dt = kDt) {
  for (int i = 0; i < count; ++i) {
    w.beginFrame(dt);
    w.runStarts();
    w.runUpdates();
    w.endFrame();
  }
}

// An emitter on its own object, started, at the origin unless placed.
ParticleEmitter& emitter(World& w, ParticleSettings s, Vec3 at = {}, const char* name = "fx") {
  SceneObject& o = w.create(name);
  o.setPosition(at);
  auto& e = o.add<ParticleEmitter>();
  e.image = "assets/sprites/particle_dot_white.svg";
  e.settings = std::move(s);
  // This frame starts the component before a test calls play(). It also puts one frame on the
  // clock, which tests that read the clock must allow for.
  frames(w, 1);
  return e;
}

// Lives spread from 0.5 to 1 second, so the particles of one burst die at different times and the
// burst thins out gradually.
ParticleSettings burstOf(int count) {
  ParticleSettings s;
  s.burst = count;
  s.lifetime = {0.5f, 1.0f};
  return s;
}

// Both ends of the lifetime are equal, so the number in the air settles at rate times lifetime and
// can be predicted.
ParticleSettings streamOf(float rate, float lifetime) {
  ParticleSettings s;
  s.burst = 0;
  s.rate = rate;
  s.lifetime = {lifetime, lifetime};
  return s;
}

const std::filesystem::path kData = DERRICK_DATA_DIR;
// A second data folder, with presets that are broken on purpose. Passing it as the data folder
// makes preset names resolve to these files.
const std::filesystem::path kFixtures = std::filesystem::path(DERRICK_TEST_DIR) / "platform/render/fixtures";

// Wraps one component in the smallest scene that can hold it, so an error about it is always at
// /objects/0/components/0.
SceneDef sceneWith(const std::string& component, const std::filesystem::path& dataDir = kData) {
  return parseSceneText(R"({ "objects": [ { "name": "hit2", "components": [ )" + component + " ] } ] }",
                        {"levels/test/scene.json", ".", dataDir});
}

// An empty result means that the scene was accepted. Other kinds of exception are not caught and
// fail the calling test.
std::string errorOf(const std::string& component, const std::filesystem::path& dataDir = kData) {
  try {
    sceneWith(component, dataDir);
  } catch (const SceneFileError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Follows one burst until the last particle is gone and checks at each frame that the number never
// rises.
TEST(ParticleEmitter, ABurstComesOutAtOnceAndPlaysUntilItsLastParticleDies) {
  World w;
  ParticleEmitter& e = emitter(w, burstOf(30));
  EXPECT_FALSE(e.isPlaying()) << "nothing plays before play()";
  e.play();
  ASSERT_EQ(e.particles().size(), 30u) << "the whole burst comes out on play()";
  EXPECT_TRUE(e.isPlaying());
  EXPECT_FALSE(e.isEmitting()) << "a lone burst has nothing more to emit";

  float longest = 0;
  for (const Particle& p : e.particles()) {
    EXPECT_GE(p.life, 0.5f);
    EXPECT_LE(p.life, 1.0f);
    longest = std::max(longest, p.life);
  }
  std::size_t before = e.particles().size();
  // 120 frames are two seconds, twice the longest possible life, so an emitter that never finishes
  // fails the checks below and does not hang the test.
  for (int i = 0; i < 120 && e.isPlaying(); ++i) {
    frames(w, 1);
    EXPECT_LE(e.particles().size(), before) << "a burst never adds particles after play()";
    before = e.particles().size();
    for (const Particle& p : e.particles()) EXPECT_LT(p.age, p.life) << "no particle outlives its life";
    if (!e.particles().empty()) {
      EXPECT_TRUE(e.isPlaying()) << "playing while particles are alive";
    }
  }
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.isPlaying());
  // The clock already stood at one frame when the burst came. A particle can only disappear on a
  // frame boundary, at most one frame after its life ran out, which is why the tolerance is one
  // frame.
  EXPECT_NEAR(w.clock().time, kDt + longest, kDt + 1e-4)
      << "the last one died at the end of the longest life";
}

// A stream without a duration runs until it is stopped. Stopping ends the emission and the playing
// state at once, while the particles already out live on.
TEST(ParticleEmitter, AStreamPlaysWhileEmittingAndStopLetsTheLivingFinish) {
  World w;
  ParticleEmitter& e = emitter(w, streamOf(30, 0.5f));
  e.play();
  EXPECT_TRUE(e.particles().empty()) << "a stream without a burst starts empty";
  frames(w, 60);
  EXPECT_TRUE(e.isPlaying());
  EXPECT_TRUE(e.isEmitting());
  EXPECT_NEAR(static_cast<float>(e.particles().size()), 30 * 0.5f, 1.5f) << "rate × lifetime in the air";

  e.stop();
  EXPECT_FALSE(e.isPlaying()) << "stopped at once, so 'play unless playing' restarts it";
  const std::size_t left = e.particles().size();
  EXPECT_GT(left, 0u) << "the particles in the air stay";
  // Six frames are 0.1 s, in which about three of the fifteen particles reach their 0.5 s and none
  // replace them.
  frames(w, 6);
  EXPECT_LT(e.particles().size(), left) << "they finish their lives";
  EXPECT_GT(e.particles().size(), 0u);
  // With the six frames before, 0.6 s have passed since the stop, longer than any particle lives.
  frames(w, 30);
  EXPECT_TRUE(e.particles().empty()) << "and no new ones came";

  e.play();
  // Half a second is one full lifetime, just enough for the stream to fill up to its steady 15
  // again.
  frames(w, 30);
  EXPECT_TRUE(e.isPlaying());
  EXPECT_NEAR(static_cast<float>(e.particles().size()), 15, 1.5f) << "a replay after a stop streams again";
}

TEST(ParticleEmitter, ACycleEndsByItselfOrLoopsWithABurstEachTime) {
  {
    World w;
    ParticleSettings s = streamOf(20, 0.5f);
    s.duration = 1;
    ParticleEmitter& e = emitter(w, s);
    e.play();
    frames(w, 30);
    EXPECT_TRUE(e.isEmitting());
    // 61 frames are 1.017 s, just past the duration of 1. The particles of about the last half
    // second are still alive, some 20 · 0.5 = 10.
    frames(w, 31);
    EXPECT_FALSE(e.isEmitting()) << "the stream ends after its duration";
    EXPECT_TRUE(e.isPlaying()) << "still showing its last particles";
    const std::size_t left = e.particles().size();
    EXPECT_NEAR(static_cast<float>(left), 10, 1.5f);
    // Another 0.517 s outlasts the youngest particle's 0.5 s.
    frames(w, 31);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.isPlaying()) << "ends when the last particle has died";
  }
  {
    World w;
    ParticleSettings s = burstOf(5);
    // A life much shorter than the 0.5 s cycle lets one burst die out before the next comes, so
    // each rise in the count below marks exactly one burst.
    s.lifetime = {0.2f, 0.2f};
    s.duration = 0.5f;
    s.loop = true;
    ParticleEmitter& e = emitter(w, s);
    e.play();
    // Starts at 1 because play() has already released the first burst, before the loop begins to
    // watch for rises.
    int bursts = 1;
    std::size_t last = e.particles().size();
    for (int i = 0; i < 100; ++i) {  // 1.67 s: bursts at 0, 0.5, 1.0 and 1.5
      frames(w, 1);
      if (e.particles().size() > last) ++bursts;
      last = e.particles().size();
    }
    EXPECT_EQ(bursts, 4);
    EXPECT_TRUE(e.isPlaying()) << "a loop plays until stopped";
  }
}

// With no starting speed and a fixed life of 1 second, gravity, size and alpha can each be worked
// out for the halfway point.
TEST(ParticleEmitter, GravityPullsDownWhileSizeAndAlphaFollowTheLife) {
  World w;
  ParticleSettings s = burstOf(1);
  s.speed = {0, 0};
  s.lifetime = {1, 1};
  s.gravity = {0, -10};
  s.size = {0.4f, 0};
  s.colors = {Color{1, 0.5f, 0, 0.8f}};
  ParticleEmitter& e = emitter(w, s, {2, 3, 0});
  e.play();
  const Particle& p = e.particles()[0];
  EXPECT_FLOAT_EQ(p.size, 0.4f);
  EXPECT_FLOAT_EQ(p.color.a, 0.8f);
  frames(w, 30);
  ASSERT_EQ(e.particles().size(), 1u);
  const Particle& q = e.particles()[0];
  EXPECT_NEAR(q.velocity.y, -5, 1e-3);
  // The exact fall is 0.5 · 10 · 0.5² = 1.25. Moving in steps of a sixtieth differs from that by
  // about 0.04, which the tolerance of 0.1 takes in.
  EXPECT_NEAR(q.position.y, 3 - 0.5f * 10 * 0.25f, 0.1f) << "about half g t² below where it was born";
  EXPECT_FLOAT_EQ(q.position.x, 2);
  EXPECT_NEAR(q.size, 0.2f, 1e-3) << "halfway from start size to end size";
  EXPECT_NEAR(q.color.a, 0.4f, 1e-3) << "fading to 0 over the life";
  EXPECT_FLOAT_EQ(q.color.g, 0.5f) << "the colour itself stays";

  World still;
  s.fadeOut = false;
  ParticleEmitter& f = emitter(still, s);
  f.play();
  frames(still, 30);
  EXPECT_FLOAT_EQ(f.particles()[0].color.a, 0.8f) << "without fadeOut the alpha stays";
}

// Particles are born from the emitter's place and turn and then belong to the scene, so moving the
// emitter later affects only those still to come.
TEST(ParticleEmitter, ParticlesLiveInTheSceneAndComeOutAlongTheTurnedObject) {
  World w;
  // 90 a second is one and a half per frame, so the single frame run below is sure to add at least
  // one particle. A life of 2 seconds keeps the first ten alive meanwhile.
  ParticleSettings s = streamOf(90, 2);
  s.burst = 10;
  s.speed = {1, 1};
  s.direction = 0;
  s.spread = 0;
  s.shape = EmitShape::Box;
  s.boxSize = {2, 0};
  SceneObject& parent = w.create("truck");
  parent.setPosition({1, 1, 0});
  parent.setEulerAngles({0, 0, 90});  // turned a quarter: "right" now points up
  ParticleEmitter& e = emitter(w, s);
  // The local position is kept, so the emitter sits at the parent's (1, 1). The box, 2 wide, then
  // runs up from y 0 to y 2 at x 1.
  e.object().setParent(&parent, false);
  e.play();
  for (const Particle& p : e.particles()) {
    EXPECT_NEAR(p.position.x, 1, 1e-4) << "the box is turned with the object: its width runs up";
    EXPECT_GE(p.position.y, 0 - 1e-4);
    EXPECT_LE(p.position.y, 2 + 1e-4);
    EXPECT_NEAR(p.velocity.x, 0, 1e-5);
    EXPECT_NEAR(p.velocity.y, 1, 1e-5) << "direction 0 turned by 90° is up";
  }
  // A copy is needed because particles() shows the living state, which the next frame changes.
  const std::vector<Particle> born(e.particles().begin(), e.particles().end());

  parent.setPosition({5, -4, 0});
  frames(w, 1);
  // Relies on the living particles keeping their order when new ones are added behind them. At
  // speed 1, each old one has risen by one frame's time.
  for (std::size_t i = 0; i < born.size(); ++i) {
    EXPECT_NEAR(e.particles()[i].position.x, born[i].position.x, 1e-4)
        << "moving the emitter does not drag old particles";
    EXPECT_NEAR(e.particles()[i].position.y, born[i].position.y + kDt, 1e-4);
  }
  const Particle& fresh = e.particles().back();
  EXPECT_NEAR(fresh.position.x, 5, 1e-4) << "new ones come out where the emitter is now";
}

TEST(ParticleEmitter, AFrozenClockFreezesParticlesAndStreams) {
  World w;
  ParticleSettings s = streamOf(30, 1);
  s.burst = 5;
  s.gravity = {0, -9};
  ParticleEmitter& e = emitter(w, s);
  e.play();
  frames(w, 10);
  const std::vector<Particle> before(e.particles().begin(), e.particles().end());
  w.clock().rate = 0;
  // Two real seconds at rate 0 are longer than the life of 1 second, so any use of real time would
  // kill particles or add new ones.
  frames(w, 120);
  ASSERT_EQ(e.particles().size(), before.size()) << "no particle is born or dies";
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Compared exactly: a frozen frame must not shift a particle even by a rounding error.
    EXPECT_EQ(e.particles()[i].position, before[i].position);
    EXPECT_EQ(e.particles()[i].age, before[i].age);
  }
  w.clock().rate = 1;
  frames(w, 1);
  EXPECT_NE(e.particles()[0].position, before[0].position) << "and they go on when the clock runs again";
}

TEST(ParticleEmitter, TheSameSeedGivesTheSameParticlesAndLeavesTheGamesDrawsAlone) {
  // Plays a seeded emitter and returns a copy of its particles, as the world ends with the call.
  // The seed is set before the emitter exists, so anything the emitter draws from the generator
  // comes from the seeded sequence.
  auto run = [](std::uint32_t seed, int plays, std::vector<int>* gameDraws) {
    World w;
    w.system<Random>().seed(seed);
    ParticleSettings s = burstOf(20);
    s.rate = 15;
    s.spread = 120;
    s.colors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
    ParticleEmitter& e = emitter(w, s);
    for (int i = 0; i < plays; ++i) {
      e.play();
      frames(w, 20);
    }
    // The game's own draws come after all the playing. If each particle drew from the same
    // sequence, six plays would have moved it on further than one, and the numbers would differ.
    if (gameDraws)
      for (int i = 0; i < 8; ++i) gameDraws->push_back(w.system<Random>().range(1, 9));
    return std::vector<Particle>(e.particles().begin(), e.particles().end());
  };
  const auto a = run(5, 3, nullptr), b = run(5, 3, nullptr), c = run(6, 3, nullptr);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].velocity, b[i].velocity);
    EXPECT_EQ(a[i].color, b[i].color);
    EXPECT_EQ(a[i].life, b[i].life);
  }
  // A different number of particles already counts as a difference, and the loop then stops before
  // it could index past the shorter list.
  bool differ = a.size() != c.size();
  for (std::size_t i = 0; !differ && i < a.size(); ++i) differ = !(a[i].velocity == c[i].velocity);
  EXPECT_TRUE(differ) << "another seed, other particles";

  std::vector<int> few, many;
  run(5, 1, &few);
  run(5, 6, &many);
  EXPECT_EQ(few, many) << "however many particles fly, the voice draws stay the same";
}

// Storage is set aside for good once the emitter plays. When it is full, older particles have to
// give way so that a new burst can still be seen.
TEST(ParticleEmitter, SteadyPlayNeverGrowsItsStorageAndAFullEmitterShowsTheNewestBurst) {
  World w;
  ParticleSettings s = burstOf(30);
  s.rate = 40;
  s.lifetime = {0.8f, 1.3f};
  ParticleEmitter& e = emitter(w, s);
  e.play();
  // Remembered after the first play(), when the storage is in use; a later growth would move the
  // particles to another address.
  const Particle* storage = e.particles().data();
  // A burst of 30 every three frames, with lives of at least 0.8 s, would add up to about 480
  // living particles if none were dropped, and the stream comes on top.
  for (int i = 0; i < 40; ++i) {
    e.play();  // a child tapping as fast as it can
    frames(w, 3);
    ASSERT_LE(e.particles().size(), e.capacity());
  }
  frames(w, 240);
  EXPECT_EQ(e.particles().data(), storage) << "no reallocation once playing";

  const float age =
      std::max_element(e.particles().begin(), e.particles().end(), [](const Particle& x, const Particle& y) {
        return x.age < y.age;
      })->age;
  // Makes sure that some particle has aged, so a list made up wholly of newborn ones cannot pass
  // for a steady state.
  ASSERT_GT(age, 0);
  // Particles that have come out but not yet lived through a frame have an age of exactly 0. The
  // stream may have left some too, so they are counted before and after play().
  auto newborn = [&] {
    return std::count_if(e.particles().begin(), e.particles().end(),
                         [](const Particle& p) { return p.age == 0; });
  };
  const auto before = newborn();
  e.play();
  EXPECT_EQ(newborn() - before, 30) << "the whole new burst shows even when the emitter is full";
}

TEST(ParticleEmitter, APresetGivesTheDefaultsAndTheSceneFileOverridesThem) {
  // "burst" and "colors" sort before "preset" and "spread" after it: both kinds must win.
  SceneDef def = sceneWith(R"({ "type": "ParticleEmitter", "preset": "hit", "burst": 5,
                                "colors": ["#000000"], "spread": 10, "sortingOrder": 50 })");
  World w;
  // Building applies the preset and the scene's own keys to the component, so they can be read
  // before a frame has run.
  buildScene(w, def);
  auto& e = w.find("hit2").get<ParticleEmitter>();
  EXPECT_EQ(e.preset, "hit");
  EXPECT_EQ(e.settings.burst, 5);
  ASSERT_EQ(e.settings.colors.size(), 1u);
  EXPECT_EQ(e.settings.colors[0], (Color{0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(e.settings.spread, 10);
  EXPECT_EQ(e.sortingOrder, 50);
  EXPECT_EQ(e.settings.lifetime, (FloatRange{0.8f, 1.3f}))
      << "what the scene does not give comes from the preset";
  EXPECT_FLOAT_EQ(e.settings.gravity.y, -7);
  EXPECT_EQ(e.image, "assets/sprites/particle_star_white.svg");
  ASSERT_EQ(e.moreImages.size(), 1u);
  EXPECT_EQ(e.moreImages[0], "assets/sprites/particle_confetti_white.svg");
  // The component needs its start before play(), as the emitter helper otherwise gives it.
  frames(w, 1);
  e.play();
  EXPECT_EQ(e.particles().size(), 5u);
  // The preset brings two pictures, and each particle is given one of them; which one is left open
  // here.
  for (const Particle& p : e.particles())
    EXPECT_TRUE(e.imageOf(p) == e.image || e.imageOf(p) == e.moreImages[0]);
}

// Reads the presets that ship with the game from their folder, so a new file is tested without
// being listed here.
TEST(ParticleEmitter, EverySharedPresetLoadsAndPlays) {
  int presets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kData / "assets/particles")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    ++presets;
    SceneDef def = sceneWith(R"({ "type": "ParticleEmitter", "preset": ")" + name + R"(" })");
    World w;
    buildScene(w, def);
    auto& e = w.find("hit2").get<ParticleEmitter>();
    EXPECT_FALSE(e.image.empty());
    frames(w, 1);
    e.play();
    frames(w, 30);
    EXPECT_TRUE(e.isPlaying());
    EXPECT_FALSE(e.particles().empty()) << "shows something half a second after play()";
    EXPECT_LE(e.particles().size(), e.capacity());
  }
  // Without a lower limit the test would also pass on a folder in which no preset was found and
  // the loop checked nothing.
  EXPECT_GE(presets, 7);
}

TEST(ParticleEmitter, AMissingOrBadPresetIsASceneFileErrorNamingThePresetFile) {
  struct Case {
    const char* component;
    const char* says;
  };
  // In the row with the bad colour the scene gives valid colours itself, which shows that a preset
  // is checked in full even where the scene overrides it. In the rows without a preset, the
  // message points at the component's own key.
  const Case cases[] = {
      {R"({ "type": "ParticleEmitter", "preset": "nope" })", "no preset file assets/particles/nope.json"},
      {R"({ "type": "ParticleEmitter", "preset": "broken" })",
       "assets/particles/broken.json: not valid JSON"},
      {R"({ "type": "ParticleEmitter", "preset": "not_an_object" })",
       "assets/particles/not_an_object.json: a preset is an object"},
      {R"({ "type": "ParticleEmitter", "preset": "unknown_key" })",
       "assets/particles/unknown_key.json: /lifespan: no such key"},
      {R"({ "type": "ParticleEmitter", "preset": "dead_at_birth" })",
       "assets/particles/dead_at_birth.json: /lifetime: a particle lives more than 0"},
      {R"({ "type": "ParticleEmitter", "preset": "bad_colour", "colors": ["#FFFFFF"] })",
       "assets/particles/bad_colour.json: /colors: colour 1: 'pink' is not a colour"},
      {R"({ "type": "ParticleEmitter", "preset": 3 })", "expected the name of a file in assets/particles/"},
      {R"({ "type": "ParticleEmitter", "shape": "circle" })",
       "/components/0/shape: expected \"point\" or \"box\""},
      {R"({ "type": "ParticleEmitter", "burst": -1 })", "/components/0/burst: expected a whole number"},
      {R"({ "type": "ParticleEmitter", "preset": "lost_picture" })",
       "assets/particles/lost_picture.json: /image: no file 'assets/sprites/no_such_spark.svg'"},
      {R"({ "type": "ParticleEmitter", "image": ["spark.png"] })",
       "/components/0/image: 'spark.png': pictures are SVG files"},
  };
  for (const Case& c : cases) {
    const std::string what = errorOf(c.component, kFixtures);
    // Each message starts with the scene's place, even when the fault lies in a preset file, so a
    // reader finds both the file at fault and the component that asked for it.
    EXPECT_NE(what.find("levels/test/scene.json: /objects/0/components/0/"), std::string::npos) << what;
    EXPECT_NE(what.find(c.says), std::string::npos) << what;
  }
}

TEST(ParticleEmitter, ValuesOutOfRangeAreErrorsNamingTheKeyAndTheFile) {
  struct Case {
    const char* component;
    const char* says;
  };
  // The limits are checked apart from each other: a huge rate is refused although maxParticles
  // would hold the count at 10. 1e39 is valid JSON but more than a float can hold, about 3.4e38,
  // so it is refused before any range is applied.
  const Case cases[] = {
      {R"({ "type": "ParticleEmitter", "rate": 1e10, "maxParticles": 10 })",
       "rate: expected particles per second, from 0 to 10000"},
      {R"({ "type": "ParticleEmitter", "rate": 1e308 })", "rate: expected particles per second"},
      {R"({ "type": "ParticleEmitter", "duration": 1e-30, "loop": true })",
       "duration: expected seconds, 0 (until stopped) or from 0.01"},
      {R"({ "type": "ParticleEmitter", "burst": 20000 })",
       "burst: expected a whole number of particles from 0 to 10000"},
      {R"({ "type": "ParticleEmitter", "maxParticles": 1e12 })", "maxParticles: expected a whole number"},
      {R"({ "type": "ParticleEmitter", "lifetime": [1, 1e9] })",
       "lifetime/1: expected a number from -60 to 60"},
      {R"({ "type": "ParticleEmitter", "speed": 1e39 })", "speed: the number 1e+39 is too large"},
      {R"({ "type": "ParticleEmitter", "size": [0.1, -1] })", "size: a size is 0 or more"},
      {R"({ "type": "ParticleEmitter", "boxSize": [1, -1] })", "boxSize: a box is 0 or more wide and high"},
      {R"({ "type": "ParticleEmitter", "colors": [[1, 2, 0]] })",
       "colors: colour 0: /1: a colour's channels go from 0 to 1"},
      {R"({ "type": "ParticleEmitter", "sortingOrder": 1e20 })", "sortingOrder: expected a whole number"},
      {R"({ "type": "ParticleEmitter", "preset": "../../../../outside/file" })",
       "preset: preset '../../../../outside/file.json': '..' would leave"},
      {R"({ "type": "ParticleEmitter", "preset": "/etc/passwd" })",
       "preset: preset '/etc/passwd.json': an absolute path"},
      {R"({ "type": "ParticleEmitter", "preset": "too_fast" })",
       "preset: assets/particles/too_fast.json: /rate: expected particles per second"},
      {R"({ "type": "ParticleEmitter", "preset": "huge_number" })",
       "preset: assets/particles/huge_number.json: /speed/1: a number too large to hold"},
  };
  for (const Case& c : cases) {
    const std::string what = errorOf(c.component, kFixtures);
    // The key is searched for right behind the component's path, so a correct message under the
    // wrong key does not pass.
    EXPECT_NE(what.find(std::string("levels/test/scene.json: /objects/0/components/0/") + c.says),
              std::string::npos)
        << c.component << "\n  gave: " << what;
  }
}

// A link inside the presets folder that leads out of the data folder is not followed.
TEST(ParticleEmitter, APresetLinkLeadingOutOfTheDataFolderIsNotRead) {
  // The process number in the folder name keeps test runs at the same time from using and deleting
  // each other's files.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("derrick-preset-link-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "data/assets/particles");
  std::filesystem::create_directories(root / "outside");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before anything can read it. Its unknown key would appear in the error if the file were read.
  std::ofstream(root / "outside/secret.json") << "{ \"burst\": 3, \"secret\": \"do not echo\" }";
  std::filesystem::create_symlink(root / "outside/secret.json", root / "data/assets/particles/leak.json");
  const std::string what = errorOf(R"({ "type": "ParticleEmitter", "preset": "leak" })", root / "data");
  EXPECT_NE(what.find("preset 'leak.json' leads out of"), std::string::npos) << what;
  // The word is in the target's name and in its contents, so this rules out a message that shows
  // either.
  EXPECT_EQ(what.find("secret"), std::string::npos) << what;
  std::filesystem::remove_all(root);
}

// Settings made in code are not checked at load, so the emission itself must end every frame:
// a rate far past the cap, an endless one, a cycle far shorter than a frame.
TEST(ParticleEmitter, EveryFrameEndsWhateverTheSettingsAndTheStorageStaysBounded) {
  struct Case {
    float rate;
    int maxParticles;
    float duration;
    bool loop;
  };
  // A maxParticles of 0 sets no limit of its own, so kMaxParticles applies. The infinite rate owes
  // endless particles in any frame, and a duration of 1e-30 fits an enormous number of cycles into
  // one; working through either one by one would not end.
  const Case cases[] = {
      {1e10f, 10, 0, false}, {std::numeric_limits<float>::infinity(), 10, 0, false},
      {1e10f, 0, 0, false},  {0, 0, 1e-30f, true},
      {5, 0, 1e-30f, true},
  };
  for (const Case& c : cases) {
    World w;
    ParticleSettings s = streamOf(c.rate, 1);
    // Every case starts with two particles, so the row with a rate of 0 has something to show as
    // well.
    s.burst = 2;
    s.maxParticles = c.maxParticles;
    s.duration = c.duration;
    s.loop = c.loop;
    auto& e = emitter(w, s);
    e.play();
    // Reaching the checks below is itself part of the result, as an endless emission would never
    // return from here.
    frames(w, 5);
    EXPECT_LE(e.particles().size(), c.maxParticles > 0 ? std::size_t(c.maxParticles) : kMaxParticles)
        << c.rate;
    EXPECT_LE(e.capacity(), kMaxParticles);
    EXPECT_GT(e.particles().size(), 0u);
  }
}

// Unlike the faults above, this one does not stop the load: the scene is still returned, and the
// fault is listed in it once.
TEST(ParticleEmitter, APresetKeyGivenTwiceIsAFaultOfTheScene) {
  const SceneDef def = sceneWith(R"({ "type": "ParticleEmitter", "preset": "key_twice" })", kFixtures);
  ASSERT_EQ(def.faults.size(), 1u);
  EXPECT_NE(def.faults[0].find("assets/particles/key_twice.json: /burst: this key is given twice"),
            std::string::npos)
      << def.faults[0];
}

TEST(ParticleEmitter, ABurstComesOutAtAGivenPointOrWhereTheChildLastActedAndTheObjectStays) {
  // Compares x and y only, leaving the depth at which a particle is born out of the question.
  auto near = [](Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; };
  ParticleSettings s = burstOf(5);
  // Without speed or a frame in between, the particles are still where they were born when the
  // checks read them.
  s.speed = {0, 0};
  {
    World w;
    ParticleEmitter& e = emitter(w, s, {2, 3, 0});
    e.playAt({-1, 1, 0});
    for (const Particle& p : e.particles()) EXPECT_TRUE(near(p.position, {-1, 1, 0}));
    EXPECT_EQ(e.object().position(), (Vec3{2, 3, 0}));
    e.play();
    // The five from playAt() are still alive, so the newest is taken from the end of the list. It
    // also shows that the given point was used once and not kept.
    EXPECT_TRUE(near(e.particles().back().position, {2, 3, 0})) << "a plain play is at the object again";
  }
  {
    World w;
    s.atTouch = true;
    ParticleEmitter& e = emitter(w, s, {2, 3, 0});
    e.play();
    EXPECT_TRUE(near(e.particles().back().position, {2, 3, 0})) << "before any touch: at the object";
    // Reports the place to the input system directly, as no finger moves here; the emitter looks
    // it up when play() is called.
    w.system<Input>().actedAt({-3, -1, 0});
    e.play();
    EXPECT_TRUE(near(e.particles().back().position, {-3, -1, 0})) << "where the child acted";
  }
}
