#pragma once
// A folder of tiny WAV clips of chosen lengths, for sound objects in tests; removed with it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"

namespace derrick::testing {

class ClipFolder {
 public:
  // Each clip: name and seconds, written as 8-bit mono at 1000 samples a second.
  ClipFolder(World& world, const std::vector<std::pair<std::string, float>>& clips) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() / ("derrick-clips-" + std::to_string(::getpid()) + "-" +
                                                        test->test_suite_name() + "-" + test->name());
    std::filesystem::create_directories(folder_);
    for (const auto& [name, seconds] : clips) write(folder_ / (name + ".wav"), seconds);
    world.system<AudioClips>().setFolder(folder_);
  }
  ~ClipFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ClipFolder(const ClipFolder&) = delete;
  ClipFolder& operator=(const ClipFolder&) = delete;

 private:
  static void write(const std::filesystem::path& file, float seconds) {
    constexpr std::uint32_t rate = 1000;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
      out.put(static_cast<char>(v & 0xff));
      out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(36 + samples);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(rate);  // samples a second
    u32(rate);  // bytes a second
    u16(1);     // bytes a frame
    u16(8);     // bits a sample
    out.write("data", 4);
    u32(samples);
    for (std::uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(128));
  }

  std::filesystem::path folder_;
};

}  // namespace derrick::testing
