#include "platform/render/renderer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/particles.h"
#include "platform/render/svg_rasters.h"
#include "platform/ui/material.h"
#include "platform/ui/text.h"
#include "tests/platform/render/stage.h"

using namespace derrick;
using namespace derrick::testing;

namespace {

// 1200 × 800 screens show the 9.6 × 6.4 view at 125 pixels per unit.
constexpr float kPixelsPerUnit = 125;

struct Events : TraceSink {
  std::vector<std::pair<std::string, nlohmann::json>> list;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    list.emplace_back(std::string(ev), fields);
  }
  [[nodiscard]] std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& [ev, f] : list)
      if (ev == "warn") out.push_back(f["text"].get<std::string>());
    return out;
  }
};

// Pixels of the centre row (y = 0) from x0 to x1 in scene units that have the colour.
int countInRow(const Stage& stage, float x0, float x1, Rgba colour) {
  int n = 0;
  for (float x = x0; x < x1; x += 1 / kPixelsPerUnit)
    if (stage.at({x, 0.01f}) == colour) ++n;
  return n;
}

struct FakeEmitter : ParticleEmitter {
  void put(Vec3 at, float size, float rotation, Color color) {
    Particle p;
    p.position = at;
    p.size = size;
    p.rotation = rotation;
    p.color = color;
    particles_.push_back(p);
  }
};

}  // namespace

TEST(Renderer, HigherSortingOrdersDrawOnTopAndTiesKeepTheOrderObjectsWereMadeIn) {
  struct Case {
    int red, blue;
    Rgba top;
  };
  const Case cases[] = {{2, 1, kRed}, {1, 2, kBlue}, {-3, -5, kRed}, {0, 0, kBlue}, {7, 7, kBlue}};
  for (const Case& c : cases) {
    Stage stage;
    stage.write("red.svg", filled(100, 100, "#ff0000"));
    stage.write("blue.svg", filled(100, 100, "#0000ff"));
    stage.sprite("red", "red.svg", {}, c.red);
    stage.sprite("blue", "blue.svg", {0.3f, 0}, c.blue);
    stage.draw();
    EXPECT_EQ(stage.at({0.1f, 0}), c.top) << c.red << " against " << c.blue;
    EXPECT_EQ(stage.at({-0.4f, 0}), kRed) << "only red there";
    EXPECT_EQ(stage.at({0.7f, 0}), kBlue) << "only blue there";
  }

  // Made later but living in an earlier slot (a freed one): creation order still decides.
  Stage stage;
  stage.write("red.svg", filled(100, 100, "#ff0000"));
  stage.write("blue.svg", filled(100, 100, "#0000ff"));
  SceneObject& filler = stage.world.create("filler");
  stage.sprite("red", "red.svg");
  filler.destroy();
  stage.world.endFrame();
  Sprite& blue = stage.sprite("blue", "blue.svg");
  ASSERT_LT(blue.object().ref().slot, stage.world.tryFind("red")->ref().slot);
  stage.draw();
  EXPECT_EQ(stage.at({0, 0}), kBlue);
}

