/*
 * Checks that a call to the host shell reports success as a bool and leaves a "host" event,
 * whatever the backend behind it does. The tests swap backends on one shell and switch its failing
 * mode on and off, then compare the trace and the operations the backend saw. A backend that
 * throws must look to the caller like one that answers false.
 */
#include "platform/services/host_shell.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace derrick;

namespace {

struct Recorder : TraceSink {
  std::vector<std::string> events;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    events.push_back(std::string(ev) + " " + fields.dump());
  }
};

struct Throwing : HostShellBackend {
  bool call(std::string_view) override { throw std::runtime_error("no activity"); }
};

// Notes each operation it is given and refuses just "KeFu". The list belongs to the test, because
// the shell takes ownership of the backend; seen must be set before the first call, which
// dereferences it.
struct Answering : HostShellBackend {
  std::vector<std::string>* seen = nullptr;
  bool call(std::string_view op) override {
    seen->emplace_back(op);
    return op != "KeFu";
  }
};

}  // namespace

TEST(HostShell, EachCallIsTracedWithWhetherItSucceeded) {
  World w;
  Recorder r;
  w.setTraceSink(&r);
  auto& shell = w.system<HostShell>();
  // No backend has been set here, and the call still succeeds.
  EXPECT_TRUE(shell.call("ShowWin"));
  shell.setFailing(true);
  EXPECT_FALSE(shell.call("ShowChaping"));
  EXPECT_EQ(r.events, (std::vector<std::string>{R"(host {"ok":true,"op":"ShowWin"})",
                                                R"(host {"ok":false,"op":"ShowChaping"})"}));
  w.setTraceSink(nullptr);
}

TEST(HostShell, ABackendThatFailsOrThrowsIsOnlyAFailedCall) {
  World w;
  Recorder r;
  w.setTraceSink(&r);
  auto& shell = w.system<HostShell>();
  std::vector<std::string> seen;
  auto answering = std::make_unique<Answering>();
  answering->seen = &seen;
  shell.setBackend(std::move(answering));
  EXPECT_TRUE(shell.call("YinSi"));
  EXPECT_FALSE(shell.call("KeFu"));
  EXPECT_EQ(seen, (std::vector<std::string>{"YinSi", "KeFu"}));

  shell.setFailing(true);
  EXPECT_FALSE(shell.call("MoreGame"));
  EXPECT_EQ(seen.size(), 2u) << "a failing shell is never reached";

  // Failing mode must be off again, or the throwing backend would not be reached and the test
  // would prove nothing.
  shell.setFailing(false);
  shell.setBackend(std::make_unique<Throwing>());
  EXPECT_FALSE(shell.call("ShowWin"));
  EXPECT_EQ(r.events.back(), R"(host {"ok":false,"op":"ShowWin"})");
  w.setTraceSink(nullptr);
}
