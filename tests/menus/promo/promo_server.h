#pragma once
// The promotion server of the tests (promo_server.py beside this file), started on 127.0.0.1 and
// a free port in one of its modes, and stopped with the test: it also stops by itself when the
// test process ends, since it serves until its stdin closes.

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace derrick::testing {

class PromoServer {
 public:
  explicit PromoServer(const std::string& mode) {
    // A proxy set in the environment must not stand between the game and the loopback.
    ::setenv("NO_PROXY", "127.0.0.1", 1);
    ::setenv("no_proxy", "127.0.0.1", 1);
    int in[2], out[2];
    // Close-on-exec, so a second server never holds this one's stdin open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
      throw std::runtime_error("promo server: no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string script = DERRICK_TEST_DIR "/menus/promo/promo_server.py";
    const std::string modeArg = "--mode=" + mode;
    char* argv[] = {const_cast<char*>(DERRICK_PYTHON), const_cast<char*>(script.c_str()),
                    const_cast<char*>(modeArg.c_str()), nullptr};
    const int spawned = posix_spawn(&pid_, DERRICK_PYTHON, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    toServer_ = in[1];
    fromServer_ = out[0];
    if (spawned != 0) throw std::runtime_error("promo server: cannot start " DERRICK_PYTHON);
    url_ = readLine(10000);
    if (url_.rfind("http://127.0.0.1:", 0) != 0)
      throw std::runtime_error("promo server: said '" + url_ + "'");
  }
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;
  ~PromoServer() { stop(); }

  [[nodiscard]] const std::string& url() const { return url_; }

  // Stops the server; returns how many requests it had.
  int stop() {
    if (pid_ <= 0) return requests_;
    ::close(toServer_);
    const std::string last = readLine(10000);
    if (last.rfind("requests ", 0) == 0) requests_ = std::atoi(last.c_str() + 9);
    ::close(fromServer_);
    int status = 0;
    if (last.empty()) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return requests_;
  }

 private:
  std::string readLine(int timeoutMs) {
    std::string line;
    char c = 0;
    pollfd p{fromServer_, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0 && ::read(fromServer_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  pid_t pid_ = -1;
  int toServer_ = -1, fromServer_ = -1;
  std::string url_;
  int requests_ = 0;
};

}  // namespace derrick::testing
