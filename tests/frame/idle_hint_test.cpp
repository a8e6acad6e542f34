/*
 * Checks when a pointing hand appears, which move it shows and that it leaves the scene as it was.
 * A stage builds buttons, draggable parts and triggers around a controller whose start brings the
 * hand. Tests either let time pass and read the hint events from the trace, or ask directly which
 * move would be shown next. The hand is drawn on the overlay, so its presence is read from the
 * pictures there. Timing and touches come first, then the ranking of moves, and finally the choice
 * of a part's target and the look of a drag.
 */
#include "frame/idle_hint.h"

#include <gtest/gtest.h>

#include "frame/controller.h"
#include "frame/drag.h"
#include "frame/effects/down_arrow_effect.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/overlay.h"
#include "platform/ui/sprite.h"
#include "tests/frame/kit_stage.h"

namespace derrick::testing {

namespace {

// A scene's controller on a bare stage: it hears the stage's buttons, and its start gives the
// stage its hand, as every controller's does.
struct HintStage : Controller {
  int taps = 0;
  void go() { ++taps; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&HintStage::go>("go")};
    return t;
  }
};

// A responder that takes any part dropped in it: the part's handle goes, as a level's does.
struct Taker : Component {
  int took = 0;
  void triggerEnter(SceneObject& other) override {
    // A part whose handle is gone is passed over, so one that has been taken is not counted a
    // second time.
    if (!other.tryGet<Drag>()) return;
    ++took;
    dropHandle(other);
  }
};

struct Stage : KitStage {
  HintStage& controller = world.create("stage").add<HintStage>();
  Stage() { frame(); }  // the controller starts, and with it the hand

  // Fills in the controller as the receiver of the press. The last argument names its method, and
  // an empty name binds the button to nothing.
  SceneObject& button(const std::string& name, float x, float y, std::string press = "go") {
    return KitStage::button(name, x, y, controller, std::move(press));
  }
  // The pulse is what marks a part as offered and ranks it above glowing buttons; without it the
  // part is a still one.
  SceneObject& part(const std::string& name, float x, float y, bool pulsing = true) {
    SceneObject& o = sprite(name);
    o.setPosition({x, y, 0});
    o.add<BoxCollider>().size = {0.8f, 0.8f};
    o.add<Drag>();
    if (pulsing) scaleTo(o, {.x = 1.1f, .time = 0.5f, .looptype = LoopType::pingPong});
    return o;
  }
  // The order of creation matters to the tests: a trigger made after a part counts as armed with
  // the offer, one made before it as armed earlier.
  SceneObject& trigger(const std::string& name, float x, float y) {
    SceneObject& o = world.create(name);
    o.setPosition({x, y, 0});
    o.add<BoxCollider>().isTrigger = true;
    o.add<RigidBody>();
    o.add<Taker>();
    return o;
  }
  // What the hand showed, each as "from > to".
  std::vector<std::string> hints() const {
    std::vector<std::string> out;
    for (const PlayTrace::Event& e : events())
      if (e.ev == "hint")
        out.push_back(e.fields["from"].get<std::string>() + " > " + e.fields["to"].get<std::string>());
    return out;
  }
  // Asks for the next move without waiting for a showing. A button's move starts and ends on the
  // same object, so it reads as "go > go".
  [[nodiscard]] std::string shown() {
    const std::optional<HintMove> m = findHintMove(world);
    if (!m) return "nothing";
    return world.resolve(m->from)->name() + " > " + world.resolve(m->to)->name();
  }
  // There has to be a hand already, which the frame in the constructor sees to.
  IdleHint& hint() { return *idleHint(world); }
  // The hand's picture on the overlay: how much it shows (0 when it is not there).
  float handAlpha() {
    float alpha = 0;
    world.system<Overlay>().forEach([&](const OverlayPicture& p) {
      if (p.image == "assets/sprites/pointer_hand.svg") alpha = p.color.a;
    });
    return alpha;
  }
  std::size_t objects() {
    std::size_t n = 0;
    world.forEachObject([&](SceneObject&) { ++n; });
    return n;
  }
};

}  // namespace

