// Q factors that the designs with a prescribed Nyquist gain apply to the user's Q.
//
// Row i stands for the relative frequency (i + 10) / 44100, i.e. 10 Hz .. 22050 Hz at
// 44.1 kHz in steps of 1 Hz; only the factor is kept. The factor rises smoothly and never
// falls: the table is built at compile time by straight lines between the measured knots
// below, rounded to three decimals like the measurements.
#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t kQCorrectionRows = 22041;

struct QCorrectionKnot {
  int hz;  // frequency at 44.1 kHz
  double factor;
};

// The flat ends are knots too: the factor holds 0.951 up to 503 Hz and reaches its
// final 1.886 at 22045 Hz.
constexpr QCorrectionKnot kQCorrectionKnots[] = {
    {10, 0.951},    {503, 0.951},   {504, 0.953},   {2010, 0.959},  {4010, 0.974},
    {6010, 0.996},  {8010, 1.023},  {10010, 1.056}, {12010, 1.099}, {14010, 1.156},
    {15010, 1.191}, {16010, 1.236}, {17010, 1.287}, {18010, 1.353}, {19010, 1.434},
    {20010, 1.54},  {20510, 1.606}, {21010, 1.681}, {21510, 1.77},  {21810, 1.831},
    {22010, 1.877}, {22045, 1.886}, {22050, 1.886},
};

constexpr std::array<double, kQCorrectionRows> MakeQCorrectionTable() {
  std::array<double, kQCorrectionRows> table{};
  std::size_t knot = 0;
  constexpr std::size_t kKnots = sizeof(kQCorrectionKnots) / sizeof(kQCorrectionKnots[0]);
  for (std::size_t row = 0; row < kQCorrectionRows; ++row) {
    const int hz = static_cast<int>(row) + 10;
    while (knot + 2 < kKnots && kQCorrectionKnots[knot + 1].hz <= hz) ++knot;
    const QCorrectionKnot lo = kQCorrectionKnots[knot];
    const QCorrectionKnot hi = kQCorrectionKnots[knot + 1];
    const double t = static_cast<double>(hz - lo.hz) / static_cast<double>(hi.hz - lo.hz);
    const double factor = lo.factor + (hi.factor - lo.factor) * t;
    table[row] = static_cast<double>(static_cast<long long>(factor * 1000.0 + 0.5)) / 1000.0;
  }
  return table;
}

inline constexpr std::array<double, kQCorrectionRows> kQCorrectionTable = MakeQCorrectionTable();
