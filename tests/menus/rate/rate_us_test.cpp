/*
 * Plays the rating prompt's two answers in a fixture scene and checks what each leaves behind: the
 * stored preference, the prompt gone and "next" ready to tap. The test fixture registers its scene
 * file before loading, then runs a frame, so each test starts at the tap.
 */
#include "menus/rate/rate_us.h"

#include <gtest/gtest.h>

#include "frame/rating_rule.h"
#include "platform/services/preferences.h"
#include "tests/scene_play.h"

using namespace derrick;

namespace {

// A small scene with the prompt and a "next" button that is hidden and off, as the level leaves it.
struct RateUsTest : ::testing::Test {
  derrick::testing::ScenePlay stage{SceneIndex::well};
  RateUsTest() {
    stage.useFixture(buildIndex(SceneIndex::well), "menus/rate/fixtures/rate_us.json");
    stage.load(SceneIndex::well);
    stage.frame();
  }
  Preferences& prefs() { return stage.world.system<Preferences>(); }
};

}  // namespace

TEST_F(RateUsTest, YesRemembersTheChildAgreedPutsThePromptAwayAndOffersNext) {
  stage.tap("yes");
  EXPECT_EQ(prefs().getInt(kRatedKey), 1);
  EXPECT_EQ(stage.countOf("prefs", "key", kRatedKey), 1);
  EXPECT_EQ(stage.world.tryFind("rateUsBox"), nullptr);
  EXPECT_TRUE(stage.tapOn("next"));
  EXPECT_EQ(stage.countOf("url"), 0) << "no page is opened";
}

TEST_F(RateUsTest, NoPutsThePromptAwayAndOffersNextWithoutRemembering) {
  stage.tap("no");
  EXPECT_EQ(prefs().getInt(kRatedKey), 0);
  // With no key given this counts writes to any preference, so storing a 0 would fail here too,
  // though getInt above would still read 0.
  EXPECT_EQ(stage.countOf("prefs"), 0);
  EXPECT_EQ(stage.world.tryFind("rateUsBox"), nullptr);
  EXPECT_TRUE(stage.tapOn("next"));
}