TEST(IdleHint, ShowsTheOfferedButtonAfterFourSecondsUntouchedThenEverySixSeconds) {
  Stage s;
  s.button("go", 0, 0);
  // Showings are due at about 4, 10 and 16 s; the checks stop 0.1 s before and after those times.
  s.runUntil(3.9);
  EXPECT_EQ(s.countOf("hint"), 0);
  EXPECT_EQ(s.handAlpha(), 0.0f);
  s.runUntil(4.1);
  EXPECT_EQ(s.hints(), std::vector<std::string>{"go > go"});
  EXPECT_GT(s.handAlpha(), 0.0f);
  s.runUntil(9.9);
  EXPECT_EQ(s.countOf("hint"), 1);
  EXPECT_EQ(s.handAlpha(), 0.0f) << "a showing ends long before the next";
  s.runUntil(10.1);
  s.runUntil(16.1);
  EXPECT_EQ(s.countOf("hint"), 3);
  EXPECT_EQ(s.controller.taps, 0) << "the hand never presses the button";
}

TEST(IdleHint, AFingerDownSendsTheHandAwayAndTheWaitStartsAgain) {
  Stage s;
  s.button("go", 0, 0);
  // The second button makes the restart visible: if the turns simply went on, it would be shown
  // next instead of "go".
  s.button("other", 3, 0);
  s.runUntil(4.5);
  ASSERT_EQ(s.countOf("hint"), 1);
  s.down(1, {-3, 2, 0});  // a finger anywhere, on nothing
  EXPECT_EQ(s.handAlpha(), 0.0f);
  s.run(2);
  s.up(1);
  // The wait is counted from the lift and not from the press two seconds earlier, so the next
  // showing is due 4 s after this moment.
  const double lifted = s.now();
  s.runUntil(lifted + 3.9);
  EXPECT_EQ(s.countOf("hint"), 1) << "no hint while the finger is down, nor 4 s after it lifts";
  s.runUntil(lifted + 4.2);
  EXPECT_EQ(s.hints().back(), "go > go") << "after a touch the turns start again from the first";
}

TEST(IdleHint, TheHandIsNoSceneObjectTakesNoTouchAndMovesNothing) {
  Stage s;
  SceneObject& go = s.button("go", 0, 0);
  // A frame is run before counting, so objects that appear as the stage settles are not blamed on
  // the hand.
  s.frame();
  const std::size_t objects = s.objects();
  s.runUntil(4.45);  // the finger of the hand is down on the button
  ASSERT_TRUE(s.hint().showing());
  EXPECT_EQ(s.objects(), objects) << "the hand is drawn on the overlay: no object is made";
  const BoxCollider* hit = s.world.system<Physics>().hitTest(s.hint().fingertip().xy());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(&hit->object(), &go) << "a finger where the hand points lands on the button";
  EXPECT_EQ(go.position(), (Vec3{0, 0, 0}));
  // A real tap at the same place reaches the button, and also ends the showing and clears the
  // overlay.
  s.tap("go");
  EXPECT_EQ(s.controller.taps, 1);
  EXPECT_FALSE(s.hint().showing());
  EXPECT_EQ(s.world.system<Overlay>().count(), 0u);
}

TEST(IdleHint, WaitsFromTheMomentAMoveIsOfferedAndNotWhenFrozenOrSwitchedOff) {
  {
    Stage s;
    s.button("go", 0, 0);
    setTap(s.world, "go", false);
    // Without tap handling the button is no move, so the wait begins at 6 s and the hint is due at
    // 10, not at once.
    s.runUntil(6);
    setTap(s.world, "go", true);
    s.runUntil(9.9);
    EXPECT_EQ(s.countOf("hint"), 0) << "the child gets the whole wait once there is something to do";
    s.runUntil(10.1);
    EXPECT_EQ(s.countOf("hint"), 1);
  }
  {
    Stage s;
    s.button("go", 0, 0);
    s.world.clock().rate = 0;
    s.run(8);
    EXPECT_EQ(s.countOf("hint"), 0) << "a frozen game shows no hint";
  }
  {
    Stage s;
    s.button("go", 0, 0);
    s.world.system<Input>().setTouchHints(false);
    s.run(8);
    EXPECT_EQ(s.countOf("hint"), 0);
  }
}

