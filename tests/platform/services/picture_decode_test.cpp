/*
 * Checks that a downloaded picture becomes plain RGBA rows, and that unsuitable bytes are turned
 * away with a reason that can be read. Good pictures are made on the spot with SDL_image; bad ones
 * are those same bytes with a header field overwritten, a segment added or the end cut off. The
 * expected reason shows how far each got, since size and scan count are to be judged from the
 * headers before the decoder runs.
 */
#include "platform/services/picture_decode.h"

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace derrick;

namespace {

// A w × h picture whose pixel (x, y) is (x * 40, y * 40, 200, 255), saved by SDL_image.
std::string encoded(int w, int h, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stepped by pitch, not by w * 4, since a surface may pad its rows.
      auto* px = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = static_cast<std::uint8_t>(x * 40), px[1] = static_cast<std::uint8_t>(y * 40), px[2] = 200,
      px[3] = 255;
    }
  // The writer over fixed memory cannot grow, so the buffer is 4 MiB from the start.
  std::vector<char> buffer(4 << 20);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 after rw tells SDL_image to leave the stream open, so its position can still be read as
  // the number of bytes written.
  const int failed = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
  const auto size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  EXPECT_EQ(failed, 0) << IMG_GetError();
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

// PNG stores its numbers with the high byte first: 100000 is 0x000186A0 and goes in as 00 01 86
// A0.
void putBe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

TEST(DecodePicture, APngComesOutAsRgbaRowsTopFirst) {
  DecodedPicture d = decodePicture(encoded(3, 2, false));
  ASSERT_TRUE(d.picture) << d.error;
  EXPECT_EQ(d.picture->width, 3);
  EXPECT_EQ(d.picture->height, 2);
  // Two rows of three pixels: red goes 0, 40, 80 along a row, and green is 0 in the first row and
  // 40 in the second. Swapped channels or flipped rows would change this list.
  const std::vector<std::uint8_t> want{0, 0,  200, 255, 40, 0,  200, 255, 80, 0,  200, 255,
                                       0, 40, 200, 255, 40, 40, 200, 255, 80, 40, 200, 255};
  EXPECT_EQ(d.picture->rgba, want);
}

TEST(DecodePicture, AJpegDecodesToItsSize) {
  DecodedPicture d = decodePicture(encoded(64, 32, true));
  ASSERT_TRUE(d.picture) << d.error;
  EXPECT_EQ(d.picture->width, 64);
  EXPECT_EQ(d.picture->height, 32);
  EXPECT_EQ(d.picture->rgba.size(), 64u * 32 * 4);
  EXPECT_NEAR(d.picture->rgba[2], 200, 30) << "blue stays blue, within what JPEG loses";
}

TEST(DecodePicture, OnlyPngsAndJpegsOfAtMost2048ASideGetToTheDecoder) {
  std::string huge = encoded(2, 2, false);
  // In a PNG the width is at byte 16, after the 8-byte signature and the header chunk's 4-byte
  // length and 4-byte type; the height follows at 20. The chunk's checksum is left as it was, so
  // the size must be refused before a decoder would look at it.
  putBe32(huge, 16, 100000);
  putBe32(huge, 20, 100000);
  std::string wide = encoded(2, 2, false);
  putBe32(wide, 16, 2049);
  std::string tallJpeg = encoded(8, 8, true);
  // The frame header's height, after the marker, its length and the precision byte.
  const std::size_t sof = tallJpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // 0x0FA0 is 4000, high byte first.
  tallJpeg[sof + 5] = '\x0F', tallJpeg[sof + 6] = '\xA0';  // 4000 rows
  std::string manyScans = encoded(8, 8, true);
  std::string app15 = "\xFF\xEF";
  std::string scans;
  // The 70 scan markers sit inside an application segment, so the picture itself is still an
  // ordinary one; the refusal comes from the number of markers found in the bytes.
  for (int i = 0; i < 70; ++i) scans += "\xFF\xDA";
  // A segment's length counts its own two bytes: 70 markers of 2 bytes make 140, plus 2 is 142,
  // stored as 00 8E.
  app15 += static_cast<char>((scans.size() + 2) >> 8);
  app15 += static_cast<char>((scans.size() + 2) & 0xFF);
  // Position 2 is just after the start-of-image marker, where a segment may stand.
  manyScans.insert(2, app15 + scans);

  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  };
  const std::string png = encoded(4, 4, false);
  // The signature and header chunk of a PNG take 8 + 25 = 33 bytes, so the one cut at 40 passes
  // the size check and fails in the decoder, while the one cut at 8 has no size to check.
  const Case cases[] = {
      {"nothing", "", "neither a PNG nor a JPEG"},
      {"garbage", std::string(3000, '\x5A'), "neither a PNG nor a JPEG"},
      {"an SVG", "<svg width='10' height='10'/>", "neither a PNG nor a JPEG"},
      {"a PNG claiming 100000 x 100000", huge, "100000 x 100000 pixels"},
      {"a PNG 2049 wide", wide, "2049 x 2 pixels"},
      {"a JPEG 4000 tall", tallJpeg, "8 x 4000 pixels"},
      {"a JPEG of 70 scans", manyScans, "scans"},
      {"a PNG cut short", png.substr(0, 40), "does not decode"},
      {"a PNG's signature alone", png.substr(0, 8), "without its header chunk"},
      {"a JPEG's start alone", std::string("\xFF\xD8\xFF\xE0", 4), "without a frame header"},
  };
  for (const Case& c : cases) {
    DecodedPicture d = decodePicture(c.bytes);
    EXPECT_FALSE(d.picture) << c.what;
    EXPECT_NE(d.error.find(c.why), std::string::npos) << c.what << ": " << d.error;
  }
  std::string edge = encoded(2048, 1, false);
  EXPECT_TRUE(decodePicture(edge).picture) << "2048 is still shown";
}
