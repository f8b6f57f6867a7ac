/*
 * Builds the cheat sheets from constant tables: range sheets from rows of long name, short name
 * and low and high frequency, and a piano-key sheet from per-key rows. BuildCheatSheets puts the
 * piano keys first and the thirteen range sheets after them in table order. Each row becomes a
 * CheatSheetRange through AddRange or AddPianoKey, which copy the names into strings and leave
 * visible true.
 */
#include "display/cheat_sheets.h"

#include <iterator>
#include <utility>

namespace {

// One named band of a range sheet, in Hz. Low is 0 for the lowest bands; RangeRainbowPosition
// treats 0 as 10 Hz, so these bands take the first stop.
struct RangeRow {
  const char* longName;
  const char* shortName;
  double low, high;
};

// A sheet's name with a pointer into its row table and the row count; the rows are static arrays
// that outlive every SheetRows.
struct SheetRows {
  const char* name;
  const RangeRow* rows;
  int count;
};

// Eight rows that touch end to end from 0 to 20000 Hz.
constexpr RangeRow kGeneral1[] = {
    {"SUB BASS", "SB", 0, 40},       {"BASS", "B", 40, 160},       {"UPPER BASS", "UB", 160, 300},
    {"LOWER MID", "LM", 300, 800},   {"MID", "M", 800, 2500},      {"UPPER MID", "UM", 2500, 5000},
    {"HIGH", "H", 5000, 10000},      {"ULTRA HIGH", "UH", 10000, 20000}};
// Nine rows, also end to end from 0 to 20000 Hz.
constexpr RangeRow kGeneral2[] = {
    {"RUMBLE", "RU", 0, 60},           {"BOTTOM", "BO", 60, 100},      {"WARMTH", "WA", 100, 450},
    {"HONK", "HO", 450, 1000},         {"TINNY", "TI", 1000, 2000},    {"CRUNCH", "CR", 2000, 4000},
    {"PRESENCE", "PR", 4000, 6000},    {"DEFINITION", "DE", 6000, 10000}, {"AIR", "AI", 10000, 20000}};
// Each row runs from one C to the next: its high is the following row's low, about twice its own
// low.
constexpr RangeRow kOctaves[] = {
    {"0", "0", 16.35, 32.7},      {"1", "1", 32.7, 65.41},       {"2", "2", 65.41, 130.81},
    {"3", "3", 130.81, 261.63},   {"4", "4", 261.63, 523.25},    {"5", "5", 523.25, 1046.5},
    {"6", "6", 1046.5, 2093},     {"7", "7", 2093, 4186.01},     {"8", "8", 4186.01, 8372.02}};
// Rows need not touch. Here 100..200 Hz and 500..800 Hz belong to no band.
constexpr RangeRow kVocal[] = {
    {"RUMBLE", "RU", 0, 100},          {"MUD", "MU", 200, 500},        {"WORD CLARITY", "WO", 800, 1500},
    {"PRESENCE", "PR", 2500, 4500},    {"SIBILANTS", "SI", 5000, 10000}, {"AIR", "AI", 10000, 16000}};
// Gaps again, for example 70..80 Hz between RUMBLE and BODY.
constexpr RangeRow kBassGuitar[] = {
    {"RUMBLE", "RU", 0, 70},           {"BODY", "BO", 80, 200},        {"MUD", "MU", 250, 500},
    {"DEFINITION", "DE", 500, 800},    {"ATTACK", "AT", 1200, 1500},   {"STRING NOISE", "ST", 2000, 5000}};
constexpr RangeRow kElectricGuitar[] = {
    {"RUMBLE", "RU", 0, 120},          {"BODY", "BO", 150, 300},       {"CHARACTER", "CH", 300, 1000},
    {"HONK", "HO", 1000, 2000},        {"PRESENCE", "PR", 3000, 10000}};
constexpr RangeRow kAcousticGuitar[] = {
    {"RUMBLE", "RU", 0, 70},           {"WOOD", "WO", 200, 400},       {"WARMTH", "WA", 500, 1000},
    {"DEFINITION", "DE", 1500, 2500},  {"AIR", "AI", 7000, 10000}};
// Piano rows mostly touch but leave 6000..7000 Hz and 9000..10000 Hz out.
constexpr RangeRow kPiano[] = {
    {"LOW END", "LE", 0, 50},          {"WARMTH", "WA", 50, 250},      {"BODY", "BO", 250, 3000},
    {"PRESENCE", "PR", 3000, 5000},    {"ATTACK", "AT", 5000, 6000},   {"CLARITY", "CL", 7000, 9000},
    {"SHARP", "SH", 10000, 15000}};
constexpr RangeRow kStrings[] = {
    {"LOW END", "LE", 0, 50},          {"WEIGHT", "WE", 80, 300},      {"ATTACK", "AT", 500, 1000},
    {"NOISES", "NO", 2000, 5000},      {"SPARKLE", "SP", 7000, 12000}};
constexpr RangeRow kBassDrum[] = {
    {"LOW END", "LE", 0, 40},          {"BODY", "BO", 90, 145},        {"MUD", "MU", 250, 600},
    {"KNOCK", "KN", 2000, 4000},       {"CLICK", "CL", 4000, 8000}};
constexpr RangeRow kSnare[] = {
    {"LOW END", "LE", 0, 120},         {"BODY", "BO", 200, 400},       {"RING", "RI", 400, 600},
    {"SMACK", "SM", 2000, 4000},       {"DEFINITION", "DE", 6000, 10000}};
constexpr RangeRow kTom[] = {
    {"LOW END", "LE", 0, 100},         {"BODY", "BO", 100, 300},       {"ATTACK", "AT", 3000, 5000},
    {"PRESENCE", "PR", 5000, 12000}};
constexpr RangeRow kHiHat[] = {
    {"LOW END", "LE", 0, 200},         {"CLANK", "CL", 200, 400},      {"AIR", "AI", 6000, 15000}};

// Takes the row count from the array type, so a sheet's count always matches its table. For
// example, Sheet("General 1", kGeneral1) has count 8.
template <int N>
constexpr SheetRows Sheet(const char* name, const RangeRow (&rows)[N]) {
  return {name, rows, N};
}

// The order here is the order of the sheets after the piano keys, and so the order of the sheet
// indices 1 .. 13.
constexpr SheetRows kRangeSheets[] = {
    Sheet("General 1", kGeneral1),         Sheet("General 2", kGeneral2),
    Sheet("Octaves", kOctaves),            Sheet("Vocal", kVocal),
    Sheet("Bass Guitar", kBassGuitar),     Sheet("Electric Guitar", kElectricGuitar),
    Sheet("Acoustic Guitar", kAcousticGuitar), Sheet("Piano", kPiano),
    Sheet("Strings", kStrings),            Sheet("Drums:Bass", kBassDrum),
    Sheet("Drums:Snare", kSnare),          Sheet("Drums:Tom", kTom),
    Sheet("Drums:HiHat Cymbals", kHiHat)};
// Thirteen range sheets plus the piano keys must give kNumCheatSheets; adding a table without
// updating the constant fails to compile.
static_assert(std::size(kRangeSheets) + 1 == kNumCheatSheets, "the piano keys and the range sheets");

// The piano keys, octave by octave with the white keys first: name, black, centre, key
// low and high (a quarter tone either side), and the drawn range (seven equal parts of
// the octave per white key, black keys centred on the boundaries), stored to two decimals.
struct KeyRow {
  // The key name becomes the range's long name; piano keys have no short name.
  const char* name;
  bool black;
  // Neighbouring keys share their low and high edges (C0 high 16.83 is C#0 low 16.83), while a
  // black key's drawn range overlaps both white neighbours (C#0 16.69..18.43 over C0 and D0).
  double centre, low, high, drawnLow, drawnHigh;
};

// Within an octave, the seven white keys come first and the five black keys after them, so the
// rows are not in frequency order.
constexpr KeyRow kPianoKeys[] = {
    {"C0", false, 16.35, 15.88, 16.83, 15.88, 17.54},
    {"D0", false, 18.35, 17.83, 18.9, 17.54, 19.36},
    {"E0", false, 20.6, 20.01, 21.21, 19.36, 21.38},
    {"F0", false, 21.83, 21.21, 22.46, 21.38, 23.6},
    {"G0", false, 24.5, 23.8, 25.22, 23.6, 26.06},
    {"A0", false, 27.5, 26.72, 28.31, 26.06, 28.77},
    {"B0", false, 30.87, 29.99, 31.77, 28.77, 31.77},
    {"C#0/Db0", true, 17.32, 16.83, 17.83, 16.69, 18.43},
    {"D#0/Eb0", true, 19.45, 18.9, 20.01, 18.43, 20.35},
    {"F#0/Gb0", true, 23.12, 22.46, 23.8, 22.46, 24.8},
    {"G#0/Ab0", true, 25.96, 25.22, 26.72, 24.8, 27.38},
    {"A#0/Bb0", true, 29.14, 28.31, 29.99, 27.38, 30.23},
    {"C1", false, 32.7, 31.77, 33.66, 31.77, 35.08},
    {"D1", false, 36.71, 35.66, 37.78, 35.08, 38.73},
    {"E1", false, 41.2, 40.03, 42.41, 38.73, 42.76},
    {"F1", false, 43.65, 42.41, 44.93, 42.76, 47.21},
    {"G1", false, 49.0, 47.6, 50.44, 47.21, 52.13},
    {"A1", false, 55.0, 53.43, 56.61, 52.13, 57.55},
    {"B1", false, 61.74, 59.98, 63.54, 57.55, 63.54},
    {"C#1/Db1", true, 34.65, 33.66, 35.66, 33.38, 36.86},
    {"D#1/Eb1", true, 38.89, 37.78, 40.03, 36.86, 40.7},
    {"F#1/Gb1", true, 46.25, 44.93, 47.6, 44.93, 49.61},
    {"G#1/Ab1", true, 51.91, 50.44, 53.43, 49.61, 54.77},
    {"A#1/Bb1", true, 58.27, 56.61, 59.98, 54.77, 60.47},
    {"C2", false, 65.41, 63.54, 67.32, 63.54, 70.16},
    {"D2", false, 73.42, 71.33, 75.57, 70.16, 77.46},
    {"E2", false, 82.41, 80.06, 84.82, 77.46, 85.52},
    {"F2", false, 87.31, 84.82, 89.87, 85.52, 94.43},
    {"G2", false, 98.0, 95.21, 100.87, 94.43, 104.26},
    {"A2", false, 110.0, 106.87, 113.22, 104.26, 115.11},
    {"B2", false, 123.47, 119.96, 127.09, 115.11, 127.09},
    {"C#2/Db2", true, 69.3, 67.32, 71.33, 66.77, 73.72},
    {"D#2/Eb2", true, 77.78, 75.57, 80.06, 73.72, 81.39},
    {"F#2/Gb2", true, 92.5, 89.87, 95.21, 89.87, 99.22},
    {"G#2/Ab2", true, 103.83, 100.87, 106.87, 99.22, 109.55},
    {"A#2/Bb2", true, 116.54, 113.22, 119.96, 109.55, 120.95},
    {"C3", false, 130.81, 127.09, 134.65, 127.09, 140.32},
    {"D3", false, 146.83, 142.65, 151.13, 140.32, 154.92},
    {"E3", false, 164.81, 160.12, 169.64, 154.92, 171.05},
    {"F3", false, 174.61, 169.64, 179.73, 171.05, 188.85},
    {"G3", false, 196.0, 190.42, 201.74, 188.85, 208.51},
    {"A3", false, 220.0, 213.74, 226.45, 208.51, 230.21},
    {"B3", false, 246.94, 239.91, 254.18, 230.21, 254.18},
    {"C#3/Db3", true, 138.59, 134.65, 142.65, 133.54, 147.44},
    {"D#3/Eb3", true, 155.56, 151.13, 160.12, 147.44, 162.79},
    {"F#3/Gb3", true, 185.0, 179.73, 190.42, 179.73, 198.44},
    {"G#3/Ab3", true, 207.65, 201.74, 213.74, 198.44, 219.09},
    {"A#3/Bb3", true, 233.08, 226.45, 239.91, 219.09, 241.9},
    {"C4", false, 261.63, 254.18, 269.29, 254.18, 280.63},
    {"D4", false, 293.66, 285.3, 302.27, 280.63, 309.85},
    {"E4", false, 329.63, 320.24, 339.29, 309.85, 342.1},
    {"F4", false, 349.23, 339.29, 359.46, 342.1, 377.71},
    {"G4", false, 392.0, 380.84, 403.48, 377.71, 417.02},
    {"A4", false, 440.0, 427.47, 452.89, 417.03, 460.44},
    {"B4", false, 493.88, 479.82, 508.36, 460.43, 508.36},
    {"C#4/Db4", true, 277.18, 269.29, 285.3, 267.08, 294.88},
    {"D#4/Eb4", true, 311.13, 302.27, 320.24, 294.88, 325.57},
    {"F#4/Gb4", true, 369.99, 359.46, 380.84, 359.46, 396.88},
    {"G#4/Ab4", true, 415.3, 403.48, 427.47, 396.88, 438.19},
    {"A#4/Bb4", true, 466.16, 452.89, 479.82, 438.19, 483.8},
    {"C5", false, 523.25, 508.36, 538.58, 508.36, 561.27},
    {"D5", false, 587.33, 570.61, 604.54, 561.27, 619.69},
    {"E5", false, 659.26, 640.49, 678.57, 619.69, 684.2},
    {"F5", false, 698.46, 678.57, 718.92, 684.2, 755.41},
    {"G5", false, 783.99, 761.67, 806.96, 755.41, 834.04},
    {"A5", false, 880.0, 854.95, 905.79, 834.04, 920.86},
    {"B5", false, 987.77, 959.65, 1016.71, 920.86, 1016.71},
    {"C#5/Db5", true, 554.37, 538.58, 570.61, 534.16, 589.76},
    {"D#5/Eb5", true, 622.25, 604.54, 640.49, 589.76, 651.15},
    {"F#5/Gb5", true, 739.99, 718.92, 761.67, 718.92, 793.76},
    {"G#5/Ab5", true, 830.61, 806.96, 854.95, 793.76, 876.38},
    {"A#5/Bb5", true, 932.33, 905.79, 959.65, 876.38, 967.6},
    {"C6", false, 1046.5, 1016.71, 1077.17, 1016.71, 1122.54},
    {"D6", false, 1174.66, 1141.22, 1209.08, 1122.54, 1239.38},
    {"E6", false, 1318.51, 1280.97, 1357.15, 1239.38, 1368.39},
    {"F6", false, 1396.91, 1357.15, 1437.85, 1368.39, 1510.83},
    {"G6", false, 1567.98, 1523.34, 1613.93, 1510.83, 1668.09},
    {"A6", false, 1760.0, 1709.9, 1811.57, 1668.09, 1841.72},
    {"B6", false, 1975.53, 1919.29, 2033.42, 1841.72, 2033.42},
    {"C#6/Db6", true, 1108.73, 1077.17, 1141.22, 1068.32, 1179.52},
    {"D#6/Eb6", true, 1244.51, 1209.08, 1280.97, 1179.52, 1302.29},
    {"F#6/Gb6", true, 1479.98, 1437.85, 1523.34, 1437.85, 1587.51},
    {"G#6/Ab6", true, 1661.22, 1613.93, 1709.9, 1587.51, 1752.75},
    {"A#6/Bb6", true, 1864.66, 1811.57, 1919.29, 1752.75, 1935.2},
    {"C7", false, 2093.0, 2033.42, 2154.33, 2033.42, 2245.08},
    {"D7", false, 2349.32, 2282.44, 2418.16, 2245.08, 2478.77},
    {"E7", false, 2637.02, 2561.95, 2714.29, 2478.77, 2736.78},
    {"F7", false, 2793.83, 2714.29, 2875.69, 2736.78, 3021.65},
    {"G7", false, 3135.96, 3046.69, 3227.85, 3021.65, 3336.17},
    {"A7", false, 3520.0, 3419.79, 3623.14, 3336.17, 3683.43},
    {"B7", false, 3951.07, 3838.59, 4066.84, 3683.43, 4066.84},
    {"C#7/Db7", true, 2217.46, 2154.33, 2282.44, 2136.63, 2359.03},
    {"D#7/Eb7", true, 2489.02, 2418.16, 2561.95, 2359.03, 2604.58},
    {"F#7/Gb7", true, 2959.96, 2875.69, 3046.69, 2875.69, 3175.02},
    {"G#7/Ab7", true, 3322.44, 3227.85, 3419.79, 3175.02, 3505.51},
    {"A#7/Bb7", true, 3729.31, 3623.14, 3838.59, 3505.51, 3870.39},
    {"C8", false, 4186.01, 4066.84, 4308.67, 4066.84, 4490.16},
    {"D8", false, 4698.64, 4564.88, 4836.32, 4490.16, 4957.54},
    {"E8", false, 5274.04, 5123.9, 5428.58, 4957.54, 5473.56},
    {"F8", false, 5587.65, 5428.58, 5751.38, 5473.56, 6043.3},
    {"G8", false, 6271.93, 6093.38, 6455.71, 6043.3, 6672.35},
    {"A8", false, 7040.0, 6839.58, 7246.29, 6672.35, 7366.87},
    {"B8", false, 7902.13, 7677.17, 8133.68, 7366.87, 8133.68},
    {"C#8/Db8", true, 4434.92, 4308.67, 4564.88, 4273.26, 4718.06},
    {"D#8/Eb8", true, 4978.03, 4836.32, 5123.9, 4718.06, 5209.16},
    {"F#8/Gb8", true, 5919.91, 5751.38, 6093.38, 5751.38, 6350.04},
    {"G#8/Ab8", true, 6644.88, 6455.71, 6839.58, 6350.04, 7011.01},
    {"A#8/Bb8", true, 7458.62, 7246.29, 7677.17, 7011.02, 7740.79},
};
// 9 octaves × 12 keys = 108 rows; a missing or extra row fails to compile.
static_assert(std::size(kPianoKeys) == 108, "nine octaves of twelve keys");

// The piano sheet keeps the row order of kPianoKeys, so in each octave its ranges list the white
// keys before the black ones.
CheatSheet PianoKeys() {
  CheatSheet sheet;
  sheet.name = "PianoKeys";
  // Each key's centre, key range and drawn range pass through to AddPianoKey unchanged.
  for (const KeyRow& k : kPianoKeys) sheet.AddPianoKey(k.name, k.black, k.centre, k.low, k.high, k.drawnLow, k.drawnHigh);
  return sheet;
}

}  // namespace