TEST(Renderer, ColourMultipliesThePictureAndAlphaBlendsItOverWhatIsBehind) {
  struct Case {
    Color color;
    Rgba want;
  };
  const Case cases[] = {
      {{1, 1, 1, 0}, kBlack},  // hidden: draws nothing
      {{1, 1, 1, 1}, kWhite}, {{1, 1, 1, 0.5f}, {128, 128, 128, 255}},
      {{1, 0, 0, 1}, kRed},   {{0.5f, 1, 0, 1}, {128, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    Stage stage;
    stage.write("white.svg", filled(100, 100, "#ffffff"));
    stage.sprite("marker", "white.svg").color = c.color;
    stage.draw();
    const Rgba got = stage.at({0, 0});
    EXPECT_NEAR(got.r, c.want.r, 2) << c.color.a;
    EXPECT_NEAR(got.g, c.want.g, 2) << c.color.a;
    EXPECT_NEAR(got.b, c.want.b, 2) << c.color.a;
  }
}

TEST(Renderer, AClipShowsPartOfTheSpriteWithoutSquashingIt) {
  Stage stage;
  stage.write("bar.svg", halves(200, 100, "#ff0000", "#0000ff"));  // 2 × 1 units: red left, blue right
  Sprite& bar = stage.sprite("bar", "bar.svg");

  bar.clip = {0, 0, 0.75f, 1};
  stage.draw();
  EXPECT_EQ(stage.at({-0.9f, 0}), kRed);
  EXPECT_EQ(stage.at({-0.1f, 0}), kRed);
  EXPECT_EQ(stage.at({0.1f, 0}), kBlue);
  EXPECT_EQ(stage.at({0.45f, 0}), kBlue);
  EXPECT_EQ(stage.at({0.55f, 0}), kBlack);
  EXPECT_NEAR(countInRow(stage, -1.2f, 1.2f, kRed), kPixelsPerUnit, 2);
  EXPECT_NEAR(countInRow(stage, -1.2f, 1.2f, kBlue), 0.5f * kPixelsPerUnit, 2)
      << "the blue half, cut, not squeezed";

  bar.clip = {0, 0, 1, 0.5f};  // the bottom half
  stage.draw();
  EXPECT_EQ(stage.at({0.5f, -0.25f}), kBlue);
  EXPECT_EQ(stage.at({0.5f, 0.25f}), kBlack);

  bar.clip = {0, 0, 0, 1};  // an empty loading bar
  stage.draw();
  EXPECT_EQ(countInRow(stage, -1.2f, 1.2f, kRed) + countInRow(stage, -1.2f, 1.2f, kBlue), 0);
}

TEST(Renderer, ATileSizeRepeatsThePictureFromTheBottomLeftCorner) {
  Stage stage;
  stage.write("tile.svg", halves(50, 50, "#ff0000", "#0000ff"));  // half a unit: red left, blue right
  Sprite& oil = stage.sprite("oil", "tile.svg");
  oil.tileSize = {2, 1};
  stage.draw();
  EXPECT_EQ(stage.at({-0.9f, 0}), kRed);
  EXPECT_EQ(stage.at({-0.6f, 0}), kBlue);
  EXPECT_EQ(stage.at({-0.4f, 0}), kRed);
  EXPECT_EQ(stage.at({0.9f, 0.4f}), kBlue);
  EXPECT_EQ(stage.at({0, 0.6f}), kBlack);
  EXPECT_EQ(stage.at({1.1f, 0}), kBlack);
  EXPECT_NEAR(countInRow(stage, -1.5f, 1.5f, kRed), kPixelsPerUnit, 2) << "four repeats, each half red";

  // A level sized from the bottom: the picture keeps its place while the height grows.
  oil.pivot = {0.5f, 0};
  oil.tileSize = {2, 0};
  stage.draw();
  EXPECT_EQ(stage.at({-0.9f, 0.01f}), kBlack) << "no height, nothing drawn";
  oil.tileSize = {2, 0.3f};
  stage.draw();
  EXPECT_EQ(stage.at({-0.9f, 0.2f}), kRed);
  EXPECT_EQ(stage.at({-0.9f, 0.4f}), kBlack);
}

TEST(Renderer, RepeatsMeetWithoutSeamsWhereThePicturesPixelsDoNotComeOutWhole) {
  // 133.3 pixels per unit: 2 units are 266.6 pixels, so the raster's last column is half picture.
  Stage stage(1280, 853);
  stage.write("road.svg", filled(200, 120, "#ff0000"));
  Sprite& road = stage.sprite("road", "road.svg");
  road.tileSize = {9, 1.2f};
  Offscreen& shot = stage.draw();
  const int row = static_cast<int>(stage.camera->worldToScreen({0, 0, 0}).y);
  const int from = static_cast<int>(stage.camera->worldToScreen({-4.4f, 0, 0}).x);
  const int to = static_cast<int>(stage.camera->worldToScreen({4.4f, 0, 0}).x);
  int seams = 0;
  for (int x = from; x < to; ++x) seams += shot.pixel(x, row) != kRed;
  EXPECT_EQ(seams, 0);
  for (float offset : {0.3f, 0.77f}) {
    stage.world.system<Materials>().setOffset("road", {offset, 0});
    road.material = "road";
    stage.draw();
    seams = 0;
    for (int x = from; x < to; ++x) seams += shot.pixel(x, row) != kRed;
    EXPECT_EQ(seams, 0) << "scrolled by " << offset;
  }
}

TEST(Renderer, AMaterialsOffsetSlidesEverySpriteOfThatMaterialAndWraps) {
  Stage stage;
  stage.write("belt.svg", halves(200, 100, "#ff0000", "#0000ff"));
  Sprite& a = stage.sprite("a", "belt.svg", {-2, 0});
  Sprite& b = stage.sprite("b", "belt.svg", {2, 0});
  Sprite& other = stage.sprite("other", "belt.svg", {0, 2});
  a.material = b.material = "belt";
  other.material = "sky";
  Materials& materials = stage.world.system<Materials>();
  EXPECT_EQ(materials.offset("belt"), (Vec2{0, 0})) << "never set";

  struct Case {
    float offset;
    Rgba at09, at02, at07;  // at sprite-local x = -0.9, -0.2, 0.7
  };
  const Case cases[] = {
      {0, kRed, kRed, kBlue},       {0.5f, kBlue, kBlue, kRed},
      {0.25f, kRed, kBlue, kRed},  // the right end wraps round to the picture's left
      {-0.25f, kBlue, kRed, kBlue}, {3.25f, kRed, kBlue, kRed},
  };
  for (const Case& c : cases) {
    materials.setOffset("belt", {c.offset, 0});
    stage.draw();
    for (float centre : {-2.0f, 2.0f}) {
      EXPECT_EQ(stage.at({centre - 0.9f, 0}), c.at09) << c.offset;
      EXPECT_EQ(stage.at({centre - 0.2f, 0}), c.at02) << c.offset;
      EXPECT_EQ(stage.at({centre + 0.7f, 0}), c.at07) << c.offset;
    }
    EXPECT_EQ(stage.at({-0.2f, 2}), kRed) << "another material does not move";
  }
}

TEST(Renderer, ASpriteShowsTheCollectionsPictureChosenByName) {
  Stage stage;
  stage.write("red.svg", filled(100, 100, "#ff0000"));
  stage.write("blue.svg", filled(100, 100, "#0000ff"));
  Sprite& s = stage.sprite("lamp", "red.svg");
  s.collection = {"off", "on"};
  s.collectionImages = {"red.svg", "blue.svg"};
  stage.draw();
  EXPECT_EQ(stage.at({0, 0}), kRed);
  EXPECT_TRUE(s.setSprite("on"));
  stage.draw();
  EXPECT_EQ(stage.at({0, 0}), kBlue);
  EXPECT_FALSE(s.setSprite("broken"));
  stage.draw();
  EXPECT_EQ(stage.at({0, 0}), kBlue) << "an unknown name changes nothing";
}

TEST(Renderer, TurnedMirroredParentedAndSkewedSpritesDrawThroughTheirWholeTransform) {
  struct Probe {
    Vec2 at;
    Rgba want;
  };
  struct Case {
    const char* what;
    Vec3 parentPosition, parentEuler, parentScale;
    Vec3 position, euler, scale;
    std::vector<Probe> probes;
  };
  const Vec3 one{1, 1, 1};
  const std::vector<Case> cases = {
      {"turned a quarter",
       {},
       {},
       one,
       {},
       {0, 0, 90},
       one,
       {{{0, -0.7f}, kRed}, {{0, 0.7f}, kBlue}, {{0.7f, 0}, kBlack}}},
      {"turned three quarters", {}, {}, one, {}, {0, 0, 270}, one, {{{0, -0.7f}, kBlue}, {{0, 0.7f}, kRed}}},
      {"mirrored", {}, {}, one, {}, {}, {-1, 1, 1}, {{{-0.5f, 0}, kBlue}, {{0.5f, 0}, kRed}}},
      {"mirrored then turned",
       {},
       {},
       one,
       {},
       {0, 0, 90},
       {-1, 1, 1},
       {{{0, -0.7f}, kBlue}, {{0, 0.7f}, kRed}}},
      {"under a turned parent",
       {1, 1, 0},
       {0, 0, 90},
       one,
       {1, 0, 0},
       {},
       one,
       {{{1, 2.7f}, kBlue}, {{1, 1.3f}, kRed}, {{2, 1}, kBlack}}},
      {"skewed by a stretched parent",
       {},
       {},
       {2, 1, 1},
       {},
       {0, 0, 45},
       one,
       {{{1.13f, 0.566f}, kBlue}, {{-1.13f, -0.566f}, kRed}, {{0, 1.0f}, kBlack}}},
  };
  for (const Case& c : cases) {
    Stage stage;
    stage.write("arrow.svg", halves(200, 100, "#ff0000", "#0000ff"));  // 2 × 1: red tail, blue head
    SceneObject& parent = stage.world.create("parent");
    parent.setLocalPosition(c.parentPosition);
    parent.setLocalEulerAngles(c.parentEuler);
    parent.setLocalScale(c.parentScale);
    Sprite& s = stage.sprite("arrow", "arrow.svg");
    s.object().setParent(&parent, false);
    s.object().setLocalPosition(c.position);
    s.object().setLocalEulerAngles(c.euler);
    s.object().setLocalScale(c.scale);
    stage.draw();
    for (const Probe& p : c.probes)
      EXPECT_EQ(stage.at(p.at), p.want) << c.what << " at " << p.at.x << ", " << p.at.y;
  }
}

TEST(Renderer, WhatIsDrawnAtAPixelIsWhatScreenToWorldSaysIsThere) {
  const Rgba bars{46, 54, 69, 255};
  for (Screen screen : {Screen{1920, 1080}, Screen{1024, 1024}}) {
    SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height);
    Stage stage(screen.width, screen.height);
    stage.camera->object().setPosition({-4.8f, 3.2f, -10});
    stage.camera->background = {0, 1, 0, 1};
    stage.write("dot.svg", filled(10, 10, "#ff0000"));  // a tenth of a unit
    const Vec2 points[] = {{-9.5f, 6.3f}, {-0.1f, 0.1f}, {-4.8f, 3.2f}, {-7.1f, 1.3f}};
    for (Vec2 p : points) stage.sprite("dot", "dot.svg", {p.x, p.y, 0});
    stage.draw();
    for (Vec2 p : points) {
      EXPECT_EQ(stage.at(p), kRed) << p.x << ", " << p.y;
      const Vec3 pixel = stage.camera->worldToScreen({p.x, p.y, 0});
      const Vec3 back =
          stage.camera->screenToWorld({std::floor(pixel.x) + 0.5f, std::floor(pixel.y) + 0.5f, 10});
      EXPECT_NEAR(back.x, p.x, 0.02f);
      EXPECT_NEAR(back.y, p.y, 0.02f);
    }
    const PixelRect view = stage.camera->viewport();
    Offscreen& shot = stage.draw();
    EXPECT_EQ(shot.pixel(static_cast<int>(view.x) + 3, static_cast<int>(view.y + view.height / 2)), kGreen);
    if (view.x > 0) {
      EXPECT_EQ(shot.pixel(static_cast<int>(view.x) - 3, screen.height / 2), bars)
          << "the bar left of the view";
      EXPECT_EQ(shot.pixel(screen.width - 2, screen.height / 2), bars) << "the bar right of it";
    } else {
      EXPECT_EQ(shot.pixel(screen.width / 2, static_cast<int>(view.y) - 3), bars) << "the bar above the view";
      EXPECT_EQ(shot.pixel(screen.width / 2, screen.height - 2), bars) << "the bar below it";
    }
  }
}

TEST(Renderer, SpritesDoNotSpillIntoTheBars) {
  Stage stage(1920, 1080);
  stage.write("wide.svg", filled(2000, 100, "#ff0000"));
  stage.sprite("wide", "wide.svg");
  Offscreen& shot = stage.draw();
  EXPECT_EQ(shot.pixel(960, 540), kRed);
  EXPECT_EQ(shot.pixel(100, 540), (Rgba{46, 54, 69, 255}));
}

TEST(Renderer, AMissingOrBrokenPictureWarnsOnceInPlayAndFailsInStrictMode) {
  struct Case {
    const char* image;
    const char* contents;  // nullptr: no file
    const char* why;
  };
  const Case cases[] = {
      {"gone.svg", nullptr, "no such file"},
      {"broken.svg", "this is not a picture", "not an SVG picture"},
      {"sizeless.svg", "<svg><rect width='5' height='5'/></svg>", "states no size"},
      {"../outside.svg", nullptr, "leave the game's data folder"},
      {"/etc/passwd.svg", nullptr, "absolute path"},
      {"picture.png", nullptr, "SVG files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    {
      Stage stage;
      Events events;
      stage.world.setTraceSink(&events);
      if (c.contents) stage.write(c.image, c.contents);
      stage.write("red.svg", filled(100, 100, "#ff0000"));
      stage.sprite("bad", c.image, {}, 5);
      stage.sprite("good", "red.svg", {1, 0});
      stage.draw();
      stage.draw();
      const auto warnings = events.warnings();
      ASSERT_EQ(warnings.size(), 1u) << "once, however many frames";
      EXPECT_NE(warnings[0].find(std::string("scene -1: picture '") + c.image + "'"), std::string::npos)
          << warnings[0];
      EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
      EXPECT_EQ(stage.at({1, 0}), kRed) << "the rest of the frame is drawn";
      EXPECT_EQ(stage.at({0, 0}), kBlack) << "the faulty sprite draws nothing";
      stage.world.setTraceSink(nullptr);
    }
    Stage strict;
    strict.world.setStrict(true);
    if (c.contents) strict.write(c.image, c.contents);
    strict.sprite("bad", c.image);
    EXPECT_THROW(strict.draw(), SceneDataError);
  }
}

TEST(Renderer, PicturesAreRasterisedOncePerSceneAndAgainWhenTheScaleMovesALot) {
  Stage stage;
  stage.write("red.svg", filled(100, 100, "#ff0000"));
  stage.sprite("a", "red.svg");
  stage.sprite("b", "red.svg", {1, 1});
  Renderer& renderer = stage.draw().renderer();
  EXPECT_EQ(renderer.rasterisations(), 1) << "one picture, two sprites";
  stage.draw();
  stage.camera->size = 3.4f;
  stage.draw();
  EXPECT_EQ(renderer.rasterisations(), 1) << "a small zoom keeps the raster";
  stage.camera->size = 6.3f;
  stage.draw();
  EXPECT_EQ(renderer.rasterisations(), 2) << "zoomed out to half the pixels per unit";
  EXPECT_EQ(stage.at({0, 0}), kRed);
  stage.camera->size = 3.2f;
  stage.draw();
  EXPECT_EQ(renderer.rasterisations(), 3) << "and back";

  stage.world.setSceneBuilder([&](World& w, int) {
    SceneObject& eye = w.create("Main Camera");
    stage.camera = &eye.add<Camera>();
    w.create("a").add<Sprite>().image = "red.svg";
  });
  stage.world.loadSceneNow(1);
  stage.draw();
  EXPECT_EQ(renderer.rasterisations(), 4) << "a new scene rasterises afresh";
  stage.draw();
  EXPECT_EQ(renderer.rasterisations(), 4);
}

TEST(Renderer, TextIsDrawnInItsColourAtItsLineHeightAndAlignment) {
  struct Case {
    TextAlign align;
    float left, right;  // where the ink may lie, in units from the object
  };
  const Case cases[] = {{TextAlign::Left, 0, 5}, {TextAlign::Center, -2.5f, 2.5f}, {TextAlign::Right, -5, 0}};
  for (const Case& c : cases) {
    Stage stage;
    SceneObject& o = stage.world.create("title");
    Text& t = o.add<Text>();
    t.text = "Oil HH";
    t.size = 1;
    t.color = {1, 0, 0, 1};
    t.align = c.align;
    stage.draw();
    float minX = 99, maxX = -99, minY = 99, maxY = -99;
    for (float y = -1; y <= 1; y += 0.02f)
      for (float x = -4.5f; x <= 4.5f; x += 0.02f)
        if (Rgba p = stage.at({x, y}); p.r > 128 && p.g < 64) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_LT(minX, maxX) << "some ink";
    EXPECT_GE(minX, c.left - 0.05f);
    EXPECT_LE(maxX, c.right + 0.05f);
    EXPECT_GT(maxX - minX, 1.0f) << "six letters of a one-unit line are wider than a unit";
    EXPECT_GE(minY, -0.5f) << "inside its line";
    EXPECT_LE(maxY, 0.5f);
    EXPECT_GT(maxY - minY, 0.4f) << "capitals fill about half the line";
  }
}

TEST(Renderer, ParticlesDrawAsTintedSquaresAmongSpritesBySortingOrderAndScreenshotsLeaveThemUnturned) {
  Stage stage;
  stage.write("red.svg", filled(400, 400, "#ff0000"));
  stage.write("white.svg", filled(10, 10, "#ffffff"));
  stage.sprite("ground", "red.svg", {}, 0);
  SceneObject& o = stage.world.create("sparks");
  o.setPosition({3, 3, 0});  // particles are in scene coordinates, wherever the emitter is
  FakeEmitter& plain = o.add<FakeEmitter>();
  plain.put({1, 1, 0}, 0.5f, 0, {0, 1, 0, 1});
  plain.put({-1, 1, 0}, 0.5f, 45, {0, 1, 0, 1});
  FakeEmitter& pictured = stage.world.create("stars").add<FakeEmitter>();
  pictured.image = "white.svg";
  pictured.put({1, -1, 0}, 0.5f, 0, {0, 0, 1, 1});

  plain.sortingOrder = pictured.sortingOrder = 1;
  stage.draw();
  EXPECT_EQ(stage.at({1, 1}), kGreen);
  EXPECT_EQ(stage.at({1.3f, 1}), kRed) << "a square of half a unit";
  EXPECT_EQ(stage.at({-1 + 0.2f, 1}), kGreen);
  EXPECT_EQ(stage.at({-1 + 0.32f, 1}), kRed) << "in a screenshot a turned spark is drawn unturned";
  EXPECT_EQ(stage.at({1, -1}), kBlue) << "its picture tinted";

  plain.sortingOrder = pictured.sortingOrder = -1;
  stage.draw();
  EXPECT_EQ(stage.at({1, 1}), kRed) << "under the ground sprite";
  EXPECT_EQ(stage.at({1, -1}), kRed);
}

TEST(Renderer, ALookThatHoldsStillIsBakedInScreenshotsAndDrawsAsTheFirstFrameDid) {
  Stage stage(600, 400);
  stage.write("ground.svg", filled(960, 640, "#3060a0"));
  stage.write("two.svg", halves(100, 60, "#ff0000", "#00ff00"));
  stage.sprite("ground", "ground.svg", {}, -1);
  Sprite& faded = stage.sprite("faded", "two.svg", {-3, 1.5f, 0});
  faded.color = white(0.5f);
  stage.sprite("squashed", "two.svg", {0, 1.5f, 0}).object().setLocalScale({1.6f, 0.7f, 1});
  stage.sprite("mirrored", "two.svg", {3, 1.5f, 0}).object().setLocalScale({-1, 1, 1});
  stage.sprite("turned", "two.svg", {-2, -1.5f, 0}).object().setLocalEulerAngles({0, 0, 30});
  Sprite& tinted = stage.sprite("tinted", "two.svg", {2, -1.5f, 0});
  tinted.color = {1, 1, 0, 1};
  tinted.object().setLocalEulerAngles({0, 0, -50});
  tinted.object().setLocalScale({1.3f, -0.8f, 1});

  auto grid = [&] {
    std::vector<Rgba> out;
    for (float y = -2.6f; y <= 2.6f; y += 0.1f)
      for (float x = -4.6f; x <= 4.6f; x += 0.1f) out.push_back(stage.at({x, y}));
    return out;
  };
  stage.draw();
  const std::vector<Rgba> first = grid();
  stage.draw();  // the looks have held still for two frames: baked now
  stage.draw();
  const std::vector<Rgba> baked = grid();
  ASSERT_EQ(first.size(), baked.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (!close(first[i].r, baked[i].r) || !close(first[i].g, baked[i].g) || !close(first[i].b, baked[i].b))
      ++differ;
  }
  // Nearest sampling may pick the neighbouring pixel along an edge; nothing more.
  EXPECT_LT(differ, first.size() / 100) << differ << " of " << first.size() << " points differ";
  EXPECT_EQ(stage.at({3 - 0.3f, 1.5f}), kGreen) << "mirrored: its right half on the left";
  EXPECT_EQ(stage.at({0 - 0.6f, 1.5f}), kRed) << "squashed wide: still red on the left";
  const Rgba half = stage.at({-3 - 0.3f, 1.5f});  // half-shown red over the ground (48, 96, 160)
  EXPECT_NEAR(half.r, 151, 2);
  EXPECT_NEAR(half.g, 48, 2);
  EXPECT_NEAR(half.b, 80, 2);
}

TEST(Renderer, SpritesLaidSideBySideMeetWithoutAGapAtEveryScreenSizeAndCameraPlace) {
  // The voyage's sea: stretches of 10.4 units side by side, and a second row under them.
  const Screen screens[] = {{1280, 853}, {1024, 768}, {2732, 2048}, {1366, 1024}, {1001, 667},
                            {777, 555},  {641, 427},  {1919, 1079}, {333, 221}};
  struct Look {
    const char* what;
    float cameraSize;  // 3.2: the size rasters are made for; 3.4: drawn a little smaller than that
    Vec3 scale;
    Color color;
  };
  const Look looks[] = {{"plain", 3.2f, {1, 1, 1}, {1, 1, 1, 1}},
                        {"zoomed out a little", 3.4f, {1, 1, 1}, {1, 1, 1, 1}},
                        {"mirrored", 3.2f, {-1, 1, 1}, {1, 1, 1, 1}},
                        {"tinted", 3.2f, {1, 1, 1}, {1, 0.5f, 0.5f, 1}}};
  for (const Screen screen : screens) {
    for (const Look& look : looks) {
      SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height << " " << look.what);
      Stage stage(screen.width, screen.height);
      stage.camera->size = look.cameraSize;
      stage.write("sea.svg", filled(1040, 430, "#ff0000"));
      for (int i = 0; i < 4; ++i) {
        for (float y : {-1.25f, -1.25f - 4.3f}) {
          Sprite& s = stage.sprite("sea", "sea.svg", {-6.7f - 10.4f * static_cast<float>(i), y, 0});
          s.object().setLocalScale(look.scale);
          s.color = look.color;
        }
      }
      int gaps = 0, frames = 0;
      // The camera sails along, so every joint passes every fraction of a pixel.
      for (float x = -10; x > -30; x -= 0.73f, ++frames) {
        stage.camera->object().setPosition({x, -3.4f, -10});
        Offscreen& shot = stage.draw();
        const PixelRect v = stage.camera->viewport();
        const int row = static_cast<int>(stage.camera->worldToScreen({0, -1.25f, 0}).y);
        for (int px = static_cast<int>(std::ceil(v.x)); px < static_cast<int>(v.x + v.width); ++px)
          gaps += shot.pixel(px, row).g != 0 || shot.pixel(px, row).r < 100;
        for (float atX : {x - 1.3f, x + 2.9f}) {  // down through both rows and their joint
          const int column = static_cast<int>(stage.camera->worldToScreen({atX, 0, 0}).x);
          const int top = static_cast<int>(stage.camera->worldToScreen({0, -0.5f, 0}).y);
          const int bottom = static_cast<int>(stage.camera->worldToScreen({0, -6.3f, 0}).y);
          for (int py = top; py < bottom; ++py) gaps += shot.pixel(column, py).r < 100;
        }
      }
      EXPECT_EQ(gaps, 0) << "pixels of the background between stretches, over " << frames << " frames";
    }
  }
}

