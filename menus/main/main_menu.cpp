/*
 * Runs the menu as two chains of steps called by name. The intro goes from the logo's drop through
 * shwChar and shwBtns to Btns, while a tap on play sounds "hit" and loads the selection scene
 * after a delay. Beside them, the active state of the privacy panel serves as the gate: okBtn puts
 * the panel away and turns the taps on, and gateOpen reads the same state for the exit dialog.
 */
#include "menus/main/main_menu.h"

#include <string>

#include "frame/effects/button_effect.h"
#include "menus/main/exit_dialog.h"
#include "platform/render/display.h"

namespace derrick {

void MainMenu::describe(Fields<MainMenu>& f) {
  f("privacyBtnCheck", &MainMenu::privacyBtnCheck)("MoreGameButton", &MainMenu::MoreGameButton);
}

std::vector<std::string_view> MainMenu::needs() {
  return {"BgSound", "logo", "cloud1", "cloud2", "cloud3", "Play", "hit", "privacybtn"};
}

const MethodTable& MainMenu::methods() const {
  static const MethodTable t{
      method<&MainMenu::shwChar>("shwChar"),
      method<&MainMenu::shwBtns>("shwBtns"),
      method<&MainMenu::Btns>("Btns"),
      method<&MainMenu::playBtn>("playBtn"),
      method<&MainMenu::play>("play"),
      method<&MainMenu::loadLevel>("loadLevel"),
      method<&MainMenu::okBtn>("okBtn"),
      method<&MainMenu::privacyBtn>("privacyBtn"),
      method<&MainMenu::MoreGameBtn>("MoreGameBtn"),
      method<&MainMenu::KeFu>("KeFu"),
      method<&MainMenu::Qudao_CallBack>("Qudao_CallBack"),
  };
  return t;
}

void MainMenu::begin() {
  // A window, unless the player has chosen full screen: that choice holds (Display keeps it).
  world().system<Display>().setFullScreen(false);
  // The music object outlives the scene; a return to the menu finds it playing and leaves it so.
  if (!isPlaying("BgSound")) Controller::play("BgSound");
  moveTo("logo",
         {.x = -2.01f, .y = 0.77f, .time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "shwChar"});
  driftCloud("cloud1", -5.95f, 2.8f, 1, 0.1f);
  driftCloud("cloud2", -7.0f, 2.73f, 1, 0.5f);
  driftCloud("cloud3", -6.75f, 2.59f, 1, 0.9f);
}

// The breathing tween loops and names no completion, so the next step is called directly instead
// of through oncomplete.
void MainMenu::shwChar() {
  scaleTo("logo", {.x = 1.05f,
                   .y = 0.95f,
                   .time = 0.5f,
                   .easetype = Ease::easeInOutSine,
                   .looptype = LoopType::pingPong});
  shwBtns();
}

void MainMenu::shwBtns() {
  moveTo("Play", {.x = -0.53f,
                  .y = -1.82f,
                  .islocal = true,
                  .time = 1,
                  .delay = 0.1f,
                  .easetype = Ease::easeOutElastic,
                  .oncomplete = "Btns"});
}

// The effect joins "Play" when the springing slide has completed, not while that tween is still
// moving the button.
void MainMenu::Btns() { find("Play").add<ButtonEffect>(); }

void MainMenu::playBtn() { playEffect("hit"); }

// The 0.8 s wait leaves the sound from playBtn time to be heard before the scene changes.
void MainMenu::play() { invoke("loadLevel", 0.8f); }

void MainMenu::loadLevel() { loadScene(SceneIndex::select); }

// With the panel inactive, gateOpen returns true from here on, so closing the exit dialog may turn
// the same two buttons on again. ExitDialog::exitcheck is shared by the whole class and needs no
// dialog object to be found.
void MainMenu::okBtn() {
  field(privacyBtnCheck).setActive(false);
  setTap("privacybtn", true);
  setTap("Play", true);
  ExitDialog::exitcheck = true;
}

void MainMenu::privacyBtn() {
  log("privacy button: YinSi");
  hostShell("YinSi");
}

void MainMenu::MoreGameBtn() {
  log("more games button: MoreGame");
  hostShell("MoreGame");
}

void MainMenu::KeFu() {
  log("customer service button: KeFu");
  hostShell("KeFu");
}

void MainMenu::Qudao_CallBack() { field(MoreGameButton).setActive(false); }

// Starts from open and lets one visible panel close it. A menu on an inactive object is passed
// over, and a panel reference that resolves to nothing counts as put away.
bool MainMenu::gateOpen(World& world) {
  bool open = true;
  world.forEachObject([&](SceneObject& o) {
    if (const MainMenu* menu = o.tryGet<MainMenu>(); menu && o.activeInHierarchy())
      if (const SceneObject* panel = world.resolve(menu->privacyBtnCheck);
          panel && panel->activeInHierarchy())
        open = false;
  });
  return open;
}

DERRICK_COMPONENT(MainMenu)

}  // namespace derrick
