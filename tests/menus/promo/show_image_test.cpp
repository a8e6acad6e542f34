/*
 * Checks when the promotion banner shows, how it stops the game clock, and which links count as
 * the game's own store page. The scene tests fill the promotion values in the GameManager
 * singleton, then load the fixture scene and send showimage, and read the result from the banner's
 * x, the clock rate and the logged events. An x of 12 is the waiting place, 0 the shown one, and
 * below -11000 gone. The singleton outlives each stage, so every test holds a PromotionCleared.
 */
#include "menus/promo/show_image.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/image.h"
#include "platform/services/app_services.h"
#include "platform/tween/tween.h"
#include "tests/menus/promo/promo_fixture.h"

using namespace derrick;
using namespace derrick::testing;

namespace {

float spin(ScenePlay& stage) { return stage.world.find("spinner").eulerAngles().z; }

int opened(const ScenePlay& stage) { return stage.countOf("url"); }

}  // namespace

TEST(ShowImage, AGoodPromotionSlidesInAndTheGameStandsStillUntilItIsClosed) {
  const PromotionCleared cleared;
  setPromotion("true", kOtherApp, 16, 9);
  ScenePlay stage(SceneIndex::mainMenu);
  showBannerScene(stage);
  // Two looks half a second apart bracket the arrival: at 0.5 s the banner moves and the clock
  // runs, by 1 s it rests at x 0 and the rate is 0.
  stage.run(0.5);
  EXPECT_TRUE(isMovingLocal(stage.world.find("promoBanner"))) << "still arriving";
  EXPECT_EQ(stage.world.clock().rate, 1.0f);
  stage.run(0.5);
  EXPECT_FLOAT_EQ(bannerX(stage), 0);
  EXPECT_FLOAT_EQ(stage.world.find("promoBanner").localPosition().y, -1.66f);
  EXPECT_EQ(stage.world.clock().rate, 0.0f);
  EXPECT_TRUE(loggedWith(stage, "promotion shown"));
  const Image& image = stage.world.find("promoPicture").get<Image>();
  ASSERT_TRUE(image.picture());
  EXPECT_EQ(image.picture()->width, 16);

  // At rate 0 two more seconds of frames must add nothing to the angles, hence exact equality and
  // no tolerance.
  const float frozen = spin(stage);
  const Vec3 wobble = stage.world.find("wobbler").eulerAngles();
  stage.run(2);
  EXPECT_EQ(spin(stage), frozen);
  EXPECT_EQ(stage.world.find("wobbler").eulerAngles().z, wobble.z);

  stage.tap("promoClose");
  EXPECT_EQ(stage.world.clock().rate, 1.0f);
  stage.run(1);
  EXPECT_LT(bannerX(stage), -11000) << "gone to the left";
  // The spinner turns on from where it stood, at its 45° a second (clockwise).
  float turned = frozen - spin(stage);
  // Angles wrap at a full turn: going clockwise from 10° to 325° gives -315, and adding 360 gives
  // the 45 really turned.
  if (turned < 0) turned += 360;
  // One second plus one 1/60 s frame makes 45.75°; the 1.5° allowed is two frames' turn.
  EXPECT_NEAR(turned, 45 * (1 + 1.0f / 60), 1.5f);
  EXPECT_EQ(opened(stage), 0);
}

TEST(ShowImage, OpenSendsTheBannerAwayAndOpensItsLink) {
  const PromotionCleared cleared;
  setPromotion("true", kOtherApp);
  ScenePlay stage(SceneIndex::mainMenu);
  showBannerScene(stage);
  stage.run(1);
  ASSERT_EQ(stage.world.clock().rate, 0.0f);
  stage.tap("promoOpen");
  EXPECT_EQ(stage.world.clock().rate, 1.0f);
  EXPECT_EQ(stage.countOf("url", "url", kOtherApp), 1);
  stage.run(1);
  EXPECT_LT(bannerX(stage), -11000);
}

