/*
 * Plays the main menu from its first frame: the intro, the clouds, the privacy notice, the info
 * buttons, the way to scene 1 and the return. The scene runs on game time, so the tests step to
 * moments just before and just after an expected change. What leaves the menu, such as host calls,
 * sounds and loads, is read from the recorded events. Choices that last for the run live in
 * statics, which the fixture resets before it builds the scene.
 */
#include "menus/main/main_menu.h"

#include <gtest/gtest.h>

#include "frame/effects/button_effect.h"
#include "menus/main/exit_dialog.h"
#include "menus/main/privacy_notice.h"
#include "platform/audio/audio_source.h"
#include "platform/render/display.h"
#include "platform/render/particles.h"
#include "platform/services/host_shell.h"
#include "platform/tween/tween.h"
#include "tests/scene_play.h"

using namespace derrick;

namespace {

// The real scene 0, built through the game's scene table, as on a fresh start of the application.
struct MainMenuTest : ::testing::Test {
  static bool freshRun() {
    ExitDialog::exitcheck = false;
    PrivacyNotice::confirmedThisRun = false;
    return true;
  }
  // Declared before stage so that the statics are reset before the scene is built. Without the
  // reset, a notice confirmed in one test would be missing in the next, and the tap on its tick
  // would find nothing.
  bool fresh = freshRun();
  derrick::testing::ScenePlay stage{SceneIndex::mainMenu};
  SceneObject& o(std::string_view name) { return stage.get(name); }
  // Also moves the scene on by 2.5 s, so a test of the intro itself cannot call this first.
  void confirmNotice() {
    stage.run(2.5);  // the intro is over
    stage.tap("privacyOk");
  }
};

}  // namespace

TEST_F(MainMenuTest, StartSwitchesFullScreenOffAndPlaysTheMusic) {
  // Set without chooseFullScreen, so it does not count as the player's choice and the start of the
  // menu may undo it.
  stage.world.system<Display>().setFullScreen(true);
  stage.frame();
  EXPECT_FALSE(stage.world.system<Display>().fullScreen());
  EXPECT_FLOAT_EQ(Camera::main(stage.world)->aspect, 1.5f);
  EXPECT_TRUE(o("BgSound").get<AudioSource>().isPlaying());
  EXPECT_EQ(stage.countOf("sound", "name", "BgSound"), 1);
}

// --fullscreen, or F11 at any moment: the player's choice outlives every start of the menu.
TEST_F(MainMenuTest, APlayersChoiceOfFullScreenHoldsAtTheStartAndOnEveryReturnHome) {
  Display& display = stage.world.system<Display>();
  display.chooseFullScreen(true);  // started with --fullscreen
  stage.frame();
  EXPECT_TRUE(display.fullScreen()) << "the first start keeps it";
  stage.load(1);
  stage.frame();
  stage.load(0);  // home
  stage.frame();
  EXPECT_TRUE(display.fullScreen()) << "a return home keeps it";
  display.chooseFullScreen(false);  // F11 back to the window
  // The menu is loaded again after each choice because its start is the step that could override
  // the choice.
  stage.load(0);
  stage.frame();
  EXPECT_FALSE(display.fullScreen());
  display.chooseFullScreen(true);  // and F11 again
  stage.load(0);
  stage.frame();
  EXPECT_TRUE(display.fullScreen());
}

TEST_F(MainMenuTest, TheTitleDropsInBreathesAndThenThePlayButtonSpringsInAndWobbles) {
  // The title's bounce lasts 1 s. The checks stand at 0.9 s, still above its place, and at 1.05 s,
  // arrived, with the Play button already on its way.
  stage.run(0.9);
  EXPECT_GT(o("logo").position().y, 0.77f + 1e-3f) << "a bounce of 1 s is still falling";
  stage.run(0.15);
  EXPECT_NEAR(o("logo").position().x, -2.01f, 1e-4f);
  EXPECT_NEAR(o("logo").position().y, 0.77f, 1e-4f);
  EXPECT_TRUE(isTweening(o("logo"), TweenKind::scale)) << "the title breathes from its arrival on";
  EXPECT_TRUE(isTweening(o("Play"), TweenKind::move));
  EXPECT_EQ(o("Play").tryGet<ButtonEffect>(), nullptr);
  // At 2.25 s Play has arrived too. Its ButtonEffect, absent at 1.05 s, is there only now, so the
  // wobble cannot disturb the move.
  stage.run(1.2);
  EXPECT_NEAR(o("Play").localPosition().x, -0.53f, 1e-4f);
  EXPECT_NEAR(o("Play").localPosition().y, -1.82f, 1e-4f);
  ASSERT_NE(o("Play").tryGet<ButtonEffect>(), nullptr);
  stage.run(0.3);
  EXPECT_TRUE(isTweening(o("Play"), TweenKind::rotate)) << "it wobbles";
  // The breathing widens the title by up to 5 per cent while it flattens it by as much, so x stays
  // at 1 or above and y at 1 or below, at whatever point of the cycle the check falls.
  const Vec3 s = o("logo").localScale();
  EXPECT_TRUE(s.x >= 1.0f && s.x <= 1.05f && s.y >= 0.95f && s.y <= 1.0f) << s.x << " " << s.y;
}

