// Buttons react only while their tap handling and their collider are on, at the release too.

#include "platform/ui/button.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics.h"

using namespace derrick;

namespace {

struct Receiver : Component {
  std::vector<std::string> heard;
  void down() { heard.push_back("down"); }
  void up() { heard.push_back("up"); }
  void numbered(int n) { heard.push_back("numbered " + std::to_string(n)); }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Receiver::down>("down"), method<&Receiver::up>("up"),
                               method<&Receiver::numbered>("numbered")};
    return t;
  }
};

struct ButtonStage {
  World w;
  Receiver& receiver = w.create("level").add<Receiver>();
  SceneObject& arrow = w.create("DownBtn");
  BoxCollider& box = arrow.add<BoxCollider>();
  Button& button = arrow.add<Button>();
  ButtonStage() {
    w.setStrict(true);
    button.target = receiver.object().ref();
    button.press = "down";
    button.release = "up";
  }
  void press() { button.touchDown({}); }
  void lift() { button.touchUp({}); }
};

}  // namespace

TEST(Button, AHoldCallsThePressAndTheReleaseWhileTheButtonStaysOn) {
  ButtonStage s;
  s.press();
  s.lift();
  EXPECT_EQ(s.receiver.heard, (std::vector<std::string>{"down", "up"}));
  s.button.press = "numbered";
  s.button.argument = 7;
  s.press();
  EXPECT_EQ(s.receiver.heard.back(), "numbered 7");
}

TEST(Button, AReleaseAfterTheButtonWasSwitchedOffCallsNothing) {
  for (bool colliderToo : {false, true}) {
    ButtonStage s;
    s.press();
    s.button.setTapEnabled(false);
    if (colliderToo) s.box.setEnabled(false);
    s.lift();
    s.press();
    EXPECT_EQ(s.receiver.heard, std::vector<std::string>{"down"})
        << (colliderToo ? "both off" : "tap handling off");
  }
}

TEST(Button, AFingerHeldWhileOnlyTheColliderGoesOffStillLiftsIntoTheRelease) {
  // The route choice turns its cards' colliders off at the press, and the lift plays the burst.
  ButtonStage s;
  s.press();
  s.box.setEnabled(false);
  s.lift();
  EXPECT_EQ(s.receiver.heard, (std::vector<std::string>{"down", "up"}));
  s.box.setEnabled(true);
  s.press();
  s.button.setTapEnabled(false);
  s.button.setTapEnabled(true);  // off and on again within one hold: the release is heard
  s.lift();
  EXPECT_EQ(s.receiver.heard, (std::vector<std::string>{"down", "up", "down", "up"}));
}
