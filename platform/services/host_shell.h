#pragma once
// The host shell: the application around the game that shows advertisements and a few pages,
// asked for by name ("ShowWin", "YinSi", ...). The call is fire-and-forget: it never throws, its
// failure is only traced, and the game goes on whatever it returns.

#include <memory>
#include <string_view>

#include "platform/core/world.h"

namespace derrick {

// Where a build with a real shell plugs in (an Android build calls the named method on its
// activity). It may fail by returning false or by throwing.
class HostShellBackend {
 public:
  virtual ~HostShellBackend() = default;
  virtual bool call(std::string_view op) = 0;
};

class HostShell : public System {
 public:
  // Without a backend, as on the desktop, every call is a no-op that succeeds.
  explicit HostShell(World& world) : world_(world) {}

  void setBackend(std::unique_ptr<HostShellBackend> backend) { backend_ = std::move(backend); }
  // Every call fails, as on a build whose shell is missing (--host-shell fail).
  void setFailing(bool failing) { failing_ = failing; }

  // Calls the operation and writes the `host` {op, ok} trace event; returns whether it succeeded.
  bool call(std::string_view op) noexcept;
  // Whether a shell is there to answer: a backend that is not made to fail. A desktop has none,
  // so its calls succeed by doing nothing.
  [[nodiscard]] bool answers() const { return backend_ && !failing_; }

 private:
  World& world_;
  std::unique_ptr<HostShellBackend> backend_;
  bool failing_ = false;
};

}  // namespace derrick
