#pragma once
// ExitDialog: the main menu's "leave the game?" card. While exitcheck is set, the back key slides
// it onto the screen and switches the menu's play and privacy buttons off; its tick quits, its
// cross and its star slide it away again. No other scene has one, so the back key does nothing
// anywhere else.

#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace derrick {

class ExitDialog : public Component {
 public:
  static std::vector<std::string_view> needs() { return {"Play", "privacybtn"}; }
  [[nodiscard]] const MethodTable& methods() const override;

  // For the rest of the run: set when a dialog starts and by the menu's okBtn, never cleared.
  static bool exitcheck;

  void start() override;
  void update() override;

  void BtnYes();
  void BtnNo();
  void BtnRate();

 private:
  void slideTo(float x);
  void setMenuButtons(bool on);
};

}  // namespace derrick
