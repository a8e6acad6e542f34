#pragma once
// Application services: quit, opening an address in the system's browser or store, internet
// reachability and the application's own identity.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace derrick {

// The application's own identifier in the app store; the one place it is set.
inline constexpr std::string_view kApplicationIdentifier = "com.seed.derrick";
// The store's details page of an application: this prefix and then its identifier.
inline constexpr std::string_view kStorePagePrefix = "https://play.google.com/store/apps/details?id=";
// Longer addresses are refused: no page the game opens needs more.
inline constexpr std::size_t kMaxAddressLength = 2048;

// Whether the text starts with the lower-case prefix, ignoring the case of ASCII letters (a
// scheme such as "https://").
[[nodiscard]] bool startsWithNoCase(std::string_view text, std::string_view prefix);

// Empty when the address may be opened, else why not. Accepted: http://HOST..., https://HOST...
// and market://... (the Android store's own scheme), in printable ASCII without spaces (anything
// else must be percent-encoded), at most kMaxAddressLength bytes.
[[nodiscard]] std::string whyAddressRefused(std::string_view url);

// Empty when the text names a server by its scheme and host alone, else why not. Accepted:
// http://HOST or https://HOST, with an optional :PORT and a trailing '/', and nothing more (no
// path, query, fragment or user name), in printable ASCII.
[[nodiscard]] std::string whyServerRefused(std::string_view server);

class AppServices : public System {
 public:
  explicit AppServices(World& world) : world_(world) {}

  // --offline: reachability answers false.
  void setOffline(bool offline) { offline_ = offline; }
  // Window runs hand addresses to the system; headless runs only trace them.
  void setOpensAddresses(bool opens) { opensAddresses_ = opens; }
  // Where a window run hands accepted addresses (the page's new tab in a browser); it returns
  // false with the reason when it cannot open one. Without it, SDL_OpenURL.
  using Opener = std::function<bool(const std::string& url, std::string& why)>;
  void setOpener(Opener open) { opener_ = std::move(open); }
  // What the platform knows of the network (the browser's online flag); without it, reachable.
  void setReachability(std::function<bool()> reachable) { reachable_ = std::move(reachable); }
  // The promotion server (--promo-server or DERRICK_PROMO_SERVER), already checked by
  // whyServerRefused; empty: none, and nothing is ever fetched from it.
  void setPromotionServer(std::string server);

  // Ends the application after this frame (the `quit` trace event).
  void quit();
  // Checks the address, writes the `url` {url} trace event and, in a window run, asks the system
  // to open it (SDL_OpenURL: no shell ever sees it). A refused address is a `warn` event.
  // Returns whether the address was accepted.
  bool openUrl(std::string_view url);
  // The desktop build does not probe the network: reachable unless --offline.
  [[nodiscard]] bool internetReachable() const { return !offline_ && (!reachable_ || reachable_()); }
  // Its scheme and host, without a trailing '/'; empty when none is set.
  [[nodiscard]] const std::string& promotionServer() const { return promotionServer_; }
  [[nodiscard]] std::string_view applicationIdentifier() const { return kApplicationIdentifier; }
  // The store's details page of this application.
  [[nodiscard]] std::string storePage() const;

 private:
  void warn(const std::string& text);

  World& world_;
  bool offline_ = false;
  bool opensAddresses_ = false;
  Opener opener_;
  std::function<bool()> reachable_;
  std::string promotionServer_;
};

}  // namespace derrick