TEST(IdleHint, ShowsThePointedButtonThenAPulsingPartThenAGlowingButtonThenTheRest) {
  struct Case {
    const char* what;
    std::function<void(Stage&)> build;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"a pointer over a button wins",
       [](Stage& s) {
         s.part("pin", -3, 0);
         s.button("valve", 2, 0);
         SceneObject& pointer = s.sprite("pointer1");
         pointer.setPosition({2, 1.2f, 0});
         // The visible pointer is what decides; in the next case the same pointer has alpha 0 and
         // the valve loses to the pin.
         pointer.get<Sprite>().color = white(1);
       },
       "valve > valve"},
      {"a hidden pointer points at nothing",
       [](Stage& s) {
         s.button("valve", 2, 0);
         SceneObject& pointer = s.sprite("pointer1");
         pointer.setPosition({2, 1.2f, 0});
         pointer.get<Sprite>().color = white(0);
         s.part("pin", -3, 0);
         s.trigger("hole", -3, -2);
       },
       "pin > hole"},
      {"a bobbing arrow is a pointer too",
       [](Stage& s) {
         s.button("glowing", -2, 0);
         scaleTo(s.get("glowing"), {.x = 1.1f, .time = 0.5f, .looptype = LoopType::pingPong});
         s.button("switch", 2, 0);
         SceneObject& arrow = s.sprite("marker");
         arrow.setPosition({2, 1, 0});
         arrow.get<Sprite>().color = white(1);
         // The sprite is not named like a pointer, so it is the bobbing effect that makes it count
         // as one.
         arrow.add<DownArrowEffect>();
       },
       "switch > switch"},
      {"a pulsing part before a glowing button",
       [](Stage& s) {
         s.button("glowing", 2, 0);
         scaleTo(s.get("glowing"), {.x = 1.1f, .time = 0.5f, .looptype = LoopType::pingPong});
         s.part("pin", -3, 0);
         s.trigger("hole", -3, -2);
       },
       "pin > hole"},
      {"a glowing button before a still part and a plain button",
       [](Stage& s) {
         // The plain button is made first, so being first on the stage cannot be what wins; the
         // glow has to outrank both the still part and the button.
         s.button("plain", -2, 2);
         s.part("pin", -3, 0, false);
         s.trigger("hole", -3, -2);
         s.button("next", 2, 0);
         scaleTo(s.get("next"), {.x = 1.1f, .time = 0.5f, .looptype = LoopType::pingPong});
       },
       "next > next"},
      {"a still part before a plain button",
       [](Stage& s) {
         s.button("plain", -2, 2);
         s.part("pin", -3, 0, false);
         s.trigger("hole", -3, -2);
       },
       "pin > hole"},
      {"a dimmed button, a shade bound to nothing and the grown-ups' corner are never shown",
       [](Stage& s) {
         // Three separate reasons to be left out: half transparent, no method bound, and the tag
         // of the grown-ups' corner. Nothing else is on the stage, so no move remains.
         s.button("dimmed", -3, 0).get<Sprite>().color = white(0.5f);
         s.button("shade", 0, 0, "");
         s.button("privacy", 3, 0).setTag(std::string(kGrownUpsTag));
       },
       "nothing"},
      {"a part without a target is no move", [](Stage& s) { s.part("pin", -3, 0); }, "nothing"},
  };
  for (const Case& c : cases) {
    Stage s;
    c.build(s);
    // One frame lets the starts and pulses take effect before the move is asked for.
    s.frame();
    EXPECT_EQ(s.shown(), c.shown) << c.what;
  }
}

TEST(IdleHint, MovesOfOneRankTakeTurnsAtEachShowing) {
  Stage s;
  s.button("first", -2, 0);
  s.button("second", 2, 0);
  // Long enough for the showings at about 4, 10 and 16 s; with two moves the third showing comes
  // round to the first again.
  s.runUntil(16.2);
  EXPECT_EQ(s.hints(), (std::vector<std::string>{"first > first", "second > second", "first > first"}));
}

