#include "platform/app/browser_page.h"

#include <emscripten.h>
#include <memory>
#include <string>

#include "platform/services/app_services.h"
#include "platform/services/host_shell.h"
#include "platform/services/preferences.h"

namespace derrick {

namespace {

// The page's side is JavaScript, which clang-format would take for C++ (and split its "===").
// clang-format off

// 1 when the page's hook took the operation, 0 when it returned false or threw; a page without
// a hook is a build without a shell, where every call is a no-op that succeeds.
EM_JS(int, pageHostShell, (const char* op), {
  if (typeof Module["hostShell"] !== "function") return 1;
  try {
    return Module["hostShell"](UTF8ToString(op)) === false ? 0 : 1;
  } catch (e) {
    return 0;
  }
});

// Only http and https open, in a new tab that cannot reach back into the game's page.
EM_JS(int, pageOpenUrl, (const char* url), {
  const address = UTF8ToString(url);
  const scheme = address.slice(0, 8).toLowerCase();
  if (!scheme.startsWith("http://") && !scheme.startsWith("https://")) return 0;
  window.open(address, "_blank", "noopener,noreferrer");
  return 1;
});

EM_JS(int, pageOnline, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, pagePersist, (), {
  if (typeof Module["persistPrefs"] === "function") Module["persistPrefs"]();
});

EM_JS(void, pageFirstFrameJs, (), {
  if (typeof Module["derrickFirstFrame"] === "function") Module["derrickFirstFrame"]();
});

EM_JS(void, pageEndedJs, (int status, int quit), {
  if (typeof Module["derrickEnded"] === "function") Module["derrickEnded"](status, quit !== 0);
});

// clang-format on

class PageShell : public HostShellBackend {
 public:
  bool call(std::string_view op) override { return pageHostShell(std::string(op).c_str()) != 0; }
};

}  // namespace

void connectPage(World& world) {
  world.system<HostShell>().setBackend(std::make_unique<PageShell>());
  AppServices& app = world.system<AppServices>();
  app.setOpener([](const std::string& url, std::string& why) {
    if (pageOpenUrl(url.c_str()) != 0) return true;
    why = "a page opens only http and https addresses";
    return false;
  });
  app.setReachability([] { return pageOnline() != 0; });
  world.system<Preferences>().setOnWritten([] { pagePersist(); });
}

void pageFirstFrame() { pageFirstFrameJs(); }

void pageEnded(int status, bool quit) { pageEndedJs(status, quit ? 1 : 0); }

}  // namespace derrick
