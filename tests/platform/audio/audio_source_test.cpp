/*
 * Steps a World by hand and checks what playing, stopping, copying and destroying do to an
 * AudioSource's state, playhead and play id. The fixture points the world's AudioClips at a temp
 * folder with one written clip and collects the warnings, so a test plays, advances frames, then
 * reads state and faults together. Clip lengths come either from the sound files or from a
 * lengths.json in the folder, and both ways are covered. One table-driven test needs no world and
 * feeds wavLength hand-built byte layouts.
 */
#include "platform/audio/audio_source.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/clip_file.h"
#include "tests/platform/audio/wav_file.h"

using namespace derrick;
using derrick::test::TempFolder;
using derrick::test::writeClip;

namespace {

// Keeps only the text of "warn" events, in the order they came, so tests can count faults and look
// into each by index.
struct Warnings : TraceSink {
  std::vector<std::string> texts;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    if (ev == "warn") texts.push_back(fields.at("text").get<std::string>());
  }
};

void writeText(const std::filesystem::path& file, std::string_view text) {
  derrick::test::writeFile(file, std::vector<char>(text.begin(), text.end()));
}

// A world whose clips come from a temp folder holding "pop" (0.5 s).
class AudioSourceTest : public ::testing::Test {
 protected:
  // The clip is written before setFolder, so the folder is already complete when the clip system
  // is pointed at it.
  AudioSourceTest() : folder_("derrick-audio-source") {
    writeClip(folder_.path() / "pop.wav", 0.5);
    world.system<AudioClips>().setFolder(folder_.path());
    world.setTraceSink(&warnings);
  }
  AudioSource& source(const std::string& clip, bool loop = false) {
    auto& s = world.create("snd").add<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  // Runs whole frames of 0.1 s. The added 0.5 rounds to the nearest count: 0.3 gives 3.5, cut to 3
  // frames, even if the product falls just under 3.
  void advance(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5); i < n; ++i) world.beginFrame(0.1f);
  }

  // Order matters: members are destroyed in reverse, so the world goes first, while the sink it
  // was given and the clip folder still exist.
  TempFolder folder_;
  Warnings warnings;
  World world;
};

}  // namespace

TEST_F(AudioSourceTest, PlaysUntilItsClipEndsAndPlayStartsItAgainFromTheStart) {
  AudioSource& s = source("pop");
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.playId(), 0u);
  s.play();
  const auto first = s.playId();
  EXPECT_NE(first, 0u);
  advance(0.3);
  EXPECT_TRUE(s.isPlaying());
  // 0.1f is not exactly a tenth, so the summed frames need a tolerance.
  EXPECT_NEAR(s.playhead(), 0.3, 1e-5);

  s.play();  // while playing: from the start again, as a new play
  EXPECT_TRUE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.playhead(), 0.0);
  EXPECT_NE(s.playId(), first);
  // 0.3 s before the restart and 0.4 s after it make 0.7 s, longer than the 0.5 s clip; it still
  // plays only because play() reset the playhead. The next 0.2 s bring the new play to 0.6 s, past
  // its end.
  advance(0.4);
  EXPECT_TRUE(s.isPlaying()) << "the restart counts its length from the restart";
  advance(0.2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.playhead(), 0.0);

  s.play();  // after the end
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopingSourcePlaysOnPastItsClipUntilStopped) {
  AudioSource& s = source("pop", true);
  s.play();
  // Four times the clip's 0.5 s, so a source that did not loop would have ended.
  advance(2.0);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.playhead(), 0.0);
}

TEST_F(AudioSourceTest, StopSilencesAPlayingSourceAndIsHarmlessOnASilentOne) {
  AudioSource& s = source("pop");
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  s.play();
  advance(0.1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, MissingClipIsADataFaultThatThrowsInStrictModeAndPlaysSilentlyInPlay) {
  AudioSource& s = source("nothing-here");
  s.play();
  EXPECT_FALSE(s.isPlaying()) << "a missing clip has length 0";
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("nothing-here"), std::string::npos) << warnings.texts[0];

  // In strict mode the same fault leaves play() as an exception. The second clip name keeps this
  // check apart from the warning already given for the first.
  world.setStrict(true);
  AudioSource& other = source("also-missing");
  EXPECT_THROW(other.play(), SceneDataError);
}