TEST(IdleHint, TakesAPartOntoItsOutlineByPositionOrOntoTheTriggerArmedWithTheOffer) {
  {
    Stage s;
    s.part("wire", -3, 0);
    // The outline carries the part's name with an "a" added. It wins over the trigger, although
    // the trigger was made after the part.
    s.sprite("wirea").setPosition({2, 1, 0});  // the outline, even hidden
    s.trigger("hole", 0, -2);
    s.frame();
    const std::optional<HintMove> m = findHintMove(s.world);
    ASSERT_TRUE(m);
    EXPECT_EQ(s.world.resolve(m->to)->name(), "wirea");
    EXPECT_TRUE(m->byPosition);
    const HintPath path = *pathOf(s.world, *m);
    // The hand travels from the part at (-3, 0) to the outline at (2, 1), which is 5 across and 1
    // up.
    EXPECT_EQ(path.up - path.down, (Vec3{5, 1, 0}));
  }
  {
    Stage s;
    s.trigger("early", 3, -2);
    SceneObject& drill = s.part("drill", -3, 1);
    // The bit hangs 1 below the drill's centre and has a collider of its own, so the drill as a
    // whole must stop short of the target for the bit to meet it.
    SceneObject& bit = s.world.create("bit", &drill);
    bit.setLocalPosition({0, -1, 0});
    bit.add<BoxCollider>().size = {0.2f, 0.2f};
    s.trigger("offered", 0, -2);  // armed after the drill's handle: the level's offer
    s.trigger("far", 30, -2);     // out of view
    s.frame();
    const std::optional<HintMove> m = findHintMove(s.world);
    ASSERT_TRUE(m);
    EXPECT_EQ(s.world.resolve(m->to)->name(), "offered");
    EXPECT_EQ(s.world.resolve(m->part)->name(), "bit") << "the piece with a collider meets the target";
    const HintPath path = *pathOf(s.world, *m);
    EXPECT_EQ(path.down, (Vec3{-3, 1, 0}));
    // The target is at (0, -2) and the bit 1 below the point held, so the finger lets go at (0,
    // -1).
    EXPECT_EQ(path.up, (Vec3{0, -1, 0})) << "the bit ends on the target's centre";
  }
}

TEST(IdleHint, ATargetThatTookThePartIsNotShownForItAgain) {
  Stage s;
  s.trigger("hole1", -1, -2);
  s.trigger("hole2", 1, -2);
  s.trigger("hole3", 3, -2);
  s.part("wrench", -3, 1);
  s.frame();
  EXPECT_EQ(s.shown(), "wrench > hole1") << "armed before the offer: the first armed";
  s.dragOnto("wrench", "hole1");
  EXPECT_EQ(s.get("hole1").get<Taker>().took, 1);
  // The taker dropped the handle, so a new one offers the part again. The first hole is still the
  // first armed, but it has already taken this part and is passed over.
  s.get("wrench").add<Drag>();
  s.frame();
  EXPECT_EQ(s.shown(), "wrench > hole2");
}

TEST(IdleHint, ADragShowsTheHandWithTheSeeThroughPartAndLeavesNothingBehind) {
  Stage s;
  // A picture of its own lets the travelling copy be told from the hand on the overlay.
  s.part("pin", -3, 0).get<Sprite>().image = "assets/sprites/star.svg";
  s.trigger("hole", 1, 0);
  s.frame();
  const std::size_t objects = s.objects();
  // The showing began at about 4 s, so at 5.2 s the hand is between the pin and the hole.
  s.runUntil(5.2);  // mid-way
  ASSERT_EQ(s.hints(), std::vector<std::string>{"pin > hole"});
  bool ghost = false;
  s.world.system<Overlay>().forEach([&](const OverlayPicture& p) {
    if (p.image != "assets/sprites/star.svg") return;
    ghost = true;
    EXPECT_GT(p.placed.t.x, -3.0f) << "on its way";
    EXPECT_LT(p.color.a, 1.0f) << "see-through";
  });
  // The checks inside the loop would pass unnoticed if the picture were missing, so the flag makes
  // sure it was seen.
  EXPECT_TRUE(ghost) << "the part's picture travels with the hand";
  EXPECT_EQ(s.objects(), objects);
  EXPECT_EQ(s.get("pin").position(), (Vec3{-3, 0, 0})) << "the part itself stays where it is";
  s.runUntil(7);
  EXPECT_EQ(s.world.system<Overlay>().count(), 0u) << "the showing over, nothing of it is left";
}

}  // namespace derrick::testing