TEST(ShowImage, NothingShowsUnlessStatusLinkAndPictureAreAllRight) {
  const PromotionCleared cleared;
  struct Case {
    std::optional<std::string> status, link;
    bool picture;
  };
  const std::string own = "https://play.google.com/store/apps/details?id=com.seed.derrick";
  // Each row spoils one value of an otherwise good promotion. The status must be exactly "true",
  // so a capital, a newline or a leading space is enough to refuse it.
  const Case cases[] = {
      {"True", kOtherApp, true},
      {"true\n", kOtherApp, true},
      {" true", kOtherApp, true},
      {"false", kOtherApp, true},
      {std::nullopt, kOtherApp, true},
      {"true", std::nullopt, true},
      {"true", kOtherApp, false},
      {"true", own, true},
      {"true", "https://play.google.com/store/apps/details?hl=en&id=com.seed.derrick", true},
      {"true", "market://details?id=com.seed.derrick", true},
      {"true", "javascript:alert(1)", true},
      {"true", "file:///etc/passwd", true},
      {"true", "https://", true},
      {"true", "https://other.example/a page", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.value_or("(none)") + " / " + c.link.value_or("(none)") +
                 (c.picture ? "" : " / no picture"));
    // The picture is assigned only when a row has one, so without this the row with no picture
    // would keep the one from the row before.
    forgetPromotion();
    GameManager& g = GameManager::Instance();
    g.boolyesno = c.status;
    g.link = c.link;
    if (c.picture) g.texture = Picture{4, 4, std::vector<std::uint8_t>(64, 255)};
    ScenePlay stage(SceneIndex::mainMenu);
    showBannerScene(stage);
    EXPECT_TRUE(loggedWith(stage, "inside the function"));
    stage.run(1.5);
    EXPECT_FLOAT_EQ(bannerX(stage), 12);
    EXPECT_EQ(stage.world.clock().rate, 1.0f);
    // Its buttons are off screen; even called by name, open opens nothing that was not offered.
    stage.world.send(stage.get("Canvas"), "addbutton");
    EXPECT_EQ(opened(stage), 0);
    EXPECT_EQ(stage.world.clock().rate, 1.0f);
  }
}

TEST(ShowImage, CloseOrOpenDuringTheArrivalNeverLeavesTheClockFrozen) {
  const PromotionCleared cleared;
  for (const char* button : {"promoClose", "promoOpen"}) {
    SCOPED_TRACE(button);
    setPromotion("true", kOtherApp);
    ScenePlay stage(SceneIndex::mainMenu);
    showBannerScene(stage);
    stage.run(0.6);
    ASSERT_TRUE(isMovingLocal(stage.world.find("promoBanner"))) << "still on its way";
    stage.tap(button);
    // Looks after every step, since a freeze that came with the end of the arrival and was lifted
    // later would not show in a single check at the end.
    for (int i = 0; i < 180; ++i) {
      stage.step();
      ASSERT_EQ(stage.world.clock().rate, 1.0f) << "frame " << i;
    }
    EXPECT_FALSE(loggedWith(stage, "promotion shown"));
    EXPECT_LT(bannerX(stage), -11000);
  }

  // Frozen, then the scene changes (a load asked for by anything): the new scene runs.
  setPromotion("true", kOtherApp);
  ScenePlay stage(SceneIndex::mainMenu);
  showBannerScene(stage);
  stage.run(1);
  ASSERT_EQ(stage.world.clock().rate, 0.0f);
  // Neither button is tapped here, so it is the load alone that sets the rate back to 1.
  stage.load(SceneIndex::mainMenu);
  EXPECT_EQ(stage.world.clock().rate, 1.0f);
}

TEST(ShowImage, TheOwnStorePageIsKnownByItsAddressOrByItsIdQueryValue) {
  const PromotionCleared cleared;
  const std::string own = "https://play.google.com/store/apps/details?id=com.seed.derrick";
  struct Case {
    const char* link;
    bool ownPage;
  };
  // The id must match as a whole, decoded query value: its place among the parameters does not
  // matter and %2E counts as a dot, while a longer id, a parameter called xid, or an id behind #
  // does not match.
  const Case cases[] = {
      {own.c_str(), true},
      {"https://play.google.com/store/apps/details?id=com.seed.derrick&hl=en", true},
      {"https://play.google.com/store/apps/details?hl=en&id=com.seed.derrick#top", true},
      {"HTTPS://PLAY.GOOGLE.COM/store/apps/details?id=com.seed.derrick", true},
      {"market://details?id=com.seed.derrick", true},
      {"https://play.google.com/store/apps/details?id=com%2Eseed%2Ederrick", true},
      {"https://play.google.com/store/apps/details?id=com.other.game", false},
      {"https://play.google.com/store/apps/details?id=com.seed.derrick.pro", false},
      {"https://play.google.com/store/apps/details?xid=com.seed.derrick", false},
      {"https://example.org/com.seed.derrick", false},
      {"https://play.google.com/store/apps/details#id=com.seed.derrick", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isOwnStorePage(c.link, own, kApplicationIdentifier), c.ownPage) << c.link;
}
