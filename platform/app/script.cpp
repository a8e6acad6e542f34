/*
 * Turns script text into a list of commands, or throws a ScriptError at the first line it cannot
 * accept. loadScript() reads the file and hands its text to parseScript(), which splits each line
 * with scriptWords() and lets a LineParser turn the words into one command. The parser reads words
 * by position and refuses any left over, so a misspelt option is not silently dropped. Rules that
 * span lines, such as what may follow a waitfor load, are checked in parseScript().
 */
#include "platform/app/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/parse_number.h"

namespace derrick {

// Quotes may open in the middle of a word and join it, so ab"c d" is the single word abc d. There
// is no escape for a quote inside quotes. A '#' outside quotes ends the line even inside a word:
// "tap a#b" gives tap and a.
std::vector<std::string> scriptWords(const std::string& line, bool& unterminatedQuote) {
  std::vector<std::string> words;
  std::string word;
  bool inQuotes = false, inWord = false;
  for (char ch : line) {
    if (inQuotes) {
      if (ch == '"') inQuotes = false;
      else word += ch;
      continue;
    }
    if (ch == '#') break;
    if (ch == '"') {
      // Marking the word as begun here lets "" count as an empty word instead of vanishing.
      inQuotes = inWord = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\r') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  unterminatedQuote = inQuotes;
  return words;
}

namespace {

// Holds the file name by reference, so the string must outlive the parser. Positions passed to its
// methods are indexes into w, counted from the start of the line.
struct LineParser {
  const std::string& file;
  int line;
  std::vector<std::string> w;

  [[noreturn]] void fail(const std::string& what) const {
    throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
  }
  // A finite number (from_chars also reads "inf" and "nan").
  float num(std::size_t i, const char* what) const {
    if (i >= w.size()) fail(std::string("missing ") + what);
    float v = 0;
    const std::string& s = w[i];
    auto [end, ec] = parseFloat(s.data(), s.data() + s.size(), v);
    // The end check refuses a number followed by other text, so "12px" does not pass as 12.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
      fail("'" + s + "' is not " + what);
    return v;
  }
  // A whole number from 0 to most.
  int whole(std::size_t i, const char* what, long long most) const {
    if (i >= w.size()) fail(std::string("missing ") + what);
    long long v = 0;
    const std::string& s = w[i];
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > most)
      fail("'" + s + "' is not " + what + " (a whole number from 0 to " + std::to_string(most) + ")");
    // A seed may exceed the int range. 4294967295 becomes -1 here, and the caller's cast to
    // std::uint32_t brings back 4294967295.
    return static_cast<int>(v);
  }
  float seconds(std::size_t i) const {
    float s = num(i, "a time in seconds");
    if (s < 0) fail("a time cannot be negative");
    // The cap also keeps frame counts small: a day at 1/60 s is 5184000 frames, well inside an
    // int.
    if (s > kMaxScriptSeconds) fail("a time is at most a day (86400 s)");
    return s;
  }
  const std::string& word(std::size_t i, const char* what) const {
    if (i >= w.size()) fail(std::string("missing ") + what);
    return w[i];
  }
  void noMore(std::size_t n) const {
    // n is the number of words allowed from the start of the line, so w[n] is the first one too
    // many.
    if (w.size() > n) fail("unexpected '" + w[n] + "'");
  }
  // "[timeout S]" at position i
  std::optional<float> timeout(std::size_t i) const {
    if (w.size() <= i) return std::nullopt;
    if (w[i] != "timeout") fail("expected 'timeout S', found '" + w[i] + "'");
    float s = seconds(i + 1);
    noMore(i + 2);
    return s;
  }

  // at is the index of the command word: 0 for a plain line, 1 after "try". In "try tap Door" the
  // inner call starts at 1 and rest(1) is 2, the index of Door.
  ScriptCommand parse(std::size_t at) {
    using K = ScriptCommand::Kind;
    ScriptCommand c;
    c.line = line;
    const std::string& cmd = w[at];
    auto rest = [&](std::size_t i) { return at + i; };
    if (cmd == "try") {
      if (w.size() <= at + 1) fail("try needs a command");
      if (w[at + 1] == "try") fail("try takes a command, not another try");
      c = parse(at + 1);
      c.tried = true;
      return c;
    }
    if (cmd == "scene") {
      c.kind = K::scene;
      c.number = static_cast<float>(whole(rest(1), "a scene index", kMaxSceneIndex));
      noMore(rest(2));
    } else if (cmd == "wait") {
      c.kind = K::wait;
      c.number = seconds(rest(1));
      noMore(rest(2));
    } else if (cmd == "waitfor") {
      const std::string& what =
          word(rest(1), "what to wait for (scene, load, log, tappable, draggable, call)");
      if (what == "scene" || what == "load") {
        c.kind = what == "scene" ? K::waitforScene : K::waitforLoad;
        c.number = static_cast<float>(whole(rest(2), "a scene index", kMaxSceneIndex));
      } else {
        if (what == "log") c.kind = K::waitforLog;
        else if (what == "tappable") c.kind = K::waitforTappable;
        else if (what == "draggable") c.kind = K::waitforDraggable;
        else if (what == "call") c.kind = K::waitforCall;
        else fail("cannot wait for '" + what + "' (scene, load, log, tappable, draggable, call)");
        c.name = word(rest(2), what == "log"    ? "the log text"
                               : what == "call" ? "a method name"
                                                : "an object name");
      }
      // timeout() refuses leftover words itself, so no noMore() follows. Without a timeout the
      // field stays empty and the player uses its default.
      c.seconds = timeout(rest(3));
    } else if (cmd == "tap" && w.size() == at + 4 && w[at + 1] == "at") {
      // Tested before the plain tap and only with exactly two words after "at", so "tap at" alone
      // still taps an object named at.
      c.kind = K::tapAt;
      c.number = num(rest(2), "X, a screen pixel");
      c.number2 = num(rest(3), "Y, a screen pixel");
    } else if (cmd == "monkey") {
      c.kind = K::monkey;
      c.number = static_cast<float>(whole(rest(1), "a number of events", kMaxMonkeyEvents));
      if (w.size() > rest(2)) c.seed = static_cast<std::uint32_t>(whole(rest(2), "a seed", 4294967295LL));
      noMore(rest(3));
    } else if (cmd == "tap" || cmd == "press" || cmd == "inspect" || cmd == "screenshot") {
      c.kind = cmd == "tap"       ? K::tap
               : cmd == "press"   ? K::press
               : cmd == "inspect" ? K::inspect
                                  : K::screenshot;
      c.name = word(rest(1), cmd == "screenshot" ? "a file path" : "an object name");
      noMore(rest(2));
    } else if (cmd == "release") {
      c.kind = K::release;
      noMore(rest(1));
    } else if (cmd == "hold") {
      c.kind = K::hold;
      c.name = word(rest(1), "an object name");
      c.seconds = seconds(rest(2));
      noMore(rest(3));
    } else if (cmd == "drag") {
      c.name = word(rest(1), "an object name");
      const std::string& how = word(rest(2), "'to TARGET' or 'by DX DY'");
      // Index of the first word after the fixed part, where an optional duration may stand. In
      // "drag A to B with C 0.5" it starts at 4, moves to 6 past "with C", and word 6 is read as
      // the seconds. The last branch throws, so it is set whenever it is used.
      std::size_t next;
      if (how == "to") {
        c.kind = K::dragTo;
        c.target = word(rest(3), "a target name");
        next = rest(4);
        if (w.size() > next && w[next] == "with") {
          c.part = word(next + 1, "the name of the part");
          next += 2;
        }
      } else if (how == "by") {
        c.kind = K::dragBy;
        c.number = num(rest(3), "DX, a distance");
        c.number2 = num(rest(4), "DY, a distance");
        next = rest(5);
      } else {
        fail("drag NAME to TARGET [with PART] [S], or drag NAME by DX DY [S]");
      }
      if (w.size() > next) {
        c.seconds = seconds(next);
        noMore(next + 1);
      }
    } else if (cmd == "callback") {
      c.kind = K::callback;
      c.name = word(rest(1), "an object name");
      c.target = word(rest(2), "a method name");
      noMore(rest(3));
    } else if (cmd == "key") {
      if (word(rest(1), "a key (back)") != "back") fail("the only key is 'back'");
      c.kind = K::keyBack;
      if (w.size() > rest(2)) c.seconds = seconds(rest(2));
      noMore(rest(3));
    } else {
      fail("unknown command '" + cmd + "'");
    }
    return c;
  }
};

}  // namespace

std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& fileName) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    bool open = false;
    LineParser p{fileName, number, scriptWords(raw, open)};
    if (open) p.fail("a double quote is not closed");
    // Blank and comment lines give no command but have been counted, so reported line numbers
    // match the file.
    if (p.w.empty()) continue;
    ScriptCommand c = p.parse(0);
    // Checked only once another command turns up, so blank lines and comments may follow a waitfor
    // load. The error names the waitfor's line, not the later one.
    if (!out.empty() && out.back().kind == ScriptCommand::Kind::waitforLoad)
      throw ScriptError(
          fileName + ":" + std::to_string(out.back().line) +
          ": waitfor load ends a script: the run stops before the load, so nothing can follow it");
    // The line as written, comment and outer blanks removed, for the trace.
    std::string shown = raw.substr(
        0, raw.find('#') == std::string::npos || raw.find('"') < raw.find('#') ? raw.size() : raw.find('#'));
    auto first = shown.find_first_not_of(" \t\r");
    auto last = shown.find_last_not_of(" \t\r");
    c.text = first == std::string::npos ? "" : shown.substr(first, last - first + 1);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<ScriptCommand> loadScript(const std::filesystem::path& file) {
  // Binary mode leaves line endings as they are on every platform; scriptWords() treats the '\r'
  // of a Windows line end as a blank. An empty file gives an empty list, not an error.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(file.string() + ": cannot read the script");
  std::stringstream text;
  text << in.rdbuf();
  return parseScript(text.str(), file.string());
}

}  // namespace derrick
