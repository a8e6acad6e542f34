/*
 * Drives the quit dialog of the main menu with the back key and its own three buttons. The dialog
 * rests at x 10 and slides to x 0 in 0.3 s, and the menu buttons are off while it is open. Two
 * static flags outlive a scene, so the fixture resets them before it builds the menu, then lets
 * the intro pass before a test begins.
 */
#include "menus/main/exit_dialog.h"

#include <gtest/gtest.h>

#include "menus/main/privacy_notice.h"
#include "tests/scene_play.h"

using namespace derrick;

namespace {

// The dialog in the real main menu scene.
struct ExitDialogTest : ::testing::Test {
  static bool freshRun() {
    ExitDialog::exitcheck = false;
    PrivacyNotice::confirmedThisRun = false;
    return true;
  }
  // Must stay declared before stage: members are initialised in this order, and the scene has to
  // start with the flags already reset.
  bool fresh = freshRun();
  derrick::testing::ScenePlay stage{SceneIndex::mainMenu};
  ExitDialogTest() { stage.run(2.5); }
  float dialogX() { return stage.get("exitDialog").position().x; }
  void confirmNotice() { stage.tap("privacyOk"); }
  void openDialog() {
    stage.backKey();
    stage.run(0.35);
  }
};

}  // namespace

TEST_F(ExitDialogTest, TheBackKeySlidesTheDialogInOnlyWhileExitcheckIsSet) {
  EXPECT_TRUE(ExitDialog::exitcheck) << "set when the dialog starts";
  confirmNotice();
  // Cleared only after the tick, because confirming the notice sets the flag as well.
  ExitDialog::exitcheck = false;
  stage.backKey();
  stage.run(0.5);
  EXPECT_FLOAT_EQ(dialogX(), 10);
  EXPECT_TRUE(stage.tapOn("Play"));

  ExitDialog::exitcheck = true;
  stage.backKey();
  EXPECT_FALSE(stage.tapOn("Play"));
  EXPECT_FALSE(stage.tapOn("privacybtn"));
  stage.run(0.15);
  EXPECT_GT(dialogX(), 0.1f);
  EXPECT_LT(dialogX(), 9.9f);
  stage.run(0.2);
  EXPECT_FLOAT_EQ(dialogX(), 0);
  EXPECT_EQ(stage.get("exitDialog").position(), (Vec3{0, 0, 0}));
}

TEST_F(ExitDialogTest, HoldingTheBackKeyKeepsTheSlideGoingAndTheDialogInPlace) {
  // Ten frames at 60 a second are about 0.17 s, and 0.15 s more makes 0.32 s, just past the slide.
  // A slide begun again on each frame would still be on its way here.
  stage.backKey(10);  // the same request each frame is dropped; the first one goes on
  stage.run(0.15);
  EXPECT_FLOAT_EQ(dialogX(), 0) << "arrived 0.3 s after the key went down";
  stage.backKey(30);
  EXPECT_FLOAT_EQ(dialogX(), 0);
}

TEST_F(ExitDialogTest, NoAndRateSlideTheDialogAwayAndSwitchTheMenuButtonsBackOn) {
  confirmNotice();
  for (const char* button : {"exitNo", "exitRate"}) {
    SCOPED_TRACE(button);
    openDialog();
    stage.tap(button);
    stage.run(0.35);
    EXPECT_FLOAT_EQ(dialogX(), 10);
    EXPECT_TRUE(stage.tapOn("Play"));
    EXPECT_TRUE(stage.tapOn("privacybtn"));
  }
  EXPECT_EQ(stage.countOf("url"), 0) << "rating opens no page";
  EXPECT_EQ(stage.countOf("host"), 0);
  EXPECT_FALSE(stage.world.quitRequested());
}

TEST_F(ExitDialogTest, NoLeavesPlayOffWhileTheGrownUpsNoticeStillWaitsForItsTick) {
  openDialog();
  stage.tap("exitNo");
  stage.run(0.35);
  EXPECT_FLOAT_EQ(dialogX(), 10);
  EXPECT_FALSE(stage.tapOn("Play")) << "the back key is no way round the notice";
  EXPECT_FALSE(stage.tapOn("privacybtn"));
  confirmNotice();
  EXPECT_TRUE(stage.tapOn("Play"));
}

TEST_F(ExitDialogTest, WhileTheDialogShowsNothingBehindItAnswersATap) {
  // With the notice gone, only the dialog can be what stops the two taps.
  confirmNotice();
  openDialog();
  stage.tap("kefu");
  stage.tap("moregames");
  EXPECT_EQ(stage.countOf("host"), 0);
}

TEST_F(ExitDialogTest, YesQuitsTheApplication) {
  openDialog();
  stage.tap("exitYes");
  EXPECT_TRUE(stage.world.quitRequested());
  EXPECT_EQ(stage.countOf("quit"), 1);
}
