#pragma once
// Scene2: the picture pager, three pages about the oil's journey on one strip ("Objs") and two
// arrow buttons that slide it a page to the left or to the right.

#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "platform/core/registry.h"

namespace derrick {

class Scene2 : public Controller {
 public:
  static std::vector<std::string_view> needs() { return {"Main Camera", "Objs", "NextBtn", "BackBtn"}; }
  [[nodiscard]] const MethodTable& methods() const override;
  void awake() override;

  void NextBtn();
  void BackBtn();
  void nextBtnfalse();
  void BackBtnfalse();

  int F1Counter = 0;  // pages moved forward from the first: 0, 1 or 2
  int F2Counter = 0;  // always -F1Counter

 private:
  void turnTo(std::string_view done);
  void dim(std::string_view button);
  void undim(std::string_view button);

  float firstPageX_ = 0;  // the strip's scene x on the first page
};

}  // namespace derrick
