#pragma once
// Preferences: integers under text keys that outlive the application, kept in one small JSON
// file. Every write replaces the whole file atomically, so a crash or a power cut leaves the old
// file or the new one, never a broken one. A file that is broken anyway is kept aside; every
// integer it still holds is kept, clamped to 0 … INT_MAX − 1, and a file with none of them
// leaves the game with defaults. Nothing here throws: trouble with the file is a `warn` event.
// Only a regular file of at most 64 KiB is read (a FIFO or a device is never waited on, nor
// replaced); a link is written through; a write keeps the file's permissions; temporary files
// left by a write that was killed are removed when the file is next taken into use.

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/world.h"

namespace derrick {

class Preferences : public System {
 public:
  explicit Preferences(World& world) : world_(world) {}

  // Stored values are counts and flags, read back within 0 … kHighest: a count read back can
  // always be raised by one, and one raised no further than kHighest reads back as it was written.
  static constexpr int kLowest = 0;
  static constexpr int kHighest = INT_MAX - 1;

  // Reads the file now; writes go to it from now on. A missing file is an empty store. Until a
  // file is given the values live in memory only (the app always gives one).
  void useFile(std::filesystem::path file);
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

  // 0 for a key never written.
  [[nodiscard]] int getInt(std::string_view key) const;
  // Stores the value, writes the file and the `prefs` trace event. The value holds for this run
  // even when the file cannot be written (that is a `warn` event).
  void setInt(std::string_view key, int value);

  // Every stored value by key, for `inspect Preferences` and the tests.
  [[nodiscard]] const std::map<std::string, int, std::less<>>& values() const { return values_; }

  // Called after each change on disk (a write, or a broken file kept aside), for storage that
  // must be told to keep it (the browser's IndexedDB).
  void setOnWritten(std::function<void()> written) { onWritten_ = std::move(written); }

  // prefs.json in the user's data folder (SDL_GetPrefPath, which creates the folder);
  // empty when the platform has none.
  [[nodiscard]] static std::filesystem::path defaultFile();

 private:
  void load();
  void save();
  void moveAside(const std::string& why);
  void warn(const std::string& text);

  World& world_;
  std::filesystem::path file_;
  std::filesystem::path target_;  // file_ with its links followed: where reads and writes go
  bool writable_ = true;          // false when file_ is something not to replace (a FIFO)
  std::map<std::string, int, std::less<>> values_;
  std::function<void()> onWritten_;
};

}  // namespace derrick
