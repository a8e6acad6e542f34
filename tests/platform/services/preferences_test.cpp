/*
 * Checks that the integer preferences survive restarts, damaged files, failed writes and a process
 * killed in the middle of writing. Most tests make a temporary folder, point a World's store at a
 * file in it with useFile, and then compare three things: the values read, the files now in the
 * folder, and the events in the trace. useFile is where reading, mending and clearing up happen;
 * setInt changes the value in memory, traces it and writes the file. Several tests open a second
 * World on the same file to stand for the next launch.
 */
#include "platform/services/preferences.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace derrick;
namespace fs = std::filesystem;

namespace {

// A fresh folder for each test, removed with all its contents when the test ends, also when an
// ASSERT returns early.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "derrick-prefs-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer, and pattern then
    // holds the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path = pattern;
  }
  ~TempDir() {
    // With an error code remove_all reports a failure instead of throwing it, which must not
    // happen in a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // Sorted because the order of a directory listing is unspecified, while tests compare whole
  // lists and index into them. Folders below this one appear by name but are not entered.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(path)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Keeps events as JSON with the event's name added under "ev", so tests can pick them by name and
// look at single fields.
struct Recorder : TraceSink {
  std::vector<nlohmann::json> events;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    nlohmann::json e = fields;
    e["ev"] = ev;
    events.push_back(e);
  }
  std::vector<nlohmann::json> of(std::string_view ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["ev"] == ev) out.push_back(e);
    return out;
  }
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so the file is flushed and closed by the time this returns.
void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

}  // namespace

TEST(Preferences, ReadZeroUntilWrittenThenTheValueWrittenWithATraceEvent) {
  TempDir dir;
  World w;
  Recorder r;
  w.setTraceSink(&r);
  auto& prefs = w.system<Preferences>();
  prefs.useFile(dir.path / "prefs.json");
  EXPECT_EQ(prefs.getInt("rated"), 0);
  EXPECT_TRUE(dir.names().empty()) << "reading creates no file";

  prefs.setInt("rateUsCheck", 3);
  // A second write to a key replaces the first in the file but still has an event of its own,
  // which is why three are expected below.
  prefs.setInt("rateUsCheck", -7);
  prefs.setInt("../escape", 1);  // a key is only ever text inside the file
  EXPECT_EQ(prefs.getInt("rateUsCheck"), -7);
  EXPECT_EQ(prefs.getInt("../escape"), 1);
  EXPECT_EQ(prefs.getInt("rated"), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"prefs.json"}) << "no temporary file is left behind";
  EXPECT_EQ(nlohmann::json::parse(contents(dir.path / "prefs.json")),
            (nlohmann::json{{"rateUsCheck", -7}, {"../escape", 1}}));

  auto written = r.of("prefs");
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], (nlohmann::json{{"ev", "prefs"}, {"key", "rateUsCheck"}, {"value", 3}}));
  EXPECT_EQ(written[1]["value"], -7);
  EXPECT_TRUE(r.of("warn").empty());
  w.setTraceSink(nullptr);
}

TEST(Preferences, ValuesSurviveANewStoreOnTheSameFile) {
  TempDir dir;
  {
    World w;
    auto& prefs = w.system<Preferences>();
    prefs.useFile(dir.path / "prefs.json");
    prefs.setInt("rateUsCheck", 2);
    prefs.setInt("rated", 1);
    prefs.setInt("rateUsCheck", 5);
  }
  // The first World is gone by now, so these values can come from the file alone.
  World w;
  auto& prefs = w.system<Preferences>();
  prefs.useFile(dir.path / "prefs.json");
  EXPECT_EQ(prefs.getInt("rateUsCheck"), 5);
  EXPECT_EQ(prefs.getInt("rated"), 1);
}

TEST(Preferences, WithoutAFileTheyLastForTheRunAndTouchNoDisk) {
  World w;
  auto& prefs = w.system<Preferences>();
  prefs.setInt("rated", 1);
  EXPECT_EQ(prefs.getInt("rated"), 1);
  EXPECT_TRUE(prefs.file().empty());
}

