#pragma once
// LoadImage: the promotion fetcher, on an object of the main menu, so its three values arrive
// long before sea level 4 asks for them. When it starts it runs three routines side by side:
// the picture, the link and the status, each a GET to the promotion server whose answer lands
// in the game state. With no promotion server set it sends nothing at all; offline, nothing
// either. Each answer, or the error of a failed request, goes to the log (a failure leaves the
// game state as it was), and "promotion fetched" follows the third.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/registry.h"
#include "platform/render/picture.h"
#include "platform/services/http.h"
#include "platform/time/time.h"

namespace derrick {

class GameManager;

// The three requests: fixed paths and query on the server's scheme and host.
inline constexpr std::string_view kPromoStatusPath = "/brisq-ads/api/getAdStatus?id=7";
inline constexpr std::string_view kPromoLinkPath = "/brisq-ads/api/getAdPs?id=7";
inline constexpr std::string_view kPromoPicturePath = "/brisq-ads/api/getAdImg?id=7";

// Text from a server as it may go into the log: printable ASCII as it is, the rest escaped
// (\n, \t, \xHH), cut after 160 bytes.
[[nodiscard]] std::string shownInLog(std::string_view text);

class LoadImage : public Component {
 public:
  LoadImage() = default;
  // A copy carries the settings, never a request in progress.
  LoadImage(const LoadImage& other) : Component(other), WebUrl(other.WebUrl) {}

  void start() override;

  std::string WebUrl;          // the address of the picture request
  std::optional<Picture> tex;  // the picture being downloaded: a 4 × 4 placeholder until decoded
  HttpRequest Link;            // the picture request in progress

 private:
  Routine fetchPicture(std::string server);
  // Stores the answer in the game state's `field` (link or status); `what` names it in the log.
  Routine fetchText(std::string url, std::optional<std::string> GameManager::*field, std::string what);
  void takePicture(const HttpResult& answer);
  // Each request that ended, well or not; the third writes "promotion fetched".
  void answered();
  [[nodiscard]] bool reachable();
  int answers_ = 0;
};

}  // namespace derrick
