#pragma once
// s15_final: scene 16, the celebration at the end of both routes. The convoy drives in with
// turning tyres, stops for a burst and a cheer while "home" and "replay" slide in, then drives on.

#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "platform/core/registry.h"

namespace derrick {

class s15_final : public Controller {
 public:
  static std::vector<std::string_view> needs() {
    return {"Main Camera", "cars",  "tyre1",  "tyre2",  "tyre3",  "tyre4", "tyre5",  "tyre6",
            "tyre7",       "tyre8", "cloud1", "cloud2", "cloud3", "home",  "replay", "endtask"};
  }
  [[nodiscard]] const MethodTable& methods() const override;

  void shwBtns();
  void Btns();
  void stopCars();
  void home();
  void replay();

 protected:
  void begin() override;
};

}  // namespace derrick
