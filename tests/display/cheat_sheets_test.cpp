// The cheat sheets as the constructor builds them, and the band rainbow they and the
// bands are coloured with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/band_rainbow.h"
#include "display/cheat_sheets.h"

namespace {

// This is a linear search by long name that returns the first match or null; short names such as
// "WO" repeat across sheets, so they cannot serve as keys.
const CheatSheetRange* Find(const CheatSheet& s, const std::string& name) {
  for (const CheatSheetRange& r : s.ranges)
    if (r.longName == name) return &r;
  return nullptr;
}

TEST(CheatSheets, FourteenSheetsInParameterOrder) {
  const auto sheets = BuildCheatSheets();
  ASSERT_EQ(sheets.size(), 14u);
  const char* names[] = {"PianoKeys",   "General 1",       "General 2",       "Octaves", "Vocal",
                         "Bass Guitar", "Electric Guitar", "Acoustic Guitar", "Piano",   "Strings",
                         "Drums:Bass",  "Drums:Snare",     "Drums:Tom",       "Drums:HiHat Cymbals"};
  // PianoKeys holds 108 ranges: nine octaves of twelve keys, indexed 12 * octave + key in the rule
  // test below.
  const size_t counts[] = {108, 8, 9, 9, 6, 6, 5, 5, 7, 5, 5, 5, 4, 3};
  for (size_t i = 0; i < 14; ++i) {
    EXPECT_EQ(sheets[i].name, names[i]);
    EXPECT_EQ(sheets[i].ranges.size(), counts[i]) << names[i];
  }
}

TEST(CheatSheets, RangesAsTheSheetsList) {
  const auto sheets = BuildCheatSheets();
  struct Case { size_t sheet; const char* longName; const char* shortName; double low, high; };
  // The first field indexes the sheets in the order of names above; the values are compared
  // exactly because they are stored as written.
  const Case cases[] = {
      {1, "SUB BASS", "SB", 0, 40},         {1, "ULTRA HIGH", "UH", 10000, 20000},
      {2, "DEFINITION", "DE", 6000, 10000}, {3, "4", "4", 261.63, 523.25},
      {3, "8", "8", 4186.01, 8372.02},      {4, "WORD CLARITY", "WO", 800, 1500},
      {5, "STRING NOISE", "ST", 2000, 5000}, {6, "CHARACTER", "CH", 300, 1000},
      {7, "WOOD", "WO", 200, 400},          {8, "SHARP", "SH", 10000, 15000},
      {9, "SPARKLE", "SP", 7000, 12000},    {10, "BODY", "BO", 90, 145},
      {11, "SMACK", "SM", 2000, 4000},      {12, "PRESENCE", "PR", 5000, 12000},
      {13, "CLANK", "CL", 200, 400},
  };
  for (const Case& c : cases) {
    const CheatSheetRange* r = Find(sheets[c.sheet], c.longName);
    ASSERT_NE(r, nullptr) << c.longName;
    EXPECT_EQ(r->shortName, c.shortName);
    EXPECT_EQ(r->low, c.low);
    EXPECT_EQ(r->high, c.high);
    // Every range checked here is visible and is not a piano key.
    EXPECT_TRUE(r->visible);
    EXPECT_FALSE(r->pianoKey);
  }
}

TEST(CheatSheets, PianoKeysAsStored) {
  const CheatSheet piano = BuildCheatSheets()[0];
  struct Case { const char* name; bool black; double centre, low, high, drawnLow, drawnHigh; };
  // Neighbouring white keys share drawn edges, as C0 drawnHigh 17.54 equals D0 drawnLow.
  const Case cases[] = {
      {"C0", false, 16.35, 15.88, 16.83, 15.88, 17.54},      {"D0", false, 18.35, 17.83, 18.9, 17.54, 19.36},
      {"E0", false, 20.6, 20.01, 21.21, 19.36, 21.38},       {"F0", false, 21.83, 21.21, 22.46, 21.38, 23.6},
      {"G0", false, 24.5, 23.8, 25.22, 23.6, 26.06},         {"A0", false, 27.5, 26.72, 28.31, 26.06, 28.77},
      {"B0", false, 30.87, 29.99, 31.77, 28.77, 31.77},      {"C#0/Db0", true, 17.32, 16.83, 17.83, 16.69, 18.43},
      {"D#0/Eb0", true, 19.45, 18.9, 20.01, 18.43, 20.35},   {"F#0/Gb0", true, 23.12, 22.46, 23.8, 22.46, 24.8},
      {"G#0/Ab0", true, 25.96, 25.22, 26.72, 24.8, 27.38},   {"A#0/Bb0", true, 29.14, 28.31, 29.99, 27.38, 30.23},
      {"A4", false, 440, 427.47, 452.89, 417.03, 460.44},
      {"A#8/Bb8", true, 7458.62, 7246.29, 7677.17, 7011.02, 7740.79},
  };
  for (const Case& c : cases) {
    const CheatSheetRange* r = Find(piano, c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_TRUE(r->pianoKey);
    EXPECT_EQ(r->blackKey, c.black) << c.name;
    EXPECT_DOUBLE_EQ(r->centre, c.centre) << c.name;
    EXPECT_DOUBLE_EQ(r->low, c.low) << c.name;
    EXPECT_DOUBLE_EQ(r->high, c.high) << c.name;
    EXPECT_DOUBLE_EQ(r->drawnLow, c.drawnLow) << c.name;
    EXPECT_DOUBLE_EQ(r->drawnHigh, c.drawnHigh) << c.name;
    // Piano keys carry an empty short name.
    EXPECT_EQ(r->shortName, "");
  }
  // The last key is A#8/Bb8, so each octave lists its seven white keys before its five black ones,
  // which is the order the rule test's tables assume.
  EXPECT_EQ(piano.ranges.back().longName, "A#8/Bb8");
}

// Every key follows the rule to about the stored two decimals (the stored table is off by
// a hundredth here and there): equal temperament about A4, a quarter tone either side,
// seven equal white keys per octave from C's low edge.
TEST(CheatSheets, PianoKeysFollowTheRule) {
  const CheatSheet piano = BuildCheatSheets()[0];
  // Semitones above C for key slots C D E F G A B, then C# D# F# G# A#.
  const int semitone[12] = {0, 2, 4, 5, 7, 9, 11, 1, 3, 6, 8, 10};
  // White keys take places 0 to 6; a black key takes the boundary between two white keys, e.g. C#
  // at 1, between C and D.
  const int place[12] = {0, 1, 2, 3, 4, 5, 6, 1, 2, 4, 5, 6};
  for (int o = 0; o <= 8; ++o) {
    // A4 is key 12 * 4 + 9 = 57, so C of octave o lies 12o - 57 semitones from 440 Hz, less a
    // quarter tone: o = 0 gives about 15.88, C0's stored low.
    const double cLow = 440.0 * std::pow(2.0, (12.0 * o - 57.0) / 12.0 - 1.0 / 24.0);
    for (int k = 0; k < 12; ++k) {
      const CheatSheetRange& r = piano.ranges[size_t(12 * o + k)];
      // Octave 4, key 5 (A) gives 48 + 9 - 57 = 0, so exactly 440.
      const double centre = 440.0 * std::pow(2.0, (12.0 * o + semitone[k] - 57.0) / 12.0);
      const bool black = k >= 7;
      // White keys split the octave into seven equal log widths from cLow; a black key is a
      // seventh wide, centred on its boundary: C#0 starts at 15.88 * 2^(1/14), about 16.69.
      const double a = black ? cLow * std::pow(2.0, place[k] / 7.0 - 1.0 / 14.0) : cLow * std::pow(2.0, place[k] / 7.0);
      const double b = black ? cLow * std::pow(2.0, place[k] / 7.0 + 1.0 / 14.0) : cLow * std::pow(2.0, (place[k] + 1) / 7.0);
      // This tolerance absorbs the two stored decimals and the stored hundredth slips.
      const double tol = 0.012;
      EXPECT_NEAR(r.centre, centre, tol) << r.longName;
      EXPECT_NEAR(r.low, centre * std::pow(2.0, -1.0 / 24.0), tol) << r.longName;
      EXPECT_NEAR(r.high, centre * std::pow(2.0, 1.0 / 24.0), tol) << r.longName;
      EXPECT_NEAR(r.drawnLow, a, tol) << r.longName;
      EXPECT_NEAR(r.drawnHigh, b, tol) << r.longName;
      EXPECT_EQ(r.blackKey, black);
    }
  }
}

// Stops sit at whole positions 0 to 7 and blend linearly with truncated channels; positions below
// 0 or NaN give stop 0 and those above 7 give stop 7.
TEST(BandRainbow, StopsAndInterpolation) {
  struct Case { float p; int r, g, b; };
  const Case cases[] = {
      {0.f, 231, 33, 75},   {7.f, 135, 45, 138}, {3.f, 126, 188, 111},
      {0.5f, 236, 72, 62},  // halfway from stop 0 to stop 1, truncated
      {6.25f, 69, 54, 141},
      {-1.f, 231, 33, 75},  {9.f, 135, 45, 138}, {std::nanf(""), 231, 33, 75},
  };
  for (const Case& c : cases) {
    // The second argument passes straight through as the colour's alpha.
    const IColor col = RainbowColor(c.p, 77);
    EXPECT_EQ(col, IColor(77, c.r, c.g, c.b)) << c.p;
  }
}

TEST(BandRainbow, BandsRunFromPurpleToRedAndRangesFromRedToPurple) {
  // Band i of n sits at 7 * (n - 1 - i) / (n - 1): band 0 at 7, band 11 at 0.
  EXPECT_FLOAT_EQ(BandRainbowPosition(0, 12), 7.f);
  EXPECT_FLOAT_EQ(BandRainbowPosition(11, 12), 0.f);
  EXPECT_FLOAT_EQ(BandRainbowPosition(5, 12), 7.f * 6.f / 11.f);
  // Range positions map 10 Hz to 0 and 22000 Hz to 7 on a log scale, clamped outside, so the
  // geometric mean of the two lands on 3.5.
  EXPECT_FLOAT_EQ(RangeRainbowPosition(0.0), 0.f);
  EXPECT_FLOAT_EQ(RangeRainbowPosition(10.0), 0.f);
  EXPECT_NEAR(RangeRainbowPosition(22000.0), 7.f, 1e-5);
  EXPECT_NEAR(RangeRainbowPosition(100000.0), 7.f, 1e-5);
  EXPECT_NEAR(RangeRainbowPosition(std::sqrt(10.0 * 22000.0)), 3.5f, 1e-5);
  // A sheet's ranges take the colour of their low end: "BASS" (40 Hz) of "General 1".
  const auto sheets = BuildCheatSheets();
  const float p = RangeRainbowPosition(sheets[1].ranges[1].low);
  // 40 Hz is four times 10 Hz, giving 7 * ln 4 / ln 2200.
  EXPECT_NEAR(p, 7.0 * std::log(4.0) / std::log(2200.0), 1e-5);
}

}  // namespace
