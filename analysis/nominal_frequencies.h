// The ISO 3 R80 series of preferred numbers (1.00 ... 9.75) over five decades:
// 400 nominal frequencies from 1 Hz to 97500 Hz, ascending. Entry 80 is 10 Hz,
// 240 is 1000 Hz. The entries at multiples of a step of 8, 4, 2 or 1 form the R10,
// R20, R40 or R80 series (about 1/3, 1/6, 1/12 and 1/24 octave).
#pragma once

#include <array>

constexpr int kNumNominalFrequencies = 400;

// Index of the first entry of 10 Hz or more.
constexpr int kNominalIndex10Hz = 80;

namespace nominal_detail {

// One decade of the R80 series, in hundredths.
constexpr int kR80Hundredths[80] = {
    100, 103, 106, 109, 112, 115, 118, 122, 125, 128, 132, 136, 140, 145, 150, 155,
    160, 165, 170, 175, 180, 185, 190, 195, 200, 206, 212, 218, 224, 230, 236, 243,
    250, 258, 265, 272, 280, 290, 300, 307, 315, 325, 335, 345, 355, 365, 375, 387,
    400, 412, 425, 437, 450, 462, 475, 487, 500, 515, 530, 545, 560, 580, 600, 615,
    630, 650, 670, 690, 710, 730, 750, 775, 800, 825, 850, 875, 900, 925, 950, 975};

// An integer numerator over 100.0 gives each value as the double nearest to its
// decimal notation (10.3, not 1.03 * 10).
constexpr std::array<double, kNumNominalFrequencies> MakeTable() {
  std::array<double, kNumNominalFrequencies> t{};
  long long decade = 1;
  for (int d = 0; d < 5; ++d, decade *= 10) {
    for (int i = 0; i < 80; ++i) {
      t[d * 80 + i] = static_cast<double>(kR80Hundredths[i] * decade) / 100.0;
    }
  }
  return t;
}

}  // namespace nominal_detail

inline constexpr std::array<double, kNumNominalFrequencies> kNominalFrequencies =
    nominal_detail::MakeTable();

// Step through the table for a resolution type: 8, 4, 2, 1 for types 0..3; 1 otherwise.
constexpr int NominalStep(int resolutionType) {
  return resolutionType == 0 ? 8 : resolutionType == 1 ? 4 : resolutionType == 2 ? 2 : 1;
}
