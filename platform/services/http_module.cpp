// The desktop's HTTP transport is built as a module of its own (derrick-http.so: libcurl and the
// TLS, Kerberos and LDAP libraries it links), loaded the first time the game fetches something.
// A run that never talks to a server never maps them: 28 fewer libraries at start-up, about
// 5 MB less resident.
//
// The module is looked for only in two fixed places, never in one the environment or the
// working folder names: beside an installed binary (PREFIX/lib/derrick from PREFIX/bin), else in
// the build tree the binary was built in.

#include "platform/services/http_module.h"

#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <SDL.h>

#include "platform/services/http.h"

namespace derrick {

namespace {

namespace fs = std::filesystem;

fs::path modulePath() {
  if (char* base = SDL_GetBasePath()) {
    const fs::path installed = fs::path(base) / DERRICK_MODULES_FROM_BINARY / kHttpModuleFile;
    SDL_free(base);
    std::error_code ec;
    if (fs::is_regular_file(installed, ec)) return installed.lexically_normal();
  }
  return fs::path(DERRICK_MODULE_DIR) / kHttpModuleFile;
}

// Opened once and kept for the program's life: the transports' code lives in it.
void* openModule(std::string& why) {
  static std::string error;
  static void* const module = [] {
    const fs::path path = modulePath();
    void* m = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m) error = "the HTTP module does not load (" + std::string(dlerror()) + ")";
    return m;
  }();
  why = error;
  return module;
}

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport() {
  std::string why;
  void* module = openModule(why);
  if (!module) throw std::runtime_error(why);
  auto* make = reinterpret_cast<MakeHttpTransport*>(dlsym(module, kMakeHttpTransport));
  if (!make) throw std::runtime_error(std::string("the HTTP module has no ") + kMakeHttpTransport);
  char error[256] = {};
  std::unique_ptr<HttpTransport> transport(make(error, sizeof error));
  if (!transport) throw std::runtime_error(error);
  return transport;
}

}  // namespace derrick