TEST_F(AudioSourceTest, ClipsThatArriveLaterPlayForTheLengthTheirFolderListsAhead) {
  TempFolder later("derrick-audio-later");
  // Each pair is a frame count and a rate: 16000 / 8000 is 2 s, 88200 / 88200 is 1 s. The list
  // must be there before setFolder, which reads it.
  writeText(later.path() / "lengths.json", R"({"chime": [16000, 8000], "hum": [88200, 88200]})");
  world.system<AudioClips>().setFolder(later.path());
  AudioSource& chime = source("chime");
  chime.play();
  advance(1.9);
  EXPECT_TRUE(chime.isPlaying()) << "two seconds, from the list, with no file yet";
  advance(0.2);
  EXPECT_FALSE(chime.isPlaying());
  EXPECT_FLOAT_EQ(world.system<AudioClips>().length("hum"), 1.0f);
  EXPECT_TRUE(warnings.texts.empty());
}

// The browser's list (tools/sound-lengths, read from the Ogg pages) gives every shipped sound
// exactly the length the desktop reads from its file, so a trace is the same on both.
TEST_F(AudioSourceTest, TheBrowsersLengthListMatchesEveryShippedSoundToTheLastBit) {
  const std::filesystem::path made = std::filesystem::path(DERRICK_BUILD_DIR) / "sounds";
  TempFolder later("derrick-audio-list");
  // The tool takes the list to write first, then the sound files to measure.
  std::string command = std::string(DERRICK_PYTHON) + " " DERRICK_DATA_DIR "/tools/sound-lengths " +
                        (later.path() / "lengths.json").string();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(made))
    if (entry.path().extension() == ".ogg") {
      names.push_back(entry.path().stem().string());
      command += " " + entry.path().string();
    }
  // Without this floor, an empty or half-built sounds folder would let the loop below pass with
  // little or nothing compared.
  ASSERT_GE(names.size(), 40u);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  world.system<AudioClips>().setFolder(later.path());
  for (const std::string& name : names) {
    std::string why;
    // The folder in use holds only the list, so this length can't come from a sound file. The
    // comparison is exact on purpose: a tolerance would hide a difference in the last bit.
    EXPECT_EQ(world.system<AudioClips>().length(name), clipLength(made / (name + ".ogg"), why)) << name;
  }
  EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(AudioSourceTest, ALengthListThatIsNotNumbersIsADataFault) {
  TempFolder later("derrick-audio-bad-list");
  writeText(later.path() / "lengths.json", R"({"chime": [16000, 0], "hum": "long"})");
  world.system<AudioClips>().setFolder(later.path());
  // One warning for each bad entry, a rate of 0 and a string, and both arrive during setFolder,
  // before anything is played.
  ASSERT_EQ(warnings.texts.size(), 2u);
  EXPECT_NE(warnings.texts[0].find("/chime"), std::string::npos) << warnings.texts[0];
  writeText(later.path() / "lengths.json", "[1, 2]");
  // Setting the same folder again reads the list afresh. The sink is not cleared, so the new fault
  // is the third text.
  world.system<AudioClips>().setFolder(later.path());
  ASSERT_EQ(warnings.texts.size(), 3u);
  EXPECT_NE(warnings.texts[2].find("not a JSON object"), std::string::npos) << warnings.texts[2];
}

TEST_F(AudioSourceTest, PlayedSourcesAreListedOnceUntilTheyOrTheirObjectsEnd) {
  AudioSource& a = source("pop");
  AudioSource& b = source("pop");
  AudioSource& c = source("pop");
  a.play();
  a.play();
  b.play();
  c.play();
  auto& clips = world.system<AudioClips>();
  // Sources stand in the order they were first played, and the second play of the first one adds
  // no second entry.
  EXPECT_EQ(clips.played(), (std::vector<AudioSource*>{&a, &b, &c}));
  // Destroying the object and removing just the component must both take the pointer off the list
  // at once; no frame runs in between.
  a.object().destroy();
  c.object().remove(c);
  EXPECT_EQ(clips.played(), (std::vector<AudioSource*>{&b}));
}