// A plain range: centre, drawn range and the piano flags keep their defaults, and visible starts
// true.
void CheatSheet::AddRange(const char* longName, const char* shortName, double low, double high) {
  CheatSheetRange r;
  r.longName = longName;
  r.shortName = shortName;
  r.low = low;
  r.high = high;
  // The range goes to the end, so ranges keep the row order of their table.
  ranges.push_back(std::move(r));
}

// A piano key: shortName stays empty and pianoKey is set, which tells a key apart from a plain
// range.
void CheatSheet::AddPianoKey(const char* keyName, bool black, double centre, double low, double high,
                             double drawnLow, double drawnHigh) {
  CheatSheetRange r;
  r.longName = keyName;
  r.low = low;
  r.high = high;
  r.centre = centre;
  r.pianoKey = true;
  r.blackKey = black;
  r.drawnLow = drawnLow;
  r.drawnHigh = drawnHigh;
  ranges.push_back(std::move(r));
}

// Returns a new vector on each call; the sheets' names and ranges are copies and do not refer back
// to the tables.
std::vector<CheatSheet> BuildCheatSheets() {
  std::vector<CheatSheet> sheets;
  // Reserves exactly kNumCheatSheets; the static_assert keeps that equal to the number of sheets
  // pushed.
  sheets.reserve(kNumCheatSheets);
  // The piano keys must be pushed first so that the range sheets follow in kRangeSheets order.
  sheets.push_back(PianoKeys());
  for (const SheetRows& rows : kRangeSheets) {
    CheatSheet sheet;
    sheet.name = rows.name;
    for (int i = 0; i < rows.count; ++i)
      sheet.AddRange(rows.rows[i].longName, rows.rows[i].shortName, rows.rows[i].low, rows.rows[i].high);
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}