TEST(Preferences, ABrokenFileIsKeptAsideAndTheGameStartsFromDefaultsWithAWarning) {
  // None of these leaves an entry worth keeping, so the whole file is set aside. 4294967296 is 2
  // to the power 32: cut down to 32 bits it would pass as 0, so the range has to be checked before
  // the conversion.
  const char* broken[] = {
      "",                         // cut off before anything was written
      "{\"rateUsCheck\": 3",      // cut off half way
      "[1, 2]",                   // not an object
      "{\"rated\": 1.5}",         // not an integer
      "{\"rated\": \"1\"}",       // text
      "{\"rated\": 4294967296}",  // beyond an int
      "{\"rated\": true}",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    TempDir dir;
    fs::path file = dir.path / "prefs.json";
    put(file, text);
    World w;
    w.setStrict(true);  // a broken file must not fail a test run
    Recorder r;
    w.setTraceSink(&r);
    auto& prefs = w.system<Preferences>();
    prefs.useFile(file);
    EXPECT_EQ(prefs.getInt("rated"), 0);
    EXPECT_EQ(prefs.getInt("rateUsCheck"), 0);
    // One warning covers the whole file, however it was broken.
    ASSERT_EQ(r.of("warn").size(), 1u);
    EXPECT_NE(r.of("warn")[0]["text"].get<std::string>().find("starting from defaults"), std::string::npos);

    auto names = dir.names();
    // The broken file was renamed, not copied, and no new prefs.json is made until something is
    // set.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("prefs.json.broken-", 0), 0u) << names[0];
    EXPECT_EQ(contents(dir.path / names[0]), text) << "kept as it was";

    prefs.setInt("rated", 1);
    EXPECT_EQ(dir.names().size(), 2u) << "a new file beside the one kept aside";
    EXPECT_EQ(contents(dir.path / names[0]), text);
    w.setTraceSink(nullptr);
  }
}

