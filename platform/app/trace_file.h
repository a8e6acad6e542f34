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

 private:
  std::FILE* file_ = nullptr;
  std::string line_;
};

// Rounds every float of a value to 5 decimals (positions, alphas), so traces stay readable.
nlohmann::json rounded(const nlohmann::json& value);
nlohmann::json toJson(Vec3 v);

}  // namespace derrick
