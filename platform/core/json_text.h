#pragma once
// JSON text as the game's data files need it read: every fault is an answer with the JSON path
// where it was met (a number too large for a double, nesting too deep, broken syntax), never an
// exception or a crash, and a key given twice in one object is noted rather than silently
// losing the first.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace derrick {

inline constexpr int kMaxJsonDepth = 256;

struct JsonText {
  nlohmann::json value;                 // discarded when error is set
  std::string error;                    // "PATH: what is wrong", or "" when the text was read
  std::vector<std::string> duplicates;  // the path of each key given twice (the last one counts)
};

[[nodiscard]] JsonText readJsonText(const std::string& text, int maxDepth = kMaxJsonDepth);

// The number as a float, when it is a finite one that a float holds; else what is wrong.
[[nodiscard]] std::string finiteFloat(const nlohmann::json& j, float& out);
// The number as an int, when it is a whole one that an int holds; else what is wrong.
[[nodiscard]] std::string wholeInt(const nlohmann::json& j, int& out);

}  // namespace derrick
