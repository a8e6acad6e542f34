/*
 * Turns each trace event into one line of text and flushes it to disk at once. write() builds the
 * line in a reused buffer, passing the event name through validUtf8 and the fields through
 * rounded, because the JSON library's dump() throws on malformed UTF-8. The first write, flush or
 * close failure stays in error_ and later ones do not replace it. close() reports that failure;
 * the destructor closes a file still open but tells nobody, so a caller that must notice a bad
 * trace calls close() first.
 */
#include "platform/app/trace_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace derrick {

TraceFile::TraceFile(const std::filesystem::path& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
  if (!file_)
    throw std::runtime_error("cannot write the trace file " + path.string() + " (" + std::strerror(errno) +
                             ")");
}

std::string TraceFile::close() {
  // fclose ends the stream even when it fails, so file_ is cleared either way; a second close()
  // just returns the same message.
  if (file_ && std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
  return error_.empty() ? "" : "cannot write the trace file " + path_.string() + " (" + error_ + ")";
}

TraceFile::~TraceFile() {
  if (file_) std::fclose(file_);
}

void TraceFile::write(std::uint64_t frame, double time, std::string_view ev, const nlohmann::json& fields) {
  char head[96];
  std::snprintf(head, sizeof head,
                "{\"frame\":%llu,\"t\":%.4f,\"ev\":", static_cast<unsigned long long>(frame), time);
  line_ = head;
  line_ += nlohmann::json(validUtf8(ev)).dump();
  if (fields.is_object() && !fields.empty()) {
    std::string rest = rounded(fields).dump();
    line_ += ",";
    // {"x":1} is appended as "x":1}, so its closing brace also ends the whole line.
    line_.append(rest, 1, std::string::npos);  // the fields without their opening brace
  } else {
    line_ += "}";
  }
  line_ += "\n";
  if (!file_) return;
  // A trace cut short by a full disk must fail the run, so every write is checked.
  if ((std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() || std::fflush(file_) != 0) &&
      error_.empty())
    error_ = std::strerror(errno);
}

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    // The length of a well-formed sequence starting here (RFC 3629), or 0.
    std::size_t len = 0;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    bool ok = len > 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
    // Second-byte limits reject what the length test lets through: E0 80 80 is an overlong form,
    // ED A0 80 a surrogate.
    if (ok && len == 3) ok = !(c == 0xE0 && s[i + 1] < 0xA0) && !(c == 0xED && s[i + 1] > 0x9F);
    if (ok && len == 4) ok = !(c == 0xF0 && s[i + 1] < 0x90) && !(c == 0xF4 && s[i + 1] > 0x8F);
    if (ok) {
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    static const char* const kHex = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    // One byte is consumed, so the scan resumes right after it: in E9 74, E9 lacks its
    // continuation bytes and is escaped, then 74 is kept as t.
    i += 1;
  }
  return out;
}

nlohmann::json rounded(const nlohmann::json& value) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    std::string valid = validUtf8(text);
    return valid == text ? value : nlohmann::json(std::move(valid));
  }
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, item] : value.items()) out[validUtf8(key)] = rounded(item);
    return out;
  }
  if (value.is_number_float()) {
    // 0.123456 becomes 12345.6, then 12346, then 0.12346.
    double r = std::round(value.get<double>() * 1e5) / 1e5;
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
  }
  if (value.is_array()) {
    nlohmann::json out = value;
    for (auto& item : out) item = rounded(item);
    return out;
  }
  return value;
}

nlohmann::json toJson(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace derrick