// One entry the store cannot use must not cost the others: a parent's "rated" answer survives a
// stray key, and the file as it was is kept for whoever looks into the fault.
TEST(Preferences, ABadEntryCostsOnlyItselfTheFileIsCopiedAsideAndWrittenBackClean) {
  struct Case {
    const char* text;
    nlohmann::json kept;
    const char* named;  // the entry the warning names
  };
  // Two kinds of fault: a value of the wrong type or beyond an int loses its entry, while an int
  // outside the allowed range is kept and moved to the nearest end, as -4 becomes 0.
  const Case cases[] = {
      {R"({"rated": 1, "rateUsCheck": 3, "theme": "dark"})", {{"rated", 1}, {"rateUsCheck", 3}}, "'theme'"},
      {R"({"rateUsCheck": 1.5, "rated": 1})", {{"rated", 1}}, "'rateUsCheck'"},
      {R"({"rated": 1, "later": {"volume": 3}})", {{"rated", 1}}, "'later'"},
      {R"({"rated": 1, "big": 4294967296})", {{"rated", 1}}, "'big'"},
      // Counts are read within 0 … INT_MAX - 1, so one more never overflows.
      {R"({"rated": 1, "rateUsCheck": 2147483647})",
       {{"rated", 1}, {"rateUsCheck", 2147483646}},
       "'rateUsCheck' = 2147483647, read as 2147483646"},
      {R"({"rateUsCheck": -4})", {{"rateUsCheck", 0}}, "'rateUsCheck' = -4, read as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    fs::path file = dir.path / "prefs.json";
    put(file, c.text);
    World w;
    w.setStrict(true);
    Recorder r;
    w.setTraceSink(&r);
    auto& prefs = w.system<Preferences>();
    prefs.useFile(file);
    for (const auto& [key, value] : c.kept.items()) EXPECT_EQ(prefs.getInt(key), value.get<int>()) << key;
    // Text in the first row and absent from the others, so it reads 0 in each.
    EXPECT_EQ(prefs.getInt("theme"), 0);
    ASSERT_EQ(r.of("warn").size(), 1u);
    const std::string warning = r.of("warn")[0]["text"].get<std::string>();
    EXPECT_NE(warning.find(c.named), std::string::npos) << warning;
    EXPECT_TRUE(r.of("prefs").empty()) << "writing back what was read is no new value";

    auto names = dir.names();
    // Unlike a file with nothing usable in it, this one stays in place, and its old text is kept
    // in a copy beside it.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "prefs.json");
    EXPECT_EQ(names[1].rfind("prefs.json.broken-", 0), 0u) << names[1];
    // The warning gives the name of the copy, so that it can be found.
    EXPECT_NE(warning.find(names[1]), std::string::npos) << warning;
    EXPECT_EQ(contents(dir.path / names[1]), c.text) << "the copy is the file as it was";
    EXPECT_EQ(nlohmann::json::parse(contents(file)), c.kept) << "written back clean";
    w.setTraceSink(nullptr);

    World again;  // the next launch finds nothing to mend
    again.setStrict(true);
    Recorder quiet;
    again.setTraceSink(&quiet);
    again.system<Preferences>().useFile(file);
    EXPECT_TRUE(quiet.of("warn").empty());
    // The last row has no "rated", hence the default of 0.
    EXPECT_EQ(again.system<Preferences>().getInt("rated"), c.kept.value("rated", 0));
    // Still the file and one copy: a second mending would have added another.
    EXPECT_EQ(dir.names().size(), 2u);
    again.setTraceSink(nullptr);
  }
}

TEST(Preferences, ValuesWithinTheRangeAreReadAsTheyStand) {
  TempDir dir;
  // Both ends of the range: 2147483646 is INT_MAX - 1, and one more would be lowered and warned
  // of.
  put(dir.path / "prefs.json", R"({"rated": 0, "rateUsCheck": 2147483646})");
  World w;
  Recorder r;
  w.setTraceSink(&r);
  auto& prefs = w.system<Preferences>();
  prefs.useFile(dir.path / "prefs.json");
  EXPECT_EQ(prefs.getInt("rateUsCheck"), 2147483646);
  EXPECT_TRUE(r.of("warn").empty());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"prefs.json"});
  w.setTraceSink(nullptr);
}

// The browser keeps the folder in IndexedDB only when told: every change on disk tells, and only
// a change that happened.
TEST(Preferences, EachChangeOnDiskIsToldAfterItIsDone) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  put(file, "{\"rated\": 1.5}");
  World w;
  auto& prefs = w.system<Preferences>();
  std::vector<std::vector<std::string>> seen;  // the folder's files at each call
  // The folder is listed inside the callback, so each entry shows what was on disk at the moment
  // of telling, and a call made too early would be caught.
  prefs.setOnWritten([&] { seen.push_back(dir.names()); });
  prefs.useFile(file);
  ASSERT_EQ(seen.size(), 1u) << "the broken file moved aside";
  ASSERT_EQ(seen[0].size(), 1u);
  EXPECT_EQ(seen[0][0].rfind("prefs.json.broken-", 0), 0u) << seen[0][0];
  prefs.setInt("rated", 1);
  ASSERT_EQ(seen.size(), 2u) << "the write, once it is in place";
  // The new prefs.json and the broken one kept aside; a temporary file still there would make
  // three.
  EXPECT_EQ(seen[1].size(), 2u);
  EXPECT_NE(contents(file).find("\"rated\": 1"), std::string::npos);

  // Changing to another file keeps the callback, so the failing write below would be counted if it
  // told.
  prefs.useFile(dir.path / "no such folder" / "prefs.json");
  prefs.setInt("rated", 2);
  EXPECT_EQ(seen.size(), 2u) << "a write that failed changed nothing";
}

