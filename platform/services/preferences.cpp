#include "platform/services/preferences.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <nlohmann/json.hpp>

#include "platform/core/object_reports.h"

namespace derrick {

namespace {

// `inspect Preferences` in a script shows what is stored now, key by key.
const InspectorRegistration inspectPreferences{
    "Preferences", [](World& world) {
      nlohmann::json values = nlohmann::json::object();
      for (const auto& [key, value] : world.system<Preferences>().values()) values[key] = value;
      return nlohmann::json{{"name", "Preferences"}, {"values", values}};
    }};

// A store of a few counters is a few hundred bytes; anything past this is not ours.
constexpr off_t kMaxFileBytes = 64 * 1024;

std::string errorText(int error) { return std::strerror(error); }

// Temporary files of a write that was cut short (the game killed mid-write): "<file>.tmp-XXXXXX".
void removeLeftovers(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        it->is_regular_file(ec) && !it->is_symlink(ec))
      ::unlink(it->path().c_str());
  }
}

// The whole file, or nothing with errno set: EINVAL for something that is not a regular file (a
// FIFO, a device: opened without blocking, never read), EFBIG past the cap.
bool readAll(const std::filesystem::path& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) error = errno;
  else if (!S_ISREG(info.st_mode)) error = EINVAL;
  else if (info.st_size > kMaxFileBytes) error = EFBIG;
  if (error != 0) {
    ::close(fd);
    errno = error;
    return false;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > static_cast<std::size_t>(kMaxFileBytes)) {  // grew while read
      ::close(fd);
      errno = EFBIG;
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// What a file holds, entry by entry: the integers it keeps (within kLowest … kHighest) and, for
// every entry not kept as it stands, why.
struct Reading {
  std::map<std::string, int, std::less<>> values;
  std::vector<std::string> faults;
};

constexpr std::int64_t kLowest = Preferences::kLowest;
constexpr std::int64_t kHighest = Preferences::kHighest;

Reading readEntries(const nlohmann::json& doc) {
  Reading r;
  for (const auto& [key, value] : doc.items()) {
    const bool fits = (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT_MAX)) ||
                      (value.is_number_integer() && !value.is_number_unsigned() &&
                       value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX);
    if (!fits) {
      r.faults.push_back("'" + key + "', which is not an integer");
      continue;
    }
    const std::int64_t stored = value.get<std::int64_t>();
    const std::int64_t kept = std::clamp(stored, kLowest, kHighest);
    if (kept != stored)
      r.faults.push_back("'" + key + "' = " + std::to_string(stored) + ", read as " + std::to_string(kept));
    r.values[key] = static_cast<int>(kept);
  }
  return r;
}

std::string joined(const std::vector<std::string>& faults) {
  std::string text;
  for (std::size_t i = 0; i < faults.size(); ++i)
    text += (i == 0 ? "" : i + 1 == faults.size() ? " and " : ", ") + faults[i];
  return text;
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Where a broken file is kept: beside it, stamped with the time (UTC), never over another.
std::filesystem::path asidePath(const std::filesystem::path& file) {
  std::string base = file.string() + ".broken-" + stamp();
  std::filesystem::path aside = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

// A new file (never one that is there already) holding the text, synced to the disk; false with
// errno set.
bool writeCopy(const std::filesystem::path& to, const std::string& text) {
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && written) written = false, error = errno;
  if (!written) {
    ::unlink(to.c_str());
    errno = error;
  }
  return written;
}

}  // namespace

std::filesystem::path Preferences::defaultFile() {
  char* folder = SDL_GetPrefPath("seed", "derrick");
  if (!folder) return {};
  std::filesystem::path file = std::filesystem::path(folder) / "prefs.json";
  SDL_free(folder);
  return file;
}

