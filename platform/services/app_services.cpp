/*
 * Decides which addresses the game may open or use as a server, and hands the accepted ones to the
 * system. The checks return a reason, empty meaning accepted, and the server check builds on the
 * address check. Opening runs in a fixed order: check, trace, then the opener if one is set, else
 * SDL. Refusals and failures to open end as warnings, both on stderr and in the trace.
 */
#include "platform/services/app_services.h"

#include <cstdio>

#include <SDL_error.h>
#include <SDL_misc.h>
#include <nlohmann/json.hpp>

namespace derrick {

namespace {

// The address as it can be shown in a warning: printable ASCII, escapes for the rest, cut short.
std::string shown(std::string_view url) {
  // The cut counts bytes of the address before escaping, so the text can come out longer than 200.
  // A space becomes \x20.
  std::string out;
  for (unsigned char c : url.substr(0, 200)) {
    if (c >= 0x21 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

// Only `text` is folded, so a capital letter in `prefix` could never match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string whyAddressRefused(std::string_view url) {
  if (url.empty()) return "it is empty";
  if (url.size() > kMaxAddressLength)
    return "it is longer than " + std::to_string(kMaxAddressLength) + " bytes";
  // Unsigned, so bytes from 0x80 up compare as large values and not as negative ones.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return "it holds a space, a control character or a byte outside ASCII";
  std::string_view rest;
  if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else if (startsWithNoCase(url, "market://")) return url.size() > 9 ? "" : "it names nothing in the store";
  else return "only http, https and market addresses are opened";
  std::size_t hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) return "it has no host";
  return {};
}

std::string whyServerRefused(std::string_view server) {
  // This also lets market addresses through, which the scheme test below then turns away.
  if (std::string why = whyAddressRefused(server); !why.empty()) return why;
  std::string_view rest;
  if (startsWithNoCase(server, "https://")) rest = server.substr(8);
  else if (startsWithNoCase(server, "http://")) rest = server.substr(7);
  else return "only http and https servers are asked";
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/?#") != std::string_view::npos)
    return "it must be a scheme and a host, with no path";
  if (rest.find('@') != std::string_view::npos) return "it must not carry a user name or a password";
  // The host, then an optional port; an IPv6 host stands in brackets.
  std::size_t hostEnd = rest.find(':');
  // An IPv6 host has colons of its own, so its end is the bracket and not the first colon:
  // "[::1]:8080" splits into "[::1]" and ":8080".
  if (!rest.empty() && rest.front() == '[') {
    hostEnd = rest.find(']');
    if (hostEnd == std::string_view::npos) return "its host has no closing bracket";
    ++hostEnd;
  }
  const std::string_view host = rest.substr(0, hostEnd);
  // With no port, hostEnd is npos or the full length, and `after` stays empty.
  const std::string_view after = hostEnd < rest.size() ? rest.substr(hostEnd) : std::string_view{};
  if (host.empty() || host == "[]") return "it has no host";
  if (!after.empty() && (after.front() != ':' || after.size() < 2 || after.size() > 6 ||
                         after.find_first_not_of("0123456789", 1) != std::string_view::npos))
    return "its port is not a number";
  return {};
}

void AppServices::setPromotionServer(std::string server) {
  if (!server.empty() && server.back() == '/') server.pop_back();
  promotionServer_ = std::move(server);
}

void AppServices::quit() { world_.requestQuit(); }

// The result tells whether the address passed the check; it stays true when the system then fails
// to open it.
bool AppServices::openUrl(std::string_view url) {
  if (std::string why = whyAddressRefused(url); !why.empty()) {
    warn("url: not opening '" + shown(url) + "': " + why);
    return false;
  }
  // Traced before the window test, so headless runs record the address too.
  world_.trace("url", {{"url", url}});
  if (!opensAddresses_) return true;
  std::string address(url);
  std::string why;
  if (opener_) {
    if (!opener_(address, why)) warn("url: the system could not open '" + address + "': " + why);
  } else if (SDL_OpenURL(address.c_str()) != 0) {
    warn("url: the system could not open '" + address + "': " + SDL_GetError());
  }
  return true;
}

std::string AppServices::storePage() const {
  return std::string(kStorePagePrefix) + std::string(kApplicationIdentifier);
}

void AppServices::warn(const std::string& text) {
  std::fprintf(stderr, "WARN: %s\n", text.c_str());
  world_.trace("warn", {{"text", text}});
}

}  // namespace derrick
