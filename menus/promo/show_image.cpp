/*
 * Decides whether a promotion may be shown, slides its banner in and stops the game clock until a
 * button sends it away. showimage() takes the fetched values from GameManager, checks them, and
 * remembers the accepted link in offeredLink_ for addbutton(). Both buttons go through leave(),
 * which starts the slide out and sets the clock running again. The helpers at the top compare a
 * link with the app's own store page.
 */
#include "menus/promo/show_image.h"

#include <memory>

#include "frame/game_manager.h"
#include "platform/core/world.h"
#include "platform/render/image.h"
#include "platform/services/app_services.h"
#include "platform/tween/tween.h"

namespace derrick {

namespace {

// Returns -1 for a character that isn't a hex digit, which percentDecoded tests before it does any
// arithmetic.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%41" gives 4 * 16 + 1 = 65, the letter A, and "+" gives a space as in form data. An incomplete
// or malformed escape such as "%4" or "%zz" is copied as it stands.
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

}  // namespace

// Walks the query pair by pair. With identifier "app", a link ending in "?x=1&id=app#top" is cut
// to "x=1&id=app"; the first pair fails, the second matches. Names and values are decoded after
// the split, so an encoded "&" or "=" inside a value can't break a pair in two. A pair without "="
// is skipped.
bool isOwnStorePage(std::string_view link, std::string_view ownPage, std::string_view identifier) {
  if (link == ownPage) return true;
  const std::size_t query = link.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = link.substr(query + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const std::size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    const std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && percentDecoded(pair.substr(0, eq)) == "id" &&
        percentDecoded(pair.substr(eq + 1)) == identifier)
      return true;
    // The last pair has no "&" after it, so the rest must be emptied explicitly: npos + 1 wraps to
    // 0, and the loop would read the same pair for ever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  return false;
}

void ShowImage::describe(Fields<ShowImage>& f) { f("imageToDisplay", &ShowImage::imageToDisplay); }

const MethodTable& ShowImage::methods() const {
  static const MethodTable t{method<&ShowImage::showimage>("showimage"),
                             method<&ShowImage::crossbutton>("crossbutton"),
                             method<&ShowImage::addbutton>("addbutton")};
  return t;
}

SceneObject* ShowImage::panel() {
  SceneObject& o = field(imageToDisplay);
  return world().isStandIn(o) ? nullptr : &o;
}

void ShowImage::showimage() {
  AppServices& app = world().system<AppServices>();
  mygamelink = app.storePage();
  const GameManager& g = GameManager::Instance();
  // Besides the status, the link and the picture: a link that openUrl would refuse would make
  // "open" do nothing, and one to this app itself would advertise the game inside the game.
  const bool available = g.boolyesno == "true" && g.link && g.texture && whyAddressRefused(*g.link).empty() &&
                         !isOwnStorePage(*g.link, mygamelink, app.applicationIdentifier());
  SceneObject* banner = available ? panel() : nullptr;
  SceneObject* element = banner ? banner->child(0) : nullptr;
  Image* image = element ? element->tryGet<Image>() : nullptr;
  // A present panel without a usable image is reported as a data fault; an unavailable promotion
  // or a missing panel just takes the quiet way out below.
  if (banner && !image)
    world().dataFault(world().sceneName() + ": ShowImage on '" + object().name() +
                      "': the first child of its imageToDisplay has no Image: give it one in the scene file");
  if (!image) {
    world().log("inside the function");
    return;
  }
  // The banner gets its own copy of the picture, so a later change to the game state's texture
  // doesn't reach it.
  image->setPicture(std::make_shared<const Picture>(*g.texture));
  offeredLink_ = *g.link;
  const Vec3 at = banner->localPosition();
  moveLocal(*banner, {.to = {0, at.y, at.z},
                      .duration = 0.7f,
                      .delay = 0.2f,
                      .curve = Ease::easeOutBack,
                      .onDone =
                          [this] {
                            // The clock stops on arrival, after 0.2 s of delay and 0.7 s of
                            // sliding, not when the move is started.
                            world().clock().rate = 0;
                            world().log("promotion shown");
                          },
                      .owner = this});
}

void ShowImage::leave() {
  if (SceneObject* banner = panel())
    moveLocal(
        *banner,
        {.to = kBannerAway, .duration = 0.7f, .delay = 0.2f, .curve = Ease::easeOutBack, .owner = this});
  // At once, and whether or not the banner had arrived: a new move drops the arrival's freeze.
  world().clock().rate = 1;
}

void ShowImage::crossbutton() { leave(); }

void ShowImage::addbutton() {
  leave();
  // Only the link that was checked when the banner came; without a banner, nothing opens.
  if (!offeredLink_.empty()) world().system<AppServices>().openUrl(offeredLink_);
}

DERRICK_COMPONENT(ShowImage)

}  // namespace derrick
