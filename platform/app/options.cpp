/*
 * Turns the command line into an Options value or a message saying what is wrong with it.
 * parseOptions goes through the arguments once from the left and returns at the first fault, so
 * whoever calls it must look at `error` before using the options. A valued option given twice
 * keeps its later value. Nothing is printed here: help and version are only flags for the caller
 * to act on.
 */
#include "platform/app/options.h"

#include <charconv>
#include <string_view>

#include "platform/core/parse_number.h"
#include "platform/services/app_services.h"

namespace derrick {

namespace {

// The whole text must be used up: "12" passes, while "12x", "+12", " 12" and an empty text fail. A
// number too large for T fails through `ec` instead of wrapping round.
template <class T>
bool number(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// For a float, overload resolution prefers this plain function to the template, so floats go
// through parseFloat under the same rule that no text may be left over.
bool number(std::string_view text, float& out) {
  auto [end, ec] = parseFloat(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* usageText() {
  // Kept apart from the parser: a new option or a changed default has to be written here by hand
  // as well.
  return R"(usage: derrick [options]

Plays Derrick, a touch game about how oil is found, pumped and delivered.

  --fullscreen             start full screen (F11 switches)
  --headless               no window and no audio device; fixed frame time
  --script FILE            play a script (see README: Scripts and traces)
  --trace FILE             write what happened as JSON lines
  --seed N                 seed of every random draw (default 1)
  --dt S                   frame time of a headless run (default 0.0166667)
  --prefs FILE             where the stored preferences live for this run
  --offline                internet reachability answers false
  --host-shell ok|fail     make every host-shell call succeed or fail
  --promo-server URL       scheme and host of the promotion server (else the environment's
                           DERRICK_PROMO_SERVER; with neither, nothing is ever fetched)
  --screenshots DIR        where screenshots of a script go
  --trace-calls            also trace every call by method name
  --size WxH               screen size in pixels (default 1280x853)
  --scene N                start in scene N instead of the main menu
  --scene-file N=PATH      load scene N from PATH (for fixtures and bug reports)
  --strict                 a missing named object is an error, not a warning
  --frames-per-draw N      a script in a window plays N of its frames per drawn frame
  --no-hint                the idle hint never shows where to touch
  --data DIR               the game's data folder (default: beside the binary when installed,
                           else the source tree it was built from)
  --help, --version
)";
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
  ParsedOptions out;
  Options& o = out.options;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument whatever it looks like, so "--trace --strict" names a trace file
    // "--strict". Moving `i` on keeps the loop from reading the value as an option.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        out.error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    // Captures by reference, so the message quotes the option and value current at the time of the
    // call. It returns a copy of `out`, which lets a branch report the fault and leave in one
    // statement.
    auto bad = [&](const char* what) {
      out.error = std::string(a) + ": '" + std::string(v) + "' is not " + what;
      return out;
    };
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--trace-calls") o.traceCalls = true;
    else if (a == "--strict") o.strict = true;
    else if (a == "--no-hint") o.noHint = true;
    else if (a == "--script") {
      if (!value(v)) return out;
      o.script = std::string(v);
    } else if (a == "--trace") {
      if (!value(v)) return out;
      o.trace = std::string(v);
    } else if (a == "--prefs") {
      if (!value(v)) return out;
      o.prefs = std::string(v);
    } else if (a == "--screenshots") {
      if (!value(v)) return out;
      o.screenshots = std::string(v);
    } else if (a == "--promo-server") {
      if (!value(v)) return out;
      // Checked before it is stored, so a refused address ends the parse with its reason and does
      // not reach the options.
      if (std::string why = whyServerRefused(v); !why.empty()) {
        out.error = "--promo-server: " + why + " (give a scheme and a host, such as https://promo.example)";
        return out;
      }
      o.promoServer = std::string(v);
    } else if (a == "--data") {
      if (!value(v)) return out;
      o.dataDir = std::string(v);
    } else if (a == "--seed") {
      if (!value(v)) return out;
      if (!number(v, o.seed)) return bad("a whole number");
    } else if (a == "--dt") {
      if (!value(v)) return out;
      // Written as !(dt > 0) so that a NaN is refused too; dt <= 0 would be false for it. Exactly
      // 1 is allowed and 0 is not.
      if (!number(v, o.dt) || !(o.dt > 0.0f) || o.dt > 1.0f)
        return bad("a frame time in seconds (0 < dt <= 1)");
    } else if (a == "--scene") {
      if (!value(v)) return out;
      // Only the sign is checked here; whether such a scene exists shows when it is loaded.
      if (!number(v, o.startScene) || o.startScene < 0) return bad("a scene index");
    } else if (a == "--frames-per-draw") {
      if (!value(v)) return out;
      if (!number(v, o.framesPerDraw) || o.framesPerDraw < 1 || o.framesPerDraw > 1000)
        return bad("a number of frames (1 to 1000)");
    } else if (a == "--quit-after-frames") {
      if (!value(v)) return out;
      if (!number(v, o.quitAfterFrames) || o.quitAfterFrames < 1) return bad("a number of frames");
    } else if (a == "--host-shell") {
      if (!value(v)) return out;
      if (v != "ok" && v != "fail") return bad("ok or fail");
      o.hostShellFails = v == "fail";
    } else if (a == "--size") {
      if (!value(v)) return out;
      auto x = v.find('x');
      // For "1280x853" the x is at 4, giving 1280 and 853. Without an x the first test ends the
      // condition before either substr runs. "800x600x2" fails because "x2" is left over after the
      // height. The limits 16 and 8192 are themselves allowed.
      if (x == std::string_view::npos || !number(v.substr(0, x), o.width) ||
          !number(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192)
        return bad("a size WxH in pixels");
    } else if (a == "--scene-file") {
      if (!value(v)) return out;
      auto eq = v.find('=');
      int index = -1;
      // The first '=' splits the value, so a path may hold more of them: "3=a=b.json" is scene 3
      // from "a=b.json". An empty path, as in "3=", is refused.
      if (eq == std::string_view::npos || !number(v.substr(0, eq), index) || index < 0 || eq + 1 == v.size())
        return bad("N=PATH");
      // A second file for the same scene replaces the first, while different scenes add up.
      o.sceneFiles[index] = std::string(v.substr(eq + 1));
    } else {
      // Plain words without dashes end up here too, as the program takes no positional arguments.
      out.error = "unknown option '" + std::string(a) + "' (try --help)";
      return out;
    }
  }
  return out;
}

}  // namespace derrick
