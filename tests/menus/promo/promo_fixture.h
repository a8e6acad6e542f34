#pragma once
// What the promotion's tests share: the game state's three promotion values cleared, the banner
// fixture scene (standing in for sea level 4, which calls showimage when it starts) and a look
// at the banner.

#include <string>
#include <string_view>

#include "frame/game_manager.h"
#include "tests/scene_play.h"

namespace derrick::testing {

inline constexpr SceneIndex kBannerScene = SceneIndex::repair;
inline constexpr const char* kBannerFixture = "menus/promo/fixtures/banner_scene.json";

inline void forgetPromotion() {
  GameManager& g = GameManager::Instance();
  g.texture.reset();
  g.link.reset();
  g.boolyesno.reset();
}

// Clears them again when the test ends, so no other test meets a promotion it did not ask for.
struct PromotionCleared {
  PromotionCleared() { forgetPromotion(); }
  ~PromotionCleared() { forgetPromotion(); }
  PromotionCleared(const PromotionCleared&) = delete;
  PromotionCleared& operator=(const PromotionCleared&) = delete;
};

inline void setPromotion(std::string status, std::string link, int width = 16, int height = 9) {
  GameManager& g = GameManager::Instance();
  g.boolyesno = std::move(status);
  g.link = std::move(link);
  g.texture = Picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200)};
}

inline constexpr const char* kOtherApp = "https://play.google.com/store/apps/details?id=com.other.game";

// Loads the fixture scene and asks for the banner, as sea level 4 does when it starts.
inline void showBannerScene(ScenePlay& stage) {
  stage.useFixture(buildIndex(kBannerScene), kBannerFixture);
  stage.load(kBannerScene);
  stage.world.send(stage.get("Canvas"), "showimage");
}

[[nodiscard]] inline float bannerX(ScenePlay& stage) {
  return stage.world.find("promoBanner").localPosition().x;
}

// Lines the game logged that start with the prefix.
[[nodiscard]] inline int logsStartingWith(const ScenePlay& stage, std::string_view prefix) {
  int n = 0;
  for (const auto& e : stage.events())
    if (e.ev == "log" && e.fields["text"].get<std::string>().rfind(prefix, 0) == 0) ++n;
  return n;
}
// The game time of the first line that starts with the prefix; -1 if none.
[[nodiscard]] inline double firstLogAt(const ScenePlay& stage, std::string_view prefix) {
  for (const auto& e : stage.events())
    if (e.ev == "log" && e.fields["text"].get<std::string>().rfind(prefix, 0) == 0) return e.t;
  return -1;
}
[[nodiscard]] inline bool loggedWith(const ScenePlay& stage, std::string_view part) {
  for (const auto& e : stage.events())
    if (e.ev == "log" && e.fields["text"].get<std::string>().find(part) != std::string::npos) return true;
  return false;
}

}  // namespace derrick::testing
