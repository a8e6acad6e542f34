/*
 * Parses JSON text while following the parser's events, so that a fault can be reported with its
 * place in the document. readJsonText() owns a Walk outside its try block; the parser's callback
 * moves it along, and after an exception its frames still show where parsing stopped. The two
 * number readers then check a parsed value's range before narrowing it, and leave the output
 * untouched when they return an error.
 */
#include "platform/core/json_text.h"

#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace derrick {

using nlohmann::json;

namespace {

struct TooDeep {};

// Where the parser is, kept from its events: one frame per open object or list.
struct Walk {
  struct Frame {
    bool list = false;
    std::size_t index = 0;  // a list's next element
    std::string key;        // an object's current key
    std::set<std::string> keys;
  };
  std::vector<Frame> frames;
  std::vector<std::string> duplicates;
  int maxDepth = kMaxJsonDepth;

  // In {"a": [1, {"b": 2}]} the frames at the 2 are key a, index 1 and key b, giving /a/1/b.
  [[nodiscard]] std::string path() const {
    std::string p;
    for (const Frame& f : frames) p += "/" + (f.list ? std::to_string(f.index) : f.key);
    return p.empty() ? "/" : p;
  }
  void valueDone() {
    if (!frames.empty() && frames.back().list) frames.back().index += 1;
  }
  bool event(int depth, json::parse_event_t e, json& parsed) {
    switch (e) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        // The outermost container has depth 0, so a limit of 1 accepts [1] and stops [[1]] at /0.
        // Throwing ends the parse; returning false would only drop the value and read on.
        if (depth >= maxDepth) throw TooDeep{};
        frames.push_back({e == json::parse_event_t::array_start, 0, "", {}});
        break;
      case json::parse_event_t::key: {
        Frame& f = frames.back();
        f.key = parsed.get<std::string>();
        // The key is stored first so that the path ends in it; a third copy adds the same path
        // again.
        if (!f.keys.insert(f.key).second) duplicates.push_back(path());
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames.pop_back();
        // The closed container was itself an element if its parent is a list, so the parent's
        // index moves on only after the pop.
        valueDone();
        break;
      case json::parse_event_t::value:
        valueDone();
        break;
    }
    return true;
  }
};

}  // namespace

JsonText readJsonText(const std::string& text, int maxDepth) {
  JsonText out;
  Walk walk;
  walk.maxDepth = maxDepth;
  try {
    out.value = json::parse(text, [&walk](int depth, json::parse_event_t e, json& parsed) {
      return walk.event(depth, e, parsed);
    });
    out.duplicates = std::move(walk.duplicates);
  } catch (const TooDeep&) {
    out.error = walk.path() + ": nested deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const json::parse_error& e) {
    // The library's message carries the line and column.
    out.error = "not valid JSON: " + std::string(e.what());
  } catch (const json::out_of_range& e) {
    out.error = walk.path() + ": a number too large to hold (" + e.what() + ")";
  } catch (const json::exception& e) {
    out.error = walk.path() + ": " + e.what();
  }
  // Discarded differs from null, which is what the valid text "null" gives.
  if (!out.error.empty()) out.value = json(json::value_t::discarded);
  return out;
}

std::string finiteFloat(const json& j, float& out) {
  if (!j.is_number()) return "expected a number";
  const double d = j.get<double>();
  // Checked as a double, because converting 1e39 to float would be undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    return "the number " + j.dump() + " is too large (a finite number is needed)";
  out = static_cast<float>(d);
  return "";
}

std::string wholeInt(const json& j, int& out) {
  if (!j.is_number_integer()) return "expected a whole number";
  // Unsigned values are compared as such: read as signed, 18446744073709551615 would turn into -1
  // and seem to fit.
  const bool fits = j.is_number_unsigned()
                        ? j.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                        : j.get<std::int64_t>() >= INT_MIN && j.get<std::int64_t>() <= INT_MAX;
  if (!fits) return "the whole number " + j.dump() + " is too large";
  out = static_cast<int>(j.get<std::int64_t>());
  return "";
}

}  // namespace derrick