TEST(Renderer, APictureWiderThanATextureGoesInPiecesThatStayCrispAndMeet) {
  // The land level's ground is 24.4 units wide: on a 2732 × 2048 tablet, 6944 pixels.
  Stage stage(2732, 2048);
  std::string stripes =
      "<svg width='6000' height='200' viewBox='0 0 6000 200'><rect width='6000' height='200' "
      "fill='#ffffff'/>";
  for (int x = 20; x < 6000; x += 40)
    stripes += "<rect x='" + std::to_string(x) + "' width='4' height='100' fill='#ff0000'/>";
  stage.write("wide.svg", stripes + "</svg>");
  stage.sprite("ground", "wide.svg");
  for (float eye : {0.0f, -6.0f, 17.9f, 18.1f}) {  // pieces of 1200 SVG px: joints at -18, -6, 6 and 18
    SCOPED_TRACE(eye);
    stage.camera->object().setPosition({eye, 0, -10});
    Offscreen& shot = stage.draw();
    const int row = static_cast<int>(stage.camera->worldToScreen({0, 0.5f, 0}).y);
    const int lower = static_cast<int>(stage.camera->worldToScreen({0, -0.5f, 0}).y);
    int pureRed = 0, stripesSeen = 0, gaps = 0;
    bool inStripe = false;
    for (int px = 0; px < 2732; ++px) {
      const Rgba c = shot.pixel(px, row);
      const bool red = c == Rgba{255, 0, 0, 255};
      pureRed += red;
      if (red && !inStripe) ++stripesSeen;
      inStripe = red;
      gaps += shot.pixel(px, lower) != kWhite;
    }
    // A stripe is 4 SVG px, 11.4 screen pixels: drawn from a raster of its on-screen size.
    EXPECT_EQ(stripesSeen, 24);
    EXPECT_GE(pureRed, 24 * 10) << "whole stripes, not the smear of a raster magnified 4×";
    EXPECT_EQ(gaps, 0) << "the pieces meet";
  }
  EXPECT_EQ(stage.draw().renderer().rasterisations(), 1) << "one picture, however many pieces";
}