void Preferences::useFile(std::filesystem::path file) {
  file_ = std::move(file);
  values_.clear();
  writable_ = true;
  // Written through a link, never over it: the link stays and its target gets the new text.
  std::error_code ec;
  target_ =
      file_.empty() ? file_ : std::filesystem::weakly_canonical(std::filesystem::absolute(file_, ec), ec);
  if (ec || target_.empty()) target_ = file_;
  if (!file_.empty()) removeLeftovers(target_);
  load();
}

int Preferences::getInt(std::string_view key) const {
  auto found = values_.find(key);
  return found == values_.end() ? 0 : found->second;
}

void Preferences::setInt(std::string_view key, int value) {
  auto found = values_.find(key);
  if (found == values_.end()) values_.emplace(std::string(key), value);
  else found->second = value;
  world_.trace("prefs", {{"key", key}, {"value", value}});
  if (!file_.empty() && writable_) save();
}

void Preferences::load() {
  std::string text;
  if (!readAll(target_, text)) {
    if (errno == EINVAL) {
      // Not a store at all (a FIFO, a device): it is left alone, never replaced.
      writable_ = false;
      return warn(
          "prefs: " + file_.string() +
          " is not a regular file; starting from defaults, and this run keeps its values in memory only");
    }
    if (errno == EFBIG) return moveAside("is larger than 64 KiB");
    if (errno != ENOENT)
      warn("prefs: cannot read " + file_.string() + " (" + errorText(errno) + "); starting from defaults");
    return;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return moveAside("does not parse as JSON");
  if (!doc.is_object()) return moveAside("is not a JSON object");
  Reading reading = readEntries(doc);
  if (reading.faults.empty()) {
    values_ = std::move(reading.values);
    return;
  }
  const std::string why = "holds " + joined(reading.faults);
  // Nothing worth keeping: the file itself goes aside.
  if (reading.values.empty()) return moveAside(why);
  // One bad entry must not cost the others (a parent's "rated" answer among them): the file is
  // copied aside as it was, and the values kept are written back in place of it.
  values_ = std::move(reading.values);
  std::filesystem::path aside = asidePath(target_);
  if (!writeCopy(aside, text)) {
    warn("prefs: " + file_.string() + " " + why + " and no copy of it can be kept (" + errorText(errno) +
         "); the values kept hold for this run, the file stays as it is");
    return;
  }
  warn("prefs: " + file_.string() + " " + why + "; a copy is kept as " + aside.filename().string() +
       " and what could be read is written back");
  save();
}

// A broken file is evidence of a fault somewhere: it moves out of the way, never away.
void Preferences::moveAside(const std::string& why) {
  std::filesystem::path aside = asidePath(target_);
  if (::rename(target_.c_str(), aside.c_str()) != 0) {
    warn("prefs: " + file_.string() + " " + why + " and cannot be moved aside (" + errorText(errno) +
         "); starting from defaults");
    return;
  }
  warn("prefs: " + file_.string() + " " + why + "; kept as " + aside.filename().string() +
       ", starting from defaults");
  if (onWritten_) onWritten_();
}

// Whole file to a fresh temporary beside it, fsync, rename over the old one, fsync the folder:
// a reader sees the old file or the new one.
void Preferences::save() {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / (target_.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');

  int fd = ::mkstemp(temp.data());
  if (fd < 0) return warn("prefs: cannot write in " + folder.string() + " (" + errorText(errno) + ")");
  // The new file keeps the old one's permissions (a parent may have opened them up or shut them).
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written || ::rename(temp.data(), target_.c_str()) != 0) {
    if (written) error = errno;
    ::unlink(temp.data());
    return warn("prefs: cannot write " + file_.string() + " (" + errorText(error) + ")");
  }
  // Makes the rename itself durable; some file systems cannot sync a folder, and the file is in
  // place either way.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (onWritten_) onWritten_();
}

void Preferences::warn(const std::string& text) {
  std::fprintf(stderr, "WARN: %s\n", text.c_str());
  world_.trace("warn", {{"text", text}});
}

}  // namespace derrick
