// The overlay: pictures drawn among the scene's drawings that are no scene objects.

#include "platform/render/overlay.h"

#include <gtest/gtest.h>

#include "tests/platform/render/stage.h"

namespace derrick::testing {

namespace {
// An empty component is enough, because the overlay uses its owner only to know whose pictures to
// replace or drop.
struct Owner : Component {};

// The picture is placed without turn and at scale 1, so a test varies only its place, order and
// image.
OverlayPicture at(Vec3 where, int order, std::string image = "blue.svg") {
  return {.image = std::move(image), .placed = Affine::trs(where, {}, {1, 1, 1}), .order = order};
}
}  // namespace

TEST(Overlay, PicturesDrawByTheirSortingOrderAfterTheScenesOwnAndMakeNoObject) {
  Stage stage;
  stage.write("red.svg", filled(100, 100, "#ff0000"));
  stage.write("blue.svg", filled(100, 100, "#0000ff"));
  stage.sprite("red", "red.svg", {}, 5);
  Owner& owner = stage.world.create("owner").add<Owner>();
  // Objects are counted after the owner and the sprite exist, so the later count can differ only
  // if showing pictures creates some.
  std::size_t objects = 0;
  stage.world.forEachObject([&](SceneObject&) { ++objects; });
  // The offset of 0.3 makes the two squares overlap only in part: 0.1 lies in both, and -0.4 in
  // the red one alone.
  stage.world.system<Overlay>().show(owner, {at({0.3f, 0, 0}, 5)});
  stage.draw();
  EXPECT_EQ(stage.at({0.1f, 0}), kBlue) << "the same order as the red sprite: the overlay's comes last";
  EXPECT_EQ(stage.at({-0.4f, 0}), kRed);
  std::size_t now = 0;
  stage.world.forEachObject([&](SceneObject&) { ++now; });
  EXPECT_EQ(now, objects);
  // The same owner shows a new list, which takes the place of its first one. Were the old picture
  // kept at order 5, the point would still be blue.
  stage.world.system<Overlay>().show(owner, {at({0.3f, 0, 0}, 4)});
  stage.draw();
  EXPECT_EQ(stage.at({0.1f, 0}), kRed) << "a lower order goes under";
}

// Walks through each way a list can end, with two owners so that dropping one list must leave the
// other standing.
TEST(Overlay, AnOwnersPicturesStayUntilItShowsOthersClearsThemGoesOrTheSceneEnds) {
  World w;
  Overlay& overlay = w.system<Overlay>();
  Owner& a = w.create("a").add<Owner>();
  Owner& b = w.create("b").add<Owner>();
  overlay.show(a, {at({}, 1), at({}, 2)});
  overlay.show(b, {at({}, 3)});
  EXPECT_EQ(overlay.count(), 3u);
  overlay.show(a, {at({}, 1)});
  EXPECT_EQ(overlay.count(), 2u) << "a new list replaces the old";
  overlay.clear(b);
  EXPECT_EQ(overlay.count(), 1u);
  overlay.show(b, {at({}, 3)});
  a.object().remove(a);
  EXPECT_EQ(overlay.count(), 1u) << "a removed owner's pictures go with it";
  // No frame is closed after the removal or the destruction, so the pictures have to go at once
  // and not when the objects are freed.
  b.object().destroy();
  EXPECT_EQ(overlay.count(), 0u) << "and an ended object's";
  Owner& c = w.create("c").add<Owner>();
  overlay.show(c, {at({}, 1)});
  // This owner is still alive, so the ending scene itself must empty the overlay.
  overlay.sceneEnding();
  EXPECT_EQ(overlay.count(), 0u);
}

}  // namespace derrick::testing