TEST(Renderer, ParticlesKeepTheirPicturesAspectAndAreRasterisedAtTheSizeTheyAreDrawn) {
  Stage stage;  // 125 pixels per unit
  // Confetti of 16 × 24 SVG px with a stripe of one SVG px down its middle.
  stage.write("confetti.svg",
              "<svg width='16' height='24' viewBox='0 0 16 24'><rect width='16' height='24' fill='#ff0000'/>"
              "<rect x='7.5' width='1' height='24' fill='#0000ff'/></svg>");
  FakeEmitter& e = stage.world.create("confetti").add<FakeEmitter>();
  e.image = "confetti.svg";
  e.put({0, 0, 0}, 1.2f, 0, {1, 1, 1, 1});  // 0.8 × 1.2 units: 100 × 150 pixels, 6.25 times its own size
  Offscreen& shot = stage.draw();
  EXPECT_EQ(stage.at({0.3f, 0}), kRed);
  EXPECT_EQ(stage.at({0.45f, 0}), kBlack) << "as wide as its picture's aspect says, not square";
  EXPECT_EQ(stage.at({0.3f, 0.55f}), kRed) << "its longer side is the particle's size";
  EXPECT_EQ(stage.at({0.3f, 0.65f}), kBlack);
  const Vec3 centre = stage.camera->worldToScreen({0, 0, 0});
  int blue = 0;
  for (int px = static_cast<int>(centre.x) - 10; px < static_cast<int>(centre.x) + 10; ++px)
    blue += shot.pixel(px, static_cast<int>(centre.y)) == kBlue;
  EXPECT_GE(blue, 5) << "the thin stripe is 6 pixels of pure blue, not a magnified smear";
}

