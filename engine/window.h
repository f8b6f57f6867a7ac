// Window functions shared by the FIR build and the analysers.
//
// With n the length, j = 0..n-1 and d = 2 pi/(n - 1), MakeWindow returns a new double[n]
// that the caller deletes (delete[]). unitSum divides every value by the sum of all values.
// Any type outside 1..13 gives the Hamming window. The Kaiser windows use
// u = (j - floor(n/2))/(n - 1), which runs over about -1/2..1/2 only, so they do not fall
// to their usual edge value. A length of 1 is not meaningful (it divides by n - 1 = 0).
#pragma once

enum WindowType : unsigned {
  kWindow_Hamming = 0,
  kWindow_Blackman = 1,
  kWindow_Kaiser4 = 2,
  kWindow_Kaiser5 = 3,
  kWindow_Kaiser6 = 4,
  kWindow_Kaiser8 = 5,
  kWindow_Rectangular = 6,
  kWindow_Hann = 7,
  kWindow_Triangular = 8,
  kWindow_BlackmanHarris4 = 9,
  kWindow_FlatTop = 10,
  kWindow_HannSquared = 11,
  kWindow_Sinc = 12,
  kWindow_BlackmanHarris7 = 13,
};

double* MakeWindow(unsigned n, WindowType type, bool unitSum);

// Modified Bessel function of the first kind, order 0, by its power series.
double BesselI0(double x);
