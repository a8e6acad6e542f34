#pragma once
// Scripts: a child's play written down, one command per line (see README: Scripts and traces).
// A script is parsed whole before it runs, so a bad line is a usage error before any frame.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace derrick {

// Times are finite and at most a day; a scene index or a monkey's count stays far inside an int.
inline constexpr float kMaxScriptSeconds = 86400;
inline constexpr long long kMaxSceneIndex = 100000;
inline constexpr long long kMaxMonkeyEvents = 10000000;

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptCommand {
  enum class Kind {
    scene,
    wait,
    waitforScene,
    waitforLoad,
    waitforLog,
    waitforTappable,
    waitforDraggable,
    waitforCall,
    tap,
    press,
    release,
    hold,
    dragTo,
    dragBy,
    callback,
    keyBack,
    inspect,
    screenshot,
    tapAt,
    monkey,
  };
  Kind kind = Kind::wait;
  int line = 0;
  std::string text;                   // the line as written, without its comment
  std::string name;                   // object, method, log text or path
  std::string target;                 // drag target, or callback method
  std::string part;                   // drag "with PART"
  float number = 0;                   // scene index, seconds, DX, X, a monkey's events
  float number2 = 0;                  // DY, Y
  std::optional<std::uint32_t> seed;  // a monkey's own
  std::optional<float> seconds;       // a duration or a timeout where one was given
  bool tried = false;                 // "try": a command that cannot act is noted and the script goes on
};

// Splits a line into words; double quotes group words, '#' outside quotes starts a comment.
std::vector<std::string> scriptWords(const std::string& line, bool& unterminatedQuote);

// Throws ScriptError naming the file and line.
std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& fileName);
std::vector<ScriptCommand> loadScript(const std::filesystem::path& file);

}  // namespace derrick