namespace {

// Pixels of the last frames drawn in `a` and `b` whose channels differ by more than `by`.
int differingPixels(const Offscreen& a, const Offscreen& b, int width, int height, int by = 0) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba p = a.pixel(x, y), q = b.pixel(x, y);
      n += std::abs(p.r - q.r) > by || std::abs(p.g - q.g) > by || std::abs(p.b - q.b) > by;
    }
  return n;
}

}  // namespace

TEST(Renderer, AShadeIsAFilledRectangleThatLooksAsItsRasterWouldAndIsNeverRasterised) {
  // The same dimming picture, once as a plain shade and once with an invisible dot that makes it a
  // picture like any other; on top of a picture, upright, tinted, turned and tiled. 600 × 400 px.
  const std::string shade =
      "<svg width='480' height='320' viewBox='0 0 480 320'>\n  <!-- dims what is behind -->\n"
      "  <rect x='0' y='0' width='480' height='320' fill='#2b2541' opacity='0.5'/>\n</svg>\n";
  const std::string raster =
      "<svg width='480' height='320' viewBox='0 0 480 320'><rect x='0' y='0' width='480' height='320' "
      "fill='#2b2541' opacity='0.5'/><circle cx='5' cy='5' r='0.001' fill='#2b2541' opacity='0.01'/></svg>";
  struct Case {
    const char* what;
    Color color;
    float turn;
    Vec2 tiles;
  };
  const Case cases[] = {
      {"upright", {1, 1, 1, 1}, 0, {}},
      {"tinted and half faded", {0.8f, 0.5f, 1, 0.5f}, 0, {}},
      {"tiled", {1, 1, 1, 1}, 0, {7, 3}},
      {"turned", {1, 1, 1, 1}, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage asShade, asRaster;
    for (Stage* stage : {&asShade, &asRaster}) {
      stage->write("back.svg", halves(960, 640, "#ff0000", "#40c0ff"));
      stage->write("shade.svg", stage == &asShade ? shade : raster);
      stage->sprite("back", "back.svg");
      Sprite& s = stage->sprite("shade", "shade.svg", {0.3f, -0.2f}, 1);
      s.color = c.color;
      s.tileSize = c.tiles;
      s.object().setLocalEulerAngles({0, 0, c.turn});
    }
    Offscreen& a = asShade.draw();
    Offscreen& b = asRaster.draw();
    // A blend rounds its last bit its own way in a fill and in a copy; a turned one's outline is
    // drawn a little differently by triangles than by SDL's turned copy.
    if (c.turn == 0) EXPECT_EQ(differingPixels(a, b, 1200, 800, 1), 0);
    else EXPECT_LT(differingPixels(a, b, 1200, 800, 1), 2 * (600 + 400)) << "along its outline only";
    EXPECT_EQ(a.renderer().rasterisations(), 1) << "the picture behind only";
    EXPECT_EQ(b.renderer().rasterisations(), 2);
  }
}

TEST(Renderer, NothingOffScreenOrTransparentIsRasterisedUntilItShows) {
  Stage stage;  // the view is 9.6 × 6.4 units
  stage.write("red.svg", filled(100, 100, "#ff0000"));
  stage.write("blue.svg", filled(100, 100, "#0000ff"));
  stage.write("green.svg", filled(100, 100, "#00ff00"));
  Sprite& far = stage.sprite("far", "red.svg", {12, 0});
  Sprite& hidden = stage.sprite("hidden", "blue.svg", {-2, 0});
  hidden.color.a = 0;
  stage.sprite("seen", "green.svg", {2, 0});
  Renderer& renderer = stage.draw().renderer();
  EXPECT_EQ(renderer.rasterisations(), 1) << "only what the frame shows";
  EXPECT_EQ(stage.at({2, 0}), kGreen);
  far.object().setPosition({5.27f, 0, 0});  // its left edge a few pixels inside the right one
  hidden.color.a = 1;
  stage.draw();
  EXPECT_EQ(renderer.rasterisations(), 3);
  EXPECT_EQ(stage.at({4.78f, 0}), kRed);
  EXPECT_EQ(stage.at({-2, 0}), kBlue);
}

namespace {

// Cells of six colours whose edges fall on whole raster pixels, so that its tiles and its whole
// raster are made of the same pixels: n × m cells over w × h SVG px, for pixels per unit where the
// raster is a whole number of cells (2419 × 998 at 125: 3024 × 1248 pixels, 112 × 48 cells).
std::string cells(int w, int h, int n, int m) {
  static const char* const fills[] = {"#ff0000", "#00c000", "#0000ff", "#ffffff", "#ffcc2e", "#2b2541"};
  std::string s = "<svg width='" + std::to_string(w) + "' height='" + std::to_string(h) + "'>";
  char rect[160];
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) {
      std::snprintf(rect, sizeof rect, "<rect x='%.5f' y='%.5f' width='%.5f' height='%.5f' fill='%s'/>",
                    double(i) * w / n, double(j) * h / m, double(w) / n, double(h) / m,
                    fills[(i * 7 + j * 3) % 6]);
      s += rect;
    }
  return s + "</svg>";
}

// Art as the levels draw it: hills, a stroked outline, translucent circles, all antialiased.
std::string hills(int w, int h) {
  std::string s = "<svg width='" + std::to_string(w) + "' height='" + std::to_string(h) + "'><rect width='" +
                  std::to_string(w) + "' height='" + std::to_string(h) + "' fill='#8fd3ff'/><path d='M0," +
                  std::to_string(h * 2 / 3);
  for (int x = 0; x <= w; x += 150)
    s += " Q" + std::to_string(x + 75) + "," + std::to_string(h / 2 + x / 150 % 3 * 40) + " " +
         std::to_string(x + 150) + "," + std::to_string(h * 2 / 3);
  s += " L" + std::to_string(w) + "," + std::to_string(h) + " L0," + std::to_string(h) +
       " Z' fill='#6bbf59' stroke='#2b2541' stroke-width='5'/>";
  for (int x = 37; x < w; x += 97)
    s += "<circle cx='" + std::to_string(x) + "' cy='" + std::to_string(100 + x * 7 % (h / 2)) + "' r='" +
         std::to_string(12 + x % 31) + "' fill='#ffcc2e' stroke='#2b2541' stroke-width='3' opacity='0.8'/>";
  return s + "</svg>";
}

int background(const Offscreen& a, int width, int height) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += a.pixel(x, y) == kBlack;
  return n;
}

