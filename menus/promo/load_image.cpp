/*
 * Fetches a picture and two texts in three coroutines that start() launches together. Each polls
 * its own request once a frame, so the game keeps running while the answers are on their way and
 * they may arrive in any order. Good answers are stored in GameManager, errors go to the log
 * through shownInLog, and answered() counts the requests that ended.
 */
#include "menus/promo/load_image.h"

#include <cstdio>

#include "frame/game_manager.h"
#include "platform/services/app_services.h"
#include "platform/services/picture_decode.h"

namespace derrick {

namespace {
constexpr std::size_t kLoggedBytes = 160;
}  // namespace

// The limit counts input bytes, not output: 160 control bytes become 640 characters plus the dots.
// Backslashes are doubled so that a literal \n in the text can't be mistaken for an escaped line
// break. Reading bytes as unsigned keeps those from 0x80 up positive, so %02X prints two digits.
std::string shownInLog(std::string_view text) {
  std::string out;
  for (unsigned char c : text.substr(0, kLoggedBytes)) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > kLoggedBytes) out += "...";
  return out;
}

void LoadImage::start() {
  const std::string server = world().system<AppServices>().promotionServer();
  if (server.empty()) return;  // no promotion server: not one request, ever
  // The routines go on after start() has returned and its local "server" is gone, so they take
  // their strings by value.
  startRoutine(*this, fetchPicture(server));
  startRoutine(*this, fetchText(server + std::string(kPromoLinkPath), &GameManager::link, "link"));
  startRoutine(*this, fetchText(server + std::string(kPromoStatusPath), &GameManager::boolyesno, "status"));
}

bool LoadImage::reachable() { return world().system<AppServices>().internetReachable(); }

Routine LoadImage::fetchPicture(std::string server) {
  // Offline, the routine ends before answered(), so it adds nothing to the count of three.
  if (!reachable()) co_return;
  WebUrl = server + std::string(kPromoPicturePath);
  // Four bytes for each of the 16 pixels, all zero. It stays in tex if the request or the decoding
  // fails.
  tex = Picture{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 0)};
  Link = world().system<Http>().get(WebUrl, HttpBody::picture);
  while (!Link.done()) co_await nextFrame();
  takePicture(Link.result());
  // Dropped after takePicture has returned, because that call reads the result by reference.
  Link = {};
  answered();
}

void LoadImage::takePicture(const HttpResult& answer) {
  if (!answer.ok()) {
    world().log("promotion picture: " + shownInLog(answer.error));
    return;
  }
  DecodedPicture decoded = decodePicture(answer.body);
  if (!decoded.picture) {
    world().log("promotion picture: " + shownInLog(decoded.error));
    return;
  }
  // Only a picture that arrived and decoded reaches the game state, never the placeholder.
  tex = std::move(decoded.picture);
  GameManager::Instance().texture = *tex;
  world().log("promotion picture: " + std::to_string(tex->width) + " x " + std::to_string(tex->height));
}

// The member pointer lets one routine serve both texts. On failure the chosen field isn't written,
// so it keeps what it held.
Routine LoadImage::fetchText(std::string url, std::optional<std::string> GameManager::*field,
                             std::string what) {
  if (!reachable()) co_return;
  HttpRequest request = world().system<Http>().get(url, HttpBody::text);
  while (!request.done()) co_await nextFrame();
  // The reference points into "request", which lives in the coroutine's frame until the routine
  // ends.
  const HttpResult& answer = request.result();
  if (answer.ok()) {
    world().log("promotion " + what + ": " + shownInLog(answer.body));
    GameManager::Instance().*field = answer.body;
  } else {
    world().log("promotion " + what + ": " + shownInLog(answer.error));
  }
  answered();
}

void LoadImage::answered() {
  if (++answers_ == 3) world().log("promotion fetched");
}

DERRICK_COMPONENT(LoadImage)

}  // namespace derrick
