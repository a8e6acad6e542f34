#pragma once
// ShowImage: the promotion banner, on the object "Canvas" of sea level 4, which calls
// `showimage` when its scene starts. With a status of exactly "true", a link that is safe to
// open and is not this app's own store page, and a picture, the banner panel slides in and then
// the whole game stands still (the clock's rate 0) until its close or open button is tapped.

#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace derrick {

// Where the close and open buttons send the panel (its local position).
inline constexpr Vec3 kBannerAway{-11112.95f, -1.66f, 1};

// Whether a link leads to this app's own store page: the page's exact address, or any address
// whose query value `id` is the app's identifier (after percent-decoding).
[[nodiscard]] bool isOwnStorePage(std::string_view link, std::string_view ownPage,
                                  std::string_view identifier);

class ShowImage : public Component {
 public:
  static void describe(Fields<ShowImage>& f);
  [[nodiscard]] const MethodTable& methods() const override;

  void showimage();
  void crossbutton();
  void addbutton();

  ObjectRef imageToDisplay;  // the banner panel; its first child carries the image element
  std::string mygamelink;    // this app's own store page, set on every showimage

 private:
  SceneObject* panel();
  void leave();
  std::string offeredLink_;  // the link the banner on screen offers; empty while none came
};

}  // namespace derrick
