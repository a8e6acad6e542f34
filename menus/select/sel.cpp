/*
 * Lets the player choose between land and sea, then fills a loading bar and opens the chosen
 * route. The intro runs by tween completions from begin() through shwSelection to Btns. tapSel()
 * stores the choice in checkLevel and raises isOk, which everyFrame() waits for before it moves
 * the bar. Once the bar is full, a delayed call loads the scene.
 */
#include "menus/select/sel.h"

#include "frame/class_values.h"
#include "platform/physics/physics.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {
const ClassValues selValues{Sel::checkLevel};
}  // namespace

const MethodTable& Sel::methods() const {
  static const MethodTable t{
      method<&Sel::shwSelection>("shwSelection"),
      method<&Sel::Btns>("Btns"),
      method<&Sel::playLand>("playLand"),
      method<&Sel::playSea>("playSea"),
      method<&Sel::tapSel>("tapSel"),
      method<&Sel::loadLandLevel>("loadLandLevel"),
      method<&Sel::loadSeaLevel>("loadSeaLevel"),
  };
  return t;
}

void Sel::begin() {
  scaleTo("logo", {.x = 1.05f,
                   .y = 0.95f,
                   .time = 0.7f,
                   .easetype = Ease::easeInOutSine,
                   .looptype = LoopType::pingPong});
  setBarWidth(0);
  setPanelAlpha(0);
  moveTo("select", {.x = 0.0f,
                    .y = 1.45f,
                    .islocal = true,
                    .time = 1.0f,
                    .easetype = Ease::easeOutBounce,
                    .oncomplete = "shwSelection"});
}

void Sel::shwSelection() {
  moveTo("select",
         {.x = 0.1f, .speed = 0.2f, .easetype = Ease::easeInOutSine, .looptype = LoopType::pingPong});
  scaleTo("land", {.x = 1.0f, .y = 1.0f, .time = 0.7f, .delay = 0.1f, .easetype = Ease::easeOutElastic});
  // "water" starts later than "land" and ends at 0.4 + 0.7 = 1.1 s against 0.8 s, so its
  // completion starts the wobble when both cards have finished growing.
  scaleTo("water", {.x = 1.0f,
                    .y = 1.0f,
                    .time = 0.7f,
                    .delay = 0.4f,
                    .easetype = Ease::easeOutElastic,
                    .oncomplete = "Btns"});
}

void Sel::Btns() {
  for (std::string_view name : {"land", "water"})
    scaleTo(name, {.x = 1.02f,
                   .y = 0.95f,
                   .time = 0.5f,
                   .easetype = Ease::easeInOutSine,
                   .looptype = LoopType::pingPong});
}

void Sel::playLand() { playEffect("hit1"); }
void Sel::playSea() { playEffect("hit2"); }

// num is 1 for land or 2 for sea, the two values everyFrame() tests when the bar is full.
void Sel::tapSel(int num) {
  // Off by their colliders, not their tap handling: the finger that chose still lifts into
  // playLand or playSea, and no new touch can reach either card.
  find("land").get<BoxCollider>().setEnabled(false);
  find("water").get<BoxCollider>().setEnabled(false);
  setPanelAlpha(1);
  isOk = true;
  checkLevel = num;
}

// The width grows by 0.3 per second of clock time, whatever the frame rate, so passing 1 takes a
// little over 3.3 s. The scene follows 0.8 s after that.
void Sel::everyFrame() {
  if (!isOk) return;
  log("Sel: loading");
  if (barWidth_ <= 1) {
    setBarWidth(barWidth_ + 0.3f * world().clock().deltaTime);
    return;
  }
  log("Sel: bar full");
  hostShell("ShowChaping");
  if (checkLevel == 1) invoke("loadLandLevel", 0.8f);
  if (checkLevel == 2) invoke("loadSeaLevel", 0.8f);
  // Ends the filling for good after one pass. Without it, the shell message and the delayed load
  // would be issued again on the next frame.
  isOk = false;
}

void Sel::loadLandLevel() { loadScene(SceneIndex::holes); }
void Sel::loadSeaLevel() { loadScene(SceneIndex::voyage); }

// Changes the stored width and the drawn part together; everyFrame() reads its progress back from
// barWidth_, not from the sprite.
void Sel::setBarWidth(float w) {
  barWidth_ = w;
  sprite("bar").clip = {0, 0, w, 1};  // drawn up to 1 however far past it the width has gone
}

// The panel is hidden by its alpha and not deactivated: 0 in begin(), 1 once a card is chosen.
void Sel::setPanelAlpha(float alpha) { field(Chummi).get<Sprite>().color = white(alpha); }

DERRICK_COMPONENT(Sel)

}  // namespace derrick
