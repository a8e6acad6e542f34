/*
 * Checks how a camera maps screen pixels to world units and back, and which camera a world treats
 * as its main one. The mapping depends on the screen set on the display system, the camera
 * object's position and the camera's size and aspect. The view keeps its shape on any screen and
 * is centred between bars, and points inside the bars are mapped too.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/display.h"

using namespace derrick;

namespace {

// The same tolerance serves world units and pixels, wide enough for float error on coordinates of
// more than a thousand pixels.
void expectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

}  // namespace

TEST(Camera, ScreenToWorldKeepsTheThreeByTwoViewLetterboxedOnAnyScreen) {
  // The camera of the first land level's left half; the view is 9.6 × 6.4 units around it.
  struct Case {
    Screen screen;
    PixelRect view;  // where the 3:2 view lies on that screen
  };
  // The view takes the full height or width, whichever gives out first. At 1920 × 1080 it is 1080
  // · 1.5 = 1620 wide, leaving 300 for two bars of 150. At 1024 × 1024 it is 1024 / 1.5 = 682.667
  // high, with 170.667 above and below.
  const Case cases[] = {
      {{1280, 853}, {0.25f, 0, 1279.5f, 853}},          // nearly 3:2
      {{1920, 1080}, {150, 0, 1620, 1080}},             // wider: bars left and right
      {{1024, 1024}, {0, 170.6667f, 1024, 682.6667f}},  // squarer: bars top and bottom
  };
  for (const Case& c : cases) {
    World w;
    w.system<Display>().setScreen(c.screen);
    SceneObject& cam = w.create("Main Camera");
    cam.setPosition({-4.8f, 3.2f, -10});
    Camera& camera = cam.add<Camera>();
    SCOPED_TRACE(testing::Message() << c.screen.width << "x" << c.screen.height);

    const PixelRect v = camera.viewport();
    EXPECT_NEAR(v.x, c.view.x, 1e-3f);
    EXPECT_NEAR(v.y, c.view.y, 1e-3f);
    EXPECT_NEAR(v.width, c.view.width, 1e-3f);
    EXPECT_NEAR(v.height, c.view.height, 1e-3f);

    const float x0 = c.view.x, y0 = c.view.y, x1 = x0 + c.view.width, y1 = y0 + c.view.height;
    // Screen y grows downwards and world y upwards, so the view's smallest pixel row is its
    // highest world edge, 3.2 + 3.2. The screen point's z is a depth in front of the camera, so 0
    // gives the camera's own z of -10.
    expectNear(camera.screenToWorld({x0, y0, 0}), {-9.6f, 6.4f, -10}, "top left of the view");
    expectNear(camera.screenToWorld({x1, y1, 0}), {0, 0, -10}, "bottom right of the view");
    expectNear(camera.screenToWorld({(x0 + x1) / 2, (y0 + y1) / 2, 10}), {-4.8f, 3.2f, 0},
               "the centre, with a depth of 10 in front of the camera");
    // A point in a bar is carried on at the same scale and not clamped to the view. With a bar of
    // 150 pixels, x becomes -9.6 - 150 / 1620 · 9.6, about -10.49.
    if (x0 > 0)
      expectNear(camera.screenToWorld({0, y0, 0}), {-9.6f - x0 / c.view.width * 9.6f, 6.4f, -10}, "in a bar");

    // The points have different depths, and the second lies outside the view, so the way back has
    // to keep z and work beyond the edges.
    for (Vec3 p : {Vec3{-7.1f, 5.3f, 0}, Vec3{0.5f, -1, 2}, Vec3{-4.8f, 3.2f, -3}}) {
      const Vec3 s = camera.worldToScreen(p);
      expectNear(camera.screenToWorld(s), p, "round trip");
    }
  }
}

TEST(Camera, SizeAndAspectShapeTheView) {
  World w;
  w.system<Display>().setScreen({1000, 1000});
  SceneObject& cam = w.create("Main Camera");
  Camera& camera = cam.add<Camera>();
  // Size is half the view's height: 5 makes it 10 units high and, at an aspect of 2, 20 units
  // wide, from -10 to 10.
  camera.size = 5;
  camera.aspect = 2;  // a 2:1 view on a square screen: 1000 × 500, bars of 250 above and below
  expectNear(camera.screenToWorld({0, 250, 0}), {-10, 5, 0}, "top left");
  expectNear(camera.worldToScreen({10, -5, 0}), {1000, 750, 0}, "bottom right");
}

TEST(Camera, MainIsTheFirstEnabledCameraOnAnActiveObject) {
  World w;
  EXPECT_EQ(Camera::main(w), nullptr);
  SceneObject& a = w.create("Main Camera");
  Camera& first = a.add<Camera>();
  SceneObject& b = w.create("other");
  Camera& second = b.add<Camera>();
  EXPECT_EQ(Camera::main(w), &first);
  first.setEnabled(false);
  EXPECT_EQ(Camera::main(w), &second);
  first.setEnabled(true);
  a.setActive(false);
  EXPECT_EQ(Camera::main(w), &second);
  // Switched on again before it is destroyed, so that the destruction alone explains why the
  // second camera takes over, and that before the frame ends.
  a.setActive(true);
  a.destroy();
  EXPECT_EQ(Camera::main(w), &second);
  w.endFrame();
  b.remove(second);
  EXPECT_EQ(Camera::main(w), nullptr);
}