TEST_F(MainMenuTest, TheCloudsWaitTheirDelaysThenDriftAndJumpBackToWhereTheyStarted) {
  const float x1 = o("cloud1").position().x, x3 = o("cloud3").position().x;
  stage.run(0.5);
  EXPECT_NEAR(o("cloud1").position().x, x1 - 0.4f, 0.03f) << "1 unit a second after 0.1 s";
  EXPECT_FLOAT_EQ(o("cloud3").position().x, x3) << "cloud3 waits 0.9 s";
  // cloud1 reaches -5.95 at 0.1 s + its distance, then starts over from its start.
  const double arrival = 0.1 + (x1 + 5.95);
  // Brings the clock to 0.1 s before the arrival, where cloud1 is 0.1 short of -5.95. A start at x
  // 0, for example, would arrive at 6.05 s.
  stage.run(arrival - 0.5 - 0.1);
  EXPECT_NEAR(o("cloud1").position().x, -5.85f, 0.03f);
  stage.run(0.2);
  // At 0.1 s after the jump the cloud is already 0.1 past its start, so the first delay is not
  // waited for again. The tolerance of 0.03 leaves room for nearly two frames of drift at 60 a
  // second.
  EXPECT_NEAR(o("cloud1").position().x, x1 - 0.1f, 0.03f);
  EXPECT_FLOAT_EQ(o("cloud1").position().y, 2.8f);
}

TEST_F(MainMenuTest, TheNoticeGatesPlayAndPrivacyUntilItsTickIsTapped) {
  stage.run(2.5);
  EXPECT_TRUE(o("privacy").activeSelf());
  EXPECT_FALSE(stage.tapOn("Play"));
  EXPECT_FALSE(stage.tapOn("privacybtn"));
  // The dimmed page in front of the menu takes the taps meant for what is behind it.
  stage.tap("kefu");
  stage.tap("moregames");
  EXPECT_EQ(stage.countOf("host"), 0);

  ExitDialog::exitcheck = false;  // to see okBtn set it (the dialog's own start set it already)
  stage.tap("privacyOk");
  EXPECT_EQ(stage.world.tryFind("privacy"), nullptr) << "the panel is put away";
  EXPECT_TRUE(stage.tapOn("Play"));
  EXPECT_TRUE(stage.tapOn("privacybtn"));
  EXPECT_TRUE(ExitDialog::exitcheck);
}

TEST_F(MainMenuTest, PlayBurstsAndLoadsTheSelectionOnePointEightSecondsLaterWithTheButtonStillOn) {
  confirmNotice();
  stage.tap("Play");  // release on the second of its two frames
  EXPECT_TRUE(o("hit").get<ParticleEmitter>().isPlaying());
  // The menu is still there after 0.75 s and scene 1 has replaced it 0.05 s later, which places
  // the load close to 0.8 s after the tap.
  stage.run(0.75);
  EXPECT_EQ(stage.world.sceneIndex(), 0);
  EXPECT_TRUE(stage.tapOn("Play"));
  stage.run(0.05);
  EXPECT_EQ(stage.countOf("load", "index", 1), 1);
  EXPECT_EQ(stage.world.sceneIndex(), 1);
}