bool within(Rgba p, Rgba q, int by) {
  return std::abs(p.r - q.r) <= by && std::abs(p.g - q.g) <= by && std::abs(p.b - q.b) <= by;
}

// Pixels of `a`'s last frame unlike `b`'s by more than `by` at the same place, or (`beside`) at
// that place and all eight around it.
int unlike(const Offscreen& a, const Offscreen& b, int width, int height, int by, bool beside) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool like = false;
      const int reach = beside ? 1 : 0;
      for (int dy = -reach; dy <= reach && !like; ++dy)
        for (int dx = -reach; dx <= reach && !like; ++dx)
          like = within(a.pixel(x, y), b.pixel(x + dx, y + dy), by);
      n += !like;
    }
  return n;
}

}  // namespace

TEST(Renderer, APictureMuchLargerThanTheViewIsDrawnInTilesAsItsWholeRasterWould) {
  struct Frame {
    const char* what;
    Vec2 eye;
    float cameraSize;  // 3.2: the scale of the tiles' raster
    Vec3 scale;
    Color color;
    bool resampled;  // drawn scaled: each pixel from the raster pixel the whole raster's copy takes, or one
                     // beside it
  };
  const Color plain{1, 1, 1, 1};
  const Frame frames[] = {
      {"at the scale it was made for", {0, 0}, 3.2f, {1, 1, 1}, plain, false},
      {"panned by fractions of a pixel", {-5.31f, 0.77f}, 3.2f, {1, 1, 1}, plain, false},
      {"at its right end", {7.9f, -1.3f}, 3.2f, {1, 1, 1}, plain, false},
      {"tinted and half faded", {2.2f, 0.1f}, 3.2f, {1, 1, 1}, {1, 0.6f, 0.6f, 0.5f}, false},
      {"zoomed in past a new raster", {2.7f, 0.4f}, 2.4f, {1, 1, 1}, plain, false},
      {"zoomed out past a new raster", {-1.5f, 0}, 4.4f, {1, 1, 1}, plain, false},
      {"zoomed in a little", {3, 0}, 3.0f, {1, 1, 1}, plain, true},
      {"zoomed out a little", {-2, 1}, 3.7f, {1, 1, 1}, plain, true},
      {"mirrored", {0.4f, 0}, 3.2f, {-1, 1, 1}, plain, true},
      {"mirrored upside down and tinted", {0.4f, 0}, 3.2f, {-1, -1, 1}, {0.5f, 1, 1, 1}, true},
  };
  for (const bool art : {false, true}) {
    Stage tiled, whole;
    for (Stage* stage : {&tiled, &whole}) {
      stage->write("land.svg", art ? hills(2419, 998) : cells(2419, 998, 112, 48));
      stage->sprite("land", "land.svg");
    }
    whole.draw().renderer().setTiles(false);
    for (const Frame& f : frames) {
      SCOPED_TRACE(::testing::Message() << (art ? "art, " : "cells, ") << f.what);
      for (Stage* stage : {&tiled, &whole}) {
        stage->camera->object().setPosition({f.eye.x, f.eye.y, -10});
        stage->camera->size = f.cameraSize;
        stage->world.find("land").setLocalScale(f.scale);
        stage->world.find("land").get<Sprite>().color = f.color;
      }
      const bool baked = f.resampled || f.color.g < 1;            // looks the software renderer bakes
      for (int steady = 0; steady < (baked ? 2 : 1); ++steady) {  // the second frame draws the bakes
        Offscreen& a = tiled.draw();
        Offscreen& b = whole.draw();
        EXPECT_GT(a.renderer().liveTiles(), 0);
        EXPECT_LT(a.renderer().liveRasterPixels(), b.renderer().liveRasterPixels());
        EXPECT_EQ(background(a, 1200, 800), background(b, 1200, 800)) << "no gap between tiles";
        if (f.resampled) {
          // SDL's nearest sampling starts afresh in each tile, so along the cells' edges a pixel may
          // show the raster pixel next to the one the whole raster's copy shows.
          EXPECT_LT(unlike(a, b, 1200, 800, 8, true), 1200 * 800 / 50);
        } else if (art) {
          // The rasteriser rounds a part's antialiased edges a little differently from the whole's.
          EXPECT_LT(unlike(a, b, 1200, 800, 8, false), 1200 * 800 / 2000);
        } else {
          EXPECT_EQ(unlike(a, b, 1200, 800, 8, false), 0);
        }
      }
    }
  }
}

