#pragma once
// Sel: scene 1, the route choice. The child taps the land or the sea card; a loading bar fills,
// the host shell is asked for an interstitial advertisement, and the route's first scene loads.

#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "platform/core/registry.h"

namespace derrick {

class Sel : public Controller {
 public:
  static void describe(Fields<Sel>& f) { f("Chummi", &Sel::Chummi); }
  static std::vector<std::string_view> needs() {
    return {"Main Camera", "logo", "select", "land", "water", "hit1", "hit2", "bar"};
  }
  [[nodiscard]] const MethodTable& methods() const override;

  void shwSelection();
  void Btns();
  void playLand();
  void playSea();
  void tapSel(int num);
  void loadLandLevel();
  void loadSeaLevel();

  // The width of the bar's clip rectangle: 0 empty, 1 full; it ends a little past 1.
  [[nodiscard]] float barWidth() const { return barWidth_; }

  bool isOk = false;  // from the choice until the bar has filled
  ObjectRef Chummi;   // the loading panel that holds the bar
  // The chosen route, 1 land, 2 sea: kept for the whole run, overwritten by each choice.
  static inline int checkLevel = 0;

 protected:
  void begin() override;
  void everyFrame() override;

 private:
  void setBarWidth(float w);
  void setPanelAlpha(float alpha);

  float barWidth_ = 0;
};

}  // namespace derrick