TEST_F(MainMenuTest, EachInfoButtonLogsAndThenCallsItsHostOperationOnce) {
  confirmNotice();
  const struct {
    const char* button;
    const char* op;
  } cases[] = {{"privacybtn", "YinSi"}, {"moregames", "MoreGame"}, {"kefu", "KeFu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Taken before the tap, so this index is that of the first event the tap causes: the log line
    // comes first and the host call right behind it.
    const std::size_t before = stage.events().size();
    stage.tap(c.button);
    ASSERT_EQ(stage.countOf("host", "op", c.op), 1);
    const auto& events = stage.events();
    // Has to be an ASSERT: with fewer than two new events the indexing below would run past the
    // end.
    ASSERT_GE(events.size(), before + 2);
    EXPECT_EQ(events[before].ev, "log");
    EXPECT_EQ(events[before + 1].ev, "host");
    EXPECT_EQ(events[before + 1].fields["ok"], true);
  }
}

TEST_F(MainMenuTest, AFailingHostShellStopsNoStep) {
  // Set before the first tap, so all three host calls are made and recorded with ok false. Neither
  // they nor the notice's tick may keep Play from loading scene 1.
  stage.world.system<HostShell>().setFailing(true);
  confirmNotice();
  stage.tap("privacybtn");
  stage.tap("moregames");
  stage.tap("kefu");
  EXPECT_EQ(stage.countOf("host", "ok", false), 3);
  EXPECT_TRUE(stage.tapOn("Play"));
  stage.tap("Play");
  stage.run(0.85);
  EXPECT_EQ(stage.world.sceneIndex(), 1) << "the menu goes on as before";
}

TEST_F(MainMenuTest, TheHostsCallbackHidesTheMoreGamesButtonForTheRestOfTheSceneBeforeOrAfterTheIntro) {
  for (double at : {0.0, 3.0}) {
    SCOPED_TRACE(at);
    // The fresh load brings the button back. Without it the second round would find the button
    // already hidden by the first and prove nothing.
    stage.load(SceneIndex::mainMenu);
    stage.run(at);
    stage.world.send(o("MainMenu"), "Qudao_CallBack");  // as the host shell does, by name
    EXPECT_EQ(stage.world.tryFind("moregames"), nullptr);
    // Lets the whole intro pass after the call, in case one of its steps would show the button
    // again.
    stage.run(3);
    EXPECT_EQ(stage.world.tryFind("moregames"), nullptr);
    EXPECT_NE(stage.world.tryFind("kefu"), nullptr);
  }
}

TEST_F(MainMenuTest, ReturningToTheMenuKeepsOneMusicObjectPlayingWithoutARestartAndPlaysTheIntroAgain) {
  confirmNotice();
  // Held across two scene loads, which works only because the music object survives them. The
  // address comparison below proves it is the same component, and the play id that it was not
  // started again.
  const AudioSource& music = o("BgSound").get<AudioSource>();
  const std::uint64_t play = music.playId();
  stage.tap("Play");
  stage.run(1);
  ASSERT_EQ(stage.world.sceneIndex(), 1);
  EXPECT_TRUE(o("BgSound").get<AudioSource>().isPlaying()) << "the music plays on in the next scene";
  stage.backKey();  // no dialog outside the menu: nothing happens
  EXPECT_FALSE(stage.world.quitRequested());

  stage.load(SceneIndex::mainMenu);  // "home" of the final scene
  // Long enough for the menu to start and for a second music object to show itself, yet short
  // enough to catch the title still falling.
  stage.run(0.2);
  int musics = 0;
  stage.world.forEachObject([&](SceneObject& x) { musics += x.name() == "BgSound"; });
  EXPECT_EQ(musics, 1);
  EXPECT_EQ(&o("BgSound").get<AudioSource>(), &music);
  EXPECT_EQ(music.playId(), play) << "not restarted";
  EXPECT_EQ(stage.countOf("sound", "name", "BgSound"), 1);
  EXPECT_GT(o("logo").position().y, 0.77f + 1e-3f) << "the title drops in again";
  EXPECT_TRUE(ExitDialog::exitcheck) << "set for the rest of the run";
}

TEST_F(MainMenuTest, TheNoticeShowsOnTheFirstVisitOfARunAndNotAgainOnceConfirmed) {
  // Showing the notice once is not enough to put it away for the run; only the tick does that, so
  // this load must bring it up again.
  stage.load(SceneIndex::mainMenu);  // a second visit before any tick: still there
  stage.frame();
  EXPECT_NE(stage.world.tryFind("privacy"), nullptr);
  confirmNotice();
  stage.load(SceneIndex::mainMenu);
  stage.frame();
  EXPECT_EQ(stage.world.tryFind("privacy"), nullptr) << "gone before the first frame is shown";
  EXPECT_TRUE(stage.tapOn("Play"));
  EXPECT_TRUE(stage.tapOn("privacybtn"));
}
