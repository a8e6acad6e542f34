#include "platform/services/host_shell.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace derrick {

bool HostShell::call(std::string_view op) noexcept {
  bool ok = false;
  try {
    ok = !failing_ && (!backend_ || backend_->call(op));
  } catch (...) {
    ok = false;  // the shell's own error: ignored like any other failure
  }
  try {
    world_.trace("host", {{"op", op}, {"ok", ok}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "WARN: host shell: cannot trace '%.*s': %s\n", int(op.size()), op.data(), e.what());
  }
  return ok;
}

}  // namespace derrick