TEST(Preferences, AFileThatCannotBeWrittenKeepsTheValueForTheRunWithAWarning) {
  TempDir dir;
  World w;
  w.setStrict(true);
  Recorder r;
  w.setTraceSink(&r);
  auto& prefs = w.system<Preferences>();
  prefs.useFile(dir.path / "no such folder" / "prefs.json");
  prefs.setInt("rated", 1);
  EXPECT_EQ(prefs.getInt("rated"), 1);
  EXPECT_EQ(r.of("prefs").size(), 1u) << "the trace does not depend on the disk";
  // One warning for the opening and the write together: a file that does not exist yet is no
  // fault, but a failed write is.
  EXPECT_EQ(r.of("warn").size(), 1u);
  // The missing folder is not created on the way.
  EXPECT_TRUE(dir.names().empty());
  w.setTraceSink(nullptr);
}

// A child writes increasing values in a tight loop and is killed at random moments; after each
// kill the file must parse and hold the value before the round or one the child wrote.
TEST(Preferences, AWriteKilledAtAnyMomentLeavesTheOldValueOrANewOne) {
  TempDir dir;
  fs::path file = dir.path / "prefs.json";
  {
    World w;
    w.system<Preferences>().useFile(file);
    w.system<Preferences>().setInt("rated", 1);  // must survive every round untouched
  }
  // A shared anonymous mapping stays common to parent and child after fork, where ordinary memory
  // would be copied and the child's progress lost to the parent.
  void* shared =
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* attempted = new (shared) std::atomic<int>(0);

  // A fixed seed repeats the same delays in each run, though where the kill lands still depends on
  // the scheduler.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  const int rounds = 200;
  int before = 0;
  for (int round = 0; round < rounds; ++round) {
    // Reset before the fork, or the last round's count could end the wait below before the new
    // child has written anything.
    attempted->store(before);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      World w;
      auto& prefs = w.system<Preferences>();
      prefs.useFile(file);
      for (int v = before + 1; v < before + 1000000; ++v) {
        // Stored before the write, so the count is never behind the file: a child killed between
        // the two lines leaves it one ahead.
        attempted->store(v);
        prefs.setInt("rateUsCheck", v);
      }
      ::_exit(0);
    }
    // Once value before+2 is being tried, before+1 is in place: each round moves on.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (attempted->load() < before + 2 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that got through its loop would exit normally, and the round would have tested no
    // interrupted write.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die mid-loop";

    World w;
    w.setStrict(true);
    Recorder r;
    w.setTraceSink(&r);
    auto& prefs = w.system<Preferences>();
    prefs.useFile(file);
    EXPECT_TRUE(r.of("warn").empty()) << "round " << round << ": " << contents(file);
    int now = prefs.getInt("rateUsCheck");
    // With before at 10, the parent waits until 12 is being tried, so 11 is already on disk and at
    // least 11 must be read. The upper bound is the last value tried, since the kill may come
    // before or after that write took effect.
    EXPECT_GT(now, before) << "round " << round;
    EXPECT_LE(now, attempted->load()) << "round " << round;
    EXPECT_EQ(prefs.getInt("rated"), 1) << "round " << round;
    // The child may have died with a temporary file on disk; opening the store just above must
    // have cleared it away.
    for (const auto& name : dir.names())
      EXPECT_EQ(name.find(".tmp-"), std::string::npos)
          << "round " << round << ": a killed write's leftover stays";
    w.setTraceSink(nullptr);
    // The next round starts from what was really on disk, so the values keep rising over all
    // rounds.
    before = now;
  }
  // Broken copies would stay in the folder, so one look at the end covers every round.
  for (const auto& name : dir.names()) EXPECT_EQ(name.find(".broken-"), std::string::npos) << name;
  ::munmap(shared, sizeof(std::atomic<int>));
}

