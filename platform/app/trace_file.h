#pragma once
// The trace as JSON lines: {"frame":F,"t":T,"ev":"E", ...fields}, one event per line, in the
// order they happened. Numbers are rounded so the same run gives the same bytes everywhere.

#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"

namespace derrick {

class TraceFile : public TraceSink {
 public:
  // Throws std::runtime_error when the file cannot be written.
  explicit TraceFile(const std::filesystem::path& path);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  void write(std::uint64_t frame, double time, std::string_view ev, const nlohmann::json& fields) override;
  // Closes the file; what went wrong with any write so far (a full disk), or "".
  [[nodiscard]] std::string close();

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  std::string error_;
  std::string line_;
};

// The text with every byte that is not part of well-formed UTF-8 written as the four characters
// \xNN, so a Latin-1 word in a script or a path shows in the trace instead of stopping the run.
[[nodiscard]] std::string validUtf8(std::string_view text);
// Rounds every float of a value to 5 decimals (positions, alphas), so traces stay readable, and
// makes every text valid UTF-8 (validUtf8).
nlohmann::json rounded(const nlohmann::json& value);
nlohmann::json toJson(Vec3 v);

}  // namespace derrick
