#include "menus/pager/scene2.h"

namespace derrick {

namespace {
constexpr float kPageWidth = 10;
constexpr float kDimmed = 0.4f;
}  // namespace

const MethodTable& Scene2::methods() const {
  static const MethodTable t{
      method<&Scene2::NextBtn>("NextBtn"),
      method<&Scene2::BackBtn>("BackBtn"),
      method<&Scene2::nextBtnfalse>("nextBtnfalse"),
      method<&Scene2::BackBtnfalse>("BackBtnfalse"),
  };
  return t;
}

// At build time rather than in begin(): the first frame's touches reach components before their
// start, and a tap on "next" then must not be undone by the scene's own start.
void Scene2::awake() {
  F1Counter = 0;
  F2Counter = 0;
  firstPageX_ = find("Objs").position().x;
  dim("BackBtn");
}

void Scene2::NextBtn() {
  F1Counter += 1;
  F2Counter -= 1;
  setTap("NextBtn", false);
  setTap("BackBtn", false);
  if (F1Counter == 2) {
    log("1");
    dim("NextBtn");
  } else {
    undim("BackBtn");
  }
  turnTo("nextBtnfalse");
}

void Scene2::nextBtnfalse() {
  if (F1Counter != 2) setTap("NextBtn", true);
  setTap("BackBtn", true);
}

void Scene2::BackBtn() {
  F1Counter -= 1;
  F2Counter += 1;
  setTap("NextBtn", false);
  setTap("BackBtn", false);
  if (F2Counter == 0) {
    log("1");
    dim("BackBtn");
  } else {
    undim("NextBtn");
  }
  turnTo("BackBtnfalse");
}

void Scene2::BackBtnfalse() {
  setTap("NextBtn", true);
  if (F2Counter != 0) setTap("BackBtn", true);
}

void Scene2::turnTo(std::string_view done) {
  // The target is the page itself, not the strip's x ± one page: a turn reversed half way would
  // otherwise leave the strip between two pages for good.
  moveTo("Objs", {.x = firstPageX_ - kPageWidth * static_cast<float>(F1Counter),
                  .time = 0.5f,
                  .easetype = Ease::easeOutElastic,
                  .oncomplete = std::string(done)});
}

void Scene2::dim(std::string_view button) {
  setTap(button, false);
  setAlpha(button, kDimmed);
}

void Scene2::undim(std::string_view button) {
  setTap(button, true);
  setAlpha(button, 1);
}

DERRICK_COMPONENT(Scene2)

}  // namespace derrick