// Something that is not a regular file never holds up the start (a FIFO would block a plain
// open, /dev/zero would be read forever) and is never replaced by a write.
TEST(Preferences, AFifoOrADeviceIsNotWaitedOnNorReplaced) {
  TempDir dir;
  const fs::path fifo = dir.path / "prefs.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The second path is the system's own device, so a store that replaced its file by renaming
  // would be tampering outside the test's folder.
  for (const fs::path& file : {fifo, fs::path("/dev/zero")}) {
    World w;
    Recorder r;
    w.setTraceSink(&r);
    auto& prefs = w.system<Preferences>();
    prefs.useFile(file);
    prefs.setInt("rated", 1);
    EXPECT_EQ(prefs.getInt("rated"), 1) << "the value holds for the run";
    // One warning for the opening and the write together; the later setInt does not repeat it.
    ASSERT_EQ(r.of("warn").size(), 1u) << file;
    EXPECT_NE(r.of("warn")[0]["text"].get<std::string>().find("is not a regular file"), std::string::npos);
    w.setTraceSink(nullptr);
  }
  // The type is read from the file system, because a regular file put in its place would have the
  // same name.
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
  EXPECT_EQ(dir.names(), std::vector<std::string>{"prefs.json"});
}

TEST(Preferences, AFileLargerThan64KiBIsKeptAsideUnread) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  // 70000 characters of padding are more than the 65536 of 64 KiB. The text is valid JSON with a
  // usable "rated", so reading 0 shows that the size alone decided.
  put(file, "{\"rated\": 1, \"pad\": \"" + std::string(70000, 'x') + "\"}");
  World w;
  Recorder r;
  w.setTraceSink(&r);
  auto& prefs = w.system<Preferences>();
  prefs.useFile(file);
  EXPECT_EQ(prefs.getInt("rated"), 0);
  ASSERT_EQ(r.of("warn").size(), 1u);
  EXPECT_NE(r.of("warn")[0]["text"].get<std::string>().find("is larger than 64 KiB"), std::string::npos);
  // The oversized file is out of the way, so the store can write a new one under the same name.
  prefs.setInt("rated", 1);
  EXPECT_EQ(nlohmann::json::parse(contents(file))["rated"], 1);
  w.setTraceSink(nullptr);
}

TEST(Preferences, AWriteKeepsTheFilesPermissionsAndGoesThroughALink) {
  TempDir dir;
  fs::create_directories(dir.path / "real");
  const fs::path real = dir.path / "real" / "store.json";
  // The link and its target are in different folders. Renaming a new file onto the link's own path
  // would replace the link, so the write has to find the target first.
  const fs::path link = dir.path / "prefs.json";
  put(real, "{\"rated\": 1}\n");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);
  World w;
  auto& prefs = w.system<Preferences>();
  prefs.useFile(link);
  EXPECT_EQ(prefs.getInt("rated"), 1);
  prefs.setInt("rateUsCheck", 3);
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(nlohmann::json::parse(contents(real))["rateUsCheck"], 3) << "its target has the new text";
  struct stat info {};
  ASSERT_EQ(::stat(real.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits. A newly made temporary file would
  // have its own mode, so the old one must be carried over.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // No temporary file remains beside the link.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"prefs.json", "real"}));
}

TEST(Preferences, TemporaryFilesOfAKilledWriteAreRemovedAndNoOthers) {
  TempDir dir;
  const fs::path file = dir.path / "prefs.json";
  put(file, "{\"rated\": 1}\n");
  // Half-written text under the store's name, ".tmp-" and six characters, the form mkstemp gives.
  // "notours" has seven, and the third file belongs to another name, so both must stay.
  put(dir.path / "prefs.json.tmp-a1B2c3", "{\"rat");
  put(dir.path / "prefs.json.tmp-notours", "kept");
  put(dir.path / "other.json.tmp-a1B2c3", "kept");
  World w;
  w.system<Preferences>().useFile(file);
  EXPECT_EQ(w.system<Preferences>().getInt("rated"), 1);
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"other.json.tmp-a1B2c3", "prefs.json", "prefs.json.tmp-notours"}));
}