TEST_F(AudioSourceTest, PlayingTheStandInOfAMissingObjectDoesNotListIt) {
  // Looking up an unknown name still yields an object whose AudioSource can be called; playing it
  // must leave no trace in the list.
  AudioSource& ghost = world.find("not-in-this-scene").get<AudioSource>();
  ghost.play();
  EXPECT_TRUE(world.system<AudioClips>().played().empty());
}

// ---- the length reader ----------------------------------------------------------------------

namespace {

using derrick::test::dataChunk;
using derrick::test::fmtChunk;
using derrick::test::wavBytes;
using derrick::test::WavChunk;

struct WavCase {
  const char* what;
  std::vector<char> bytes;
  float seconds;  // negative: not readable
};

}  // namespace

TEST(WavLength, ReadsTheDataChunkWhereverItStandsAndRefusesWhatIsNotAWav) {
  const std::vector<std::int16_t> half(4000);              // 0.5 s at 8 kHz mono
  const std::vector<std::int16_t> stereoSecond(88200);     // 1 s at 44.1 kHz stereo
  const WavChunk list{"LIST", {'I', 'N', 'F', 'O', 'x'}};  // odd size: padded
  // Readable layouts differ in what surrounds the data. The five-byte LIST body is followed by a
  // pad byte, so a reader that skips only the stated size lands one byte early. The extended
  // format is 20 bytes long instead of 16, so the chunk's own size has to be used.
  const std::vector<WavCase> cases = {
      {"plain", wavBytes({fmtChunk(8000, 1), dataChunk(half)}), 0.5f},
      {"stereo", wavBytes({fmtChunk(44100, 2), dataChunk(stereoSecond)}), 1.0f},
      {"a padded chunk before data", wavBytes({fmtChunk(8000, 1), list, dataChunk(half)}), 0.5f},
      {"a chunk before the format", wavBytes({list, fmtChunk(8000, 1), dataChunk(half)}), 0.5f},
      {"an extended format", wavBytes({fmtChunk(8000, 1, 4), dataChunk(half)}), 0.5f},
      {"not RIFF", wavBytes({fmtChunk(8000, 1), dataChunk(half)}, "RIFX"), -1},
      {"no data", wavBytes({fmtChunk(8000, 1), list}), -1},
      {"data before its format", wavBytes({dataChunk(half), fmtChunk(8000, 1)}), -1},
      {"cut short", std::vector<char>{'R', 'I', 'F', 'F'}, -1},
  };
  TempFolder folder("derrick-wav-length");
  for (const WavCase& c : cases) {
    const auto file = folder.path() / "clip.wav";
    derrick::test::writeFile(file, c.bytes);
    // Fresh for each case, so a reason left by an earlier failure can't satisfy the check below.
    std::string why;
    const float got = wavLength(file, why);
    if (c.seconds < 0) {
      EXPECT_LT(got, 0) << c.what;
      EXPECT_FALSE(why.empty()) << c.what;
    } else {
      EXPECT_NEAR(got, c.seconds, 1e-6) << c.what;
    }
  }
  std::string why;
  EXPECT_LT(wavLength(folder.path() / "absent.wav", why), 0);
  EXPECT_NE(why.find("absent.wav"), std::string::npos) << why;
}

TEST_F(AudioSourceTest, CopyOfAPlayingSourceHasItsSettingsAndIsSilent) {
  AudioSource& s = source("pop", true);
  s.volume = 0.4f;
  s.play();
  // Copied while the original plays: clip, volume and loop carry over, but the play does not, and
  // the id is 0 as on a source never played.
  SceneObject& copy = world.copy(s.object());
  auto& c = copy.get<AudioSource>();
  EXPECT_EQ(c.clip, "pop");
  EXPECT_FLOAT_EQ(c.volume, 0.4f);
  EXPECT_TRUE(c.loop);
  EXPECT_FALSE(c.isPlaying());
  EXPECT_EQ(c.playId(), 0u);
}