TEST(Renderer, TilesOfARasterInPiecesGoWhereThePiecesHaveTheirPixels) {
  // On a 2732 × 2048 tablet (320 pixels per unit) the picture's raster is 4788 pixels wide: two
  // pieces, each cut into tiles. Its rows of cells are 16.1 SVG px, so that no edge falls exactly
  // on one of the rasteriser's sub-pixel lines, where a tile's origin may round it the other way.
  Stage tiled(2732, 2048), whole(2732, 2048);
  for (Stage* stage : {&tiled, &whole}) {
    stage->write("land.svg", cells(1496, 306, 84, 19));
    stage->sprite("land", "land.svg");
  }
  whole.draw().renderer().setTiles(false);
  for (const Vec2 eye : {Vec2{0, 0}, Vec2{1.3f, 0.2f}, Vec2{-0.01f, -0.4f}}) {  // the pieces meet at x = 0
    SCOPED_TRACE(::testing::Message() << eye.x << ", " << eye.y);
    for (Stage* stage : {&tiled, &whole}) stage->camera->object().setPosition({eye.x, eye.y, -10});
    Offscreen& a = tiled.draw();
    Offscreen& b = whole.draw();
    EXPECT_EQ(unlike(a, b, 2732, 2048, 8, false), 0);
    EXPECT_GT(a.renderer().liveTiles(), 0);
  }
}

