#pragma once
// MainMenu: scene 0. The title drops in and breathes, the clouds drift and the play button springs
// in and wobbles. A notice for grown-ups gates the play and privacy buttons until its tick is
// tapped; three info buttons ask the host shell for its pages. The exit dialog (exit_dialog.h)
// lives in this scene too.

#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "platform/core/registry.h"

namespace derrick {

class MainMenu : public Controller {
 public:
  static void describe(Fields<MainMenu>& f);
  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  // The intro, in the order its tweens call it.
  void shwChar();
  void shwBtns();
  void Btns();
  // The play button: press and release.
  void playBtn();
  void play();
  void loadLevel();
  // The privacy panel's tick.
  void okBtn();
  // The info buttons.
  void privacyBtn();
  void MoreGameBtn();
  void KeFu();
  // From the host shell, by name on this controller's object.
  void Qudao_CallBack();

  // Whether the scene's privacy panel has been put away (true where no menu is running).
  [[nodiscard]] static bool gateOpen(World& world);

  ObjectRef privacyBtnCheck;  // the privacy panel
  ObjectRef MoreGameButton;   // the more-games button

 protected:
  void begin() override;
};

}  // namespace derrick
