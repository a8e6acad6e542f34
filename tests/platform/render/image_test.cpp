/*
 * Draws pictures held in memory through a test stage and reads single points of the result by
 * world position. A picture with a red and a blue half shows where it landed and that it was not
 * mirrored. The tests cover fitting into a box of another shape, the cases in which nothing may
 * appear, and the order among sprites; each change needs a new draw before it can be read.
 */
#include "platform/render/image.h"

#include <memory>

#include <gtest/gtest.h>

#include "tests/platform/render/stage.h"

using namespace derrick;
using namespace derrick::testing;

namespace {

// A picture of w × h pixels: the left half red, the right half blue.
std::shared_ptr<const Picture> redBlue(int w, int h) {
  auto p = std::make_shared<Picture>();
  p->width = w, p->height = h;
  p->rgba.resize(std::size_t(w) * h * 4);
  // Pixels lie row after row, four bytes each in the order red, green, blue, alpha, and the buffer
  // must hold w · h · 4 of them. Alpha is 255 so that the colours read back unmixed.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = p->rgba.data() + (std::size_t(y) * w + x) * 4;
      px[0] = x < w / 2 ? 255 : 0, px[1] = 0, px[2] = x < w / 2 ? 0 : 255, px[3] = 255;
    }
  return p;
}

Image& image(Stage& stage, Vec3 at, Vec2 size, int order = 0) {
  SceneObject& o = stage.world.create("image");
  o.setPosition(at);
  Image& i = o.add<Image>();
  i.size = size;
  i.sortingOrder = order;
  return i;
}

}  // namespace

TEST(Image, APictureFromMemoryIsFittedIntoItsBoxWithItsShapeKept) {
  Stage stage;
  Image& wide = image(stage, {0, 0, 0}, {4, 4});
  wide.setPicture(redBlue(20, 10));  // 2:1 in a square: 4 × 2, centred
  stage.draw();
  EXPECT_EQ(stage.at({-1.5f, 0}), kRed);
  EXPECT_EQ(stage.at({1.5f, 0}), kBlue);
  EXPECT_EQ(stage.at({1.5f, 0.9f}), kBlue);
  EXPECT_EQ(stage.at({1.5f, 1.1f}), kBlack) << "above the fitted picture, inside the box";
  EXPECT_EQ(stage.at({-2.1f, 0}), kBlack);

  // The pivot places the box; the picture stays in the middle of it.
  wide.pivot = {0, 0};
  stage.draw();
  EXPECT_EQ(stage.at({0.5f, 2}), kRed);
  EXPECT_EQ(stage.at({3.5f, 2}), kBlue);
  EXPECT_EQ(stage.at({0.5f, 0.9f}), kBlack);
}

// Three separate reasons to draw nothing: no picture was set, the colour is fully transparent, or
// the picture has a size but no pixels.
TEST(Image, WithoutAPictureOrVisibleColourNothingIsDrawn) {
  Stage stage;
  Image& i = image(stage, {}, {2, 2});
  stage.draw();
  EXPECT_EQ(stage.at({0, 0}), kBlack);
  i.setPicture(redBlue(4, 4));
  i.color = white(0);
  stage.draw();
  EXPECT_EQ(stage.at({-0.5f, 0}), kBlack);
  auto broken = std::make_shared<Picture>();
  // A picture of this size needs 64 bytes and the buffer is empty, so trusting width and height
  // alone would read past its end.
  broken->width = 4, broken->height = 4;  // and no pixels
  i.setPicture(broken);
  // The colour is made visible again, so only the empty pixel buffer can explain the black result.
  i.color = white(1);
  stage.draw();
  EXPECT_EQ(stage.at({-0.5f, 0}), kBlack);
}

TEST(Image, TakesItsPlaceAmongSpritesBySortingOrder) {
  Stage stage;
  stage.write("green.svg", filled(100, 100, "#00ff00"));
  stage.sprite("green", "green.svg", {}, 5);
  Image& i = image(stage, {}, {2, 2}, 4);
  i.setPicture(redBlue(4, 4));
  // The point at -0.25 lies under both the sprite and the image, while -0.75 is covered by the
  // image alone and shows that it is drawn at all.
  stage.draw();
  EXPECT_EQ(stage.at({-0.25f, 0}), kGreen);
  EXPECT_EQ(stage.at({-0.75f, 0}), kRed);
  i.sortingOrder = 6;
  stage.draw();
  EXPECT_EQ(stage.at({-0.25f, 0}), kRed);
}