TEST(Renderer, OnlyTheTilesNearTheViewAreMadeAndThoseFarFromItAreGivenBack) {
  // 4800 × 800 SVG px at 125 pixels per unit: a raster of 6001 × 1001 in two pieces, cut into tiles
  // in 24 columns of 250 pixels (the last 251) and 4 rows, all on screen. The soon margin is an
  // eighth of the view: 150 pixels each side, and tiles made are kept within 300.
  Stage stage;
  stage.write("wide.svg", cells(4800, 800, 96, 16));
  Sprite& wide = stage.sprite("wide", "wide.svg");
  const SvgRasters& rasters = stage.world.system<SvgRasters>();
  constexpr long kColumn = 250 * 1001;  // the pixels of a column of tiles
  struct Step {
    const char* what;
    float eye;
    int columns;  // made
    long asked;   // pixels asked for ahead and not yet on screen
  };
  const Step steps[] = {
      {"columns 10 to 14 on screen, 9 and 15 in the margin asked for ahead", 1, 5, 2 * kColumn},
      {"12 to 16 on screen; 10 and 11 left it by 275 and 25 pixels and are kept; 9, 525 off, is no "
       "longer asked for; 17 is",
       5, 7, kColumn},
      {"far from there: only columns 2 to 7, and 1 in the margin", -14.2f, 6, kColumn},
  };
  Renderer* renderer = nullptr;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    stage.camera->object().setPosition({step.eye, 0, -10});
    renderer = &stage.draw().renderer();
    EXPECT_EQ(renderer->liveTiles(), step.columns * 4);
    EXPECT_EQ(renderer->liveRasterPixels(), step.columns * kColumn);
    EXPECT_EQ(rasters.pixelsAsked(), step.asked);
  }
  EXPECT_EQ(renderer->rasterisations(), 1) << "one picture at one size, however many tiles";

  stage.camera->size = 2.4f;  // past a new raster: 8001 × 1334, tiles of 250 × 222 (and 223)
  stage.draw();
  EXPECT_EQ(renderer->rasterisations(), 2);
  EXPECT_LE(renderer->liveTiles(), 5 * 6) << "the old size's tiles are all gone";
  EXPECT_LE(renderer->liveRasterPixels(), 5L * 250 * 1334);

  wide.object().setActive(false);
  stage.draw();
  EXPECT_EQ(renderer->liveTiles(), 0) << "a picture no longer shown gives its tiles back";
  EXPECT_EQ(renderer->liveRasterPixels(), 0);
  EXPECT_EQ(rasters.pixelsAsked(), 0);
}

TEST(Renderer, TilesWithNothingToDrawHoldNoTexture) {
  // A wide strip of ground under an empty sky: the raster's top three rows of tiles are clear.
  const std::string ground =
      "<svg width='4800' height='800'><rect y='650' width='4800' height='150' "
      "fill='#6bbf59'/><rect x='2000' y='500' width='40' height='300' fill='#2b2541'/></svg>";
  Stage tiled, whole;
  for (Stage* stage : {&tiled, &whole}) {
    stage->write("ground.svg", ground);
    stage->sprite("ground", "ground.svg");
    stage->camera->object().setPosition({1, 0, -10});
  }
  whole.draw().renderer().setTiles(false);
  Offscreen& a = tiled.draw();
  Offscreen& b = whole.draw();
  EXPECT_EQ(unlike(a, b, 1200, 800, 8, false), 0);
  // Columns 10 to 14 on screen: their bottom row, and the row above it where the post stands.
  EXPECT_EQ(a.renderer().liveTiles(), 5 + 1);
}

TEST(Renderer, PicturesThatFitRepeatTurnOrMeasureInPercentOfTheirViewStayWhole) {
  struct Case {
    const char* what;
    std::string svg;
    Vec2 tileSize;
    float offset, turn;
  };
  const std::string big = filled(4800, 800, "#ff0000");
  const Case cases[] = {
      {"fits the view and its margin", filled(1190, 790, "#ff0000"), {}, 0, 0},
      {"repeated by a tile size", big, {96, 8}, 0, 0},
      {"slid by its material", big, {}, 0.25f, 0},
      {"turned", big, {}, 0, 10},
      {"a length in percent of its view, which a part would take of its own",
       "<svg width='2400' height='800'><rect width='100%' height='100%' fill='#ff0000'/>"
       "<circle cx='10' cy='10' r='5' fill='#0000ff'/></svg>",
       {},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage stage;
    stage.write("big.svg", c.svg);
    Sprite& s = stage.sprite("big", "big.svg");
    s.tileSize = c.tileSize;
    s.material = "belt";
    stage.world.system<Materials>().setOffset("belt", {c.offset, 0});
    s.object().setLocalEulerAngles({0, 0, c.turn});
    Renderer& renderer = stage.draw().renderer();
    EXPECT_EQ(renderer.liveTiles(), 0);
    EXPECT_EQ(stage.at({0.5f, 0.5f}), kRed);
    EXPECT_EQ(renderer.rasterisations(), 1);
  }
}

TEST(Renderer, APictureInPercentOfItsViewWiderThanATextureIsOneRasterAtMostATextureWide) {
  // On a 2732 × 2048 tablet (285 pixels per unit) 1600 SVG px would be 4554 pixels, more than a
  // texture; in two pieces each would take the percents of its own half (blue from a quarter on).
  Stage stage(2732, 2048);
  stage.write("wide.svg",
              "<svg width='1600' height='300'><rect width='50%' height='100%' fill='#ff0000'/>"
              "<rect x='50%' width='50%' height='100%' fill='#0000ff'/></svg>");
  stage.sprite("wide", "wide.svg");
  Renderer& renderer = stage.draw().renderer();
  EXPECT_EQ(stage.at({-1.5f, 0}), kRed);
  EXPECT_EQ(stage.at({1.5f, 0}), kBlue);
  EXPECT_LE(renderer.liveRasterPixels(), long(kMaxRasterSide) * (kMaxRasterSide * 300 / 1600 + 1));
}

TEST(Renderer, APicturePreparedBeforeTheRendererStartsIsTheOneTheFirstFrameDraws) {
  Stage prepared, plain;
  for (Stage* stage : {&prepared, &plain}) {
    stage->write("back.svg", halves(960, 640, "#ff0000", "#40c0ff"));
    stage->write("star.svg",
                 "<svg width='120' height='120'><circle cx='60' cy='60' r='50' fill='#ffcc2e' "
                 "stroke='#2b2541' stroke-width='7'/></svg>");
    stage->write("wide.svg", cells(4800, 800, 96, 16));  // tiles as in the test above
    stage->sprite("back", "back.svg");
    stage->sprite("star", "star.svg", {1, 0.5f}, 1).object().setLocalScale({1.5f, 1.5f, 1});
    stage->sprite("wide", "wide.svg", {-1, -2.5f}, 2);
  }
  prepareFirstFrame(prepared.world);
  // The wide picture's tiles in view and in its margin only: columns 10 to 14, and 9 and 15 in the
  // margin, in the three rows of 250 pixels that reach down into the view.
  EXPECT_EQ(prepared.world.system<SvgRasters>().pixelsAsked(), 1201L * 801 + 151L * 151 + 7L * 250 * 750);
  Offscreen& a = prepared.draw();
  Offscreen& b = plain.draw();
  EXPECT_EQ(differingPixels(a, b, 1200, 800), 0);
  EXPECT_EQ(a.renderer().rasterisations(), 3);
  EXPECT_EQ(a.renderer().liveTiles(), b.renderer().liveTiles());
}
