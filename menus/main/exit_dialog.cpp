#include "menus/main/exit_dialog.h"

#include "frame/by_name.h"
#include "frame/class_values.h"
#include "menus/main/main_menu.h"
#include "platform/input/input.h"
#include "platform/services/app_services.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"

namespace derrick {

bool ExitDialog::exitcheck = false;
const ClassValues exitDialogValues{ExitDialog::exitcheck};

const MethodTable& ExitDialog::methods() const {
  static const MethodTable t{
      method<&ExitDialog::BtnYes>("BtnYes"),
      method<&ExitDialog::BtnNo>("BtnNo"),
      method<&ExitDialog::BtnRate>("BtnRate"),
  };
  return t;
}

void ExitDialog::start() { exitcheck = true; }

void ExitDialog::update() {
  if (!exitcheck || !world().system<Input>().backKeyHeld()) return;
  // Re-issued while the key stays down: the same request is dropped and the slide goes on.
  slideTo(0);
  setMenuButtons(false);
}

void ExitDialog::BtnYes() { world().system<AppServices>().quit(); }

void ExitDialog::BtnNo() {
  slideTo(10);
  // The menu's buttons stay off while the grown-ups' notice still waits for its tick.
  if (MainMenu::gateOpen(world())) setMenuButtons(true);
}

void ExitDialog::BtnRate() { BtnNo(); }

void ExitDialog::slideTo(float x) {
  moveTo(object(), {.position = Vec3{x, 0, 0}, .time = 0.3f, .easetype = Ease::easeOutQuad});
}

void ExitDialog::setMenuButtons(bool on) {
  setTap(world(), "Play", on);
  setTap(world(), "privacybtn", on);
}

DERRICK_COMPONENT(ExitDialog)

}  // namespace derrick
