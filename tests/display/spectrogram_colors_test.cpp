// The spectrogram's colour schemes and the rows of its image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "display/spectrogram_color_maps.h"
#include "display/spectrogram_image.h"

namespace {

TEST(SpectrogramColors, BlackWhiteGradient) {
  const SpectrogramColorMaps maps;
  // With the third argument true, alpha is int(255 * level): 0.25 gives 63, truncated from 63.75,
  // and 0.75 gives 191. The grey channel does not follow the level linearly: 0.25 gives 59, not
  // 63.
  EXPECT_EQ(maps.ColorAt(0, false, true, 0.25f), IColor(63, 59, 59, 59));
  // With the third argument false, alpha is 255 whatever the level, and the colour stays the same.
  EXPECT_EQ(maps.ColorAt(0, false, false, 0.25f), IColor(255, 59, 59, 59));
  EXPECT_EQ(maps.ColorAt(0, false, true, 1.f), IColor(255, 255, 255, 255));
  EXPECT_EQ(maps.ColorAt(0, false, true, 0.f), IColor(0, 0, 0, 0));
  EXPECT_EQ(maps.ColorAt(0, false, true, 0.75f), IColor(191, 187, 187, 187));
  // Inverted, the gradient runs backwards and the alpha still follows the level.
  EXPECT_EQ(maps.ColorAt(0, true, true, 0.25f), IColor(63, 187, 187, 187));
  // Inverting level 0 reads the white end of the gradient, but alpha still comes from the level
  // and is 0.
  EXPECT_EQ(maps.ColorAt(0, true, true, 0.f), IColor(0, 255, 255, 255));
}

TEST(SpectrogramColors, TablesPassThroughTheirDefiningColours) {
  const SpectrogramColorMaps maps;
  struct Case { int scheme, index, r, g, b; };
  // Every table entry is opaque, and each case names one entry by scheme and index.
  const Case cases[] = {
      {1, 0, 2, 2, 11},       {1, 256, 8, 50, 109},    {1, 511, 218, 252, 254},
      {2, 384, 61, 204, 30},  {3, 192, 87, 1, 112},    {3, 320, 236, 3, 35},
      {4, 0, 42, 104, 248},   {4, 448, 243, 252, 233}, {5, 128, 0, 92, 59},
      {6, 64, 223, 222, 164}, {6, 511, 255, 255, 255},
  };
  for (const Case& c : cases) {
    const IColor col = maps.Table(c.scheme)[size_t(c.index)];
    EXPECT_EQ(col, IColor(255, c.r, c.g, c.b)) << c.scheme << " " << c.index;
  }
  // Schemes 1 to 6 each hold 512 entries. No channel moves by more than 6 between neighbours, so
  // the tables are smooth ramps.
  for (int s = 1; s <= 6; ++s) {
    const auto& t = maps.Table(s);
    ASSERT_EQ(t.size(), 512u);
    for (size_t i = 1; i < t.size(); ++i) {
      EXPECT_LE(std::abs(t[i].R - t[i - 1].R), 6);
      EXPECT_LE(std::abs(t[i].G - t[i - 1].G), 6);
      EXPECT_LE(std::abs(t[i].B - t[i - 1].B), 6);
    }
  }
}

TEST(SpectrogramColors, TableLookupAlphaAndEnds) {
  const SpectrogramColorMaps maps;
  const auto& blue = maps.Table(1);
  // Table schemes index at int(511 * level): 1.0 reads entry 511, and 0.5 reads entry 255,
  // truncated from 255.5, with alpha int(127.5) = 127.
  EXPECT_EQ(maps.ColorAt(1, false, true, 1.f), blue[511]);
  EXPECT_EQ(maps.ColorAt(1, false, true, 2.f), blue[511]);  // clamped
  const IColor low = maps.ColorAt(1, false, true, 0.f);
  EXPECT_EQ(low.A, 0);
  const IColor half = maps.ColorAt(1, false, true, 0.5f);
  EXPECT_EQ(half, blue[255].WithAlpha(127));
  // Inverted, 0.5 reads int(511 * 0.5) = 255 as well, so it matches the upright lookup.
  EXPECT_EQ(maps.ColorAt(1, true, true, 0.5f), blue[255].WithAlpha(127));
  // Inverted 0.9 reads int(511 * 0.1) = 51, while alpha follows the level itself: 255 * 0.9 gives
  // 229.
  EXPECT_EQ(maps.ColorAt(1, true, true, 0.9f), blue[size_t(int(511 * (1.f - 0.9f)))].WithAlpha(229));
  EXPECT_EQ(maps.ColorAt(1, false, false, 0.1f).A, 255);
  EXPECT_EQ(maps.ColorAt(1, false, true, std::nanf("")).A, 0);  // not a number counts as silence
  // Any scheme outside 0 to 7 gives opaque black, on either side.
  EXPECT_EQ(maps.ColorAt(8, false, true, 0.5f), IColor(255, 0, 0, 0));
  EXPECT_EQ(maps.ColorAt(-1, false, true, 0.5f), IColor(255, 0, 0, 0));
  // The extra gradient: transparent black to its second stop at 1/12.
  EXPECT_EQ(maps.ColorAt(7, false, false, 1.f / 24.f), IColor(111, 26, 89, 107));
}

TEST(SpectrogramColors, GradientEdges) {
  // With no stops the result is transparent black. With a single stop, every level gives that
  // stop's colour.
  EXPECT_EQ(SpectrogramColorMaps::GradientColorAt({}, false, false, 0.5f), IColor(0, 0, 0, 0));
  const std::vector<SpectrogramColorStop> one = {{0.3, IColor(200, 1, 2, 3)}};
  EXPECT_EQ(SpectrogramColorMaps::GradientColorAt(one, false, false, 0.9f), IColor(200, 1, 2, 3));
  // HexStop reads "#rrggbb" into R, G and B and puts its third argument in the alpha, which is
  // IColor's first field.
  EXPECT_EQ(SpectrogramColorMaps::HexStop(0.0, "#12ab7f", 9).color, IColor(9, 0x12, 0xab, 0x7f));
}

// The row tests derive pixel columns from this axis's visLogMin and visLogSpan, so they must use
// the same axis they pass to AddRow.
FrequencyAxis FullWindow() {
  FrequencyAxis a = MakeDisplayFrequencyAxis();
  ApplyFrequencyWindow(a, 100.f, 0.f);
  return a;
}

TEST(SpectrogramImage, RowsScrollUpNewestAtTheBottom) {
  const SpectrogramColorMaps maps;
  SpectrogramImage img;
  // Resize returns true only when the size changes, so the same size again returns false.
  EXPECT_TRUE(img.Resize(100, 4));
  EXPECT_FALSE(img.Resize(100, 4));
  std::vector<float> bins(4096, 0.f);
  const float rate = 48000.f;
  // 4096 bins span 0 to 24 kHz in 4095 steps, about 5.861 Hz each, so 1 kHz lands on bin
  // lround(170.6) = 171.
  const float binHz = rate * 0.5f / 4095.f;
  const int k = int(std::lround(1000.f / binHz));
  bins[size_t(k)] = 1.f;  // 0 dB at 1 kHz
  SpectrogramRowSource src;
  src.data = bins.data();
  src.count = 4096;
  src.sampleRate = rate;
  src.levelMax = 12.f;
  src.levelMin = -144.f;
  src.scheme = 1;
  // An amplitude of 1 is 0 dB. Over the range -144 to 12 dB that is level 144/156 ≈ 0.923, which
  // gives alpha 235.
  img.AddRow(src, FullWindow(), maps);
  // Pixels are RGBA bytes, row after row at 4 bytes per pixel, and byte 3 of a pixel is its alpha.
  auto alphaAt = [&](int x, int y) { return int(img.Pixels()[(size_t(y) * 100 + size_t(x)) * 4 + 3]); };
  const FrequencyAxis a = FullWindow();
  // The column is the bin's log10 frequency as a fraction of the visible log span, times the width
  // of 100.
  const int column = int((std::log10(float(k) * binHz) - a.visLogMin) / a.visLogSpan * 100.f);
  EXPECT_EQ(alphaAt(column, 3), int(255.f * 144.f / 156.f));
  EXPECT_EQ(alphaAt(column, 2), 0);  // the rows above are still empty
  // A second row of silence moves the first one up.
  std::fill(bins.begin(), bins.end(), 0.f);
  // The newest row always goes in the bottom line, y = 3, and every earlier row moves up by one
  // line.
  img.AddRow(src, FullWindow(), maps);
  EXPECT_EQ(alphaAt(column, 2), int(255.f * 144.f / 156.f));
  EXPECT_EQ(alphaAt(column, 3), 0);
  // A new size clears the image.
  EXPECT_TRUE(img.Resize(50, 4));
  // Resizing to 50 by 4 zeroes all 800 bytes.
  for (int i = 0; i < 50 * 4 * 4; ++i) ASSERT_EQ(img.Pixels()[i], 0);
}

// Many more rows than the image holds: it always shows the newest ones in order.
TEST(SpectrogramImage, ScrollingPastTheHeightKeepsTheNewestRows) {
  const SpectrogramColorMaps maps;
  SpectrogramImage img;
  img.Resize(8, 3);
  std::vector<float> bins(64);
  SpectrogramRowSource src;
  src.data = bins.data();
  src.count = 64;
  src.sampleRate = 48000.f;
  src.levelMax = 0.f;
  src.levelMin = -100.f;
  // Row k is filled with amplitude 10^((-100 + 10k)/20), that is -100 + 10k dB. Over the range
  // -100 to 0 dB that is level k/10, so for example k = 9 gives alpha 229.
  auto alpha = [](int row) { return int(255.f * (float(row) * 10.f) / 100.f); };  // row k at -100 + 10k dB
  for (int k = 1; k <= 9; ++k) {
    std::fill(bins.begin(), bins.end(), std::pow(10.f, (-100.f + 10.f * float(k)) / 20.f));
    img.AddRow(src, FullWindow(), maps);
    for (int y = 0; y < 3; ++y) {
      const int row = k - (2 - y);
      const int expected = row >= 1 ? alpha(row) : 0;
      // The tolerance of 1 allows for float rounding in pow and in the dB conversion.
      EXPECT_NEAR(img.Pixels()[(size_t(y) * 8 + 5) * 4 + 3], expected, 1) << k << " " << y;
    }
  }
}

TEST(SpectrogramImage, ColumnsNoBinReachesTakeTheirLeftNeighbour) {
  const SpectrogramColorMaps maps;
  SpectrogramImage img;
  img.Resize(600, 1);
  // Eight bins over 0..24 kHz: most of the log axis' columns get no bin of their own.
  std::vector<float> bins(8, 0.f);
  // 8 bins over 0 to 24 kHz step by 24000 / 7 ≈ 3429 Hz.
  bins[1] = 1.f;  // 3429 Hz
  SpectrogramRowSource src;
  src.data = bins.data();
  src.count = 8;
  src.sampleRate = 48000.f;
  src.levelMax = 0.f;
  src.levelMin = -100.f;
  src.scheme = 0;
  img.AddRow(src, FullWindow(), maps);
  const uint8_t* px = img.Pixels();
  const FrequencyAxis a = FullWindow();
  const int column = int((std::log10(48000.f * 0.5f / 7.f) - a.visLogMin) / a.visLogSpan * 600.f);
  // 0 dB on a range of -100 to 0 dB is level 1, so scheme 0 gives full alpha at this bin's column.
  EXPECT_EQ(px[size_t(column) * 4 + 3], 255);
  EXPECT_EQ(px[size_t(column + 20) * 4 + 3], 255);  // filled from the left
  EXPECT_EQ(px[size_t(column - 20) * 4 + 3], 0);    // bin 0's column, silent, fills up to it
}

TEST(SpectrogramImage, NonFiniteBinsAreSilence) {
  const SpectrogramColorMaps maps;
  SpectrogramImage img;
  img.Resize(64, 2);
  std::vector<float> bins(256, std::nanf(""));
  bins[10] = INFINITY;
  bins[20] = -INFINITY;
  SpectrogramRowSource src;
  src.data = bins.data();
  src.count = 256;
  src.sampleRate = 48000.f;
  src.levelMax = 0.f;
  src.levelMin = -100.f;
  src.scheme = 3;
  img.AddRow(src, FullWindow(), maps);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(img.Pixels()[(64 + x) * 4 + 3], 0) << x;
}

}  // namespace
