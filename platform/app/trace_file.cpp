#include "platform/app/trace_file.h"

#include <cmath>
#include <stdexcept>

namespace derrick {

TraceFile::TraceFile(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (!file_) throw std::runtime_error("cannot write the trace file " + path.string());
}

TraceFile::~TraceFile() {
  if (file_) std::fclose(file_);
}

void TraceFile::write(std::uint64_t frame, double time, std::string_view ev, const nlohmann::json& fields) {
  char head[96];
  std::snprintf(head, sizeof head, "{\"frame\":%llu,\"t\":%.4f,\"ev\":", static_cast<unsigned long long>(frame), time);
  line_ = head;
  line_ += nlohmann::json(ev).dump();
  if (fields.is_object() && !fields.empty()) {
    std::string rest = rounded(fields).dump();
    line_ += ",";
    line_.append(rest, 1, std::string::npos);  // the fields without their opening brace
  } else {
    line_ += "}";
  }
  line_ += "\n";
  std::fwrite(line_.data(), 1, line_.size(), file_);
  std::fflush(file_);
}

nlohmann::json rounded(const nlohmann::json& value) {
  if (value.is_number_float()) {
    double r = std::round(value.get<double>() * 1e5) / 1e5;
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
  }
  if (value.is_object() || value.is_array()) {
    nlohmann::json out = value;
    for (auto& item : out) item = rounded(item);
    return out;
  }
  return value;
}

nlohmann::json toJson(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace derrick
