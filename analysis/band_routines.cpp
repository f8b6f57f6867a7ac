/*
 * Maps a magnitude spectrum onto a table of band frequencies in three ways: the mean of bins, an
 * exponential fit, or a single bin. It also holds helpers that build log-spaced band tables and
 * query the nominal frequency table. Each mapping gets the bin spacing from BinSpacing and skips
 * bands above Nyquist through UpperAtOrBelowNyquist. BinIndex turns frequencies into indices, so
 * no index leaves 0 .. numBins - 1. FitBinsToBands relies on FitLogLinearRange, and
 * AverageBinsToBands on MeanOfRange.
 */
#include "analysis/band_routines.h"

#include <climits>
#include <cmath>

#include "analysis/nominal_frequencies.h"

namespace {

constexpr double kFitUnfittedFromHz = 16000.0;

double BinSpacing(int numBins, double sampleRate) {
  // For example, 4096 bins at 44100 Hz give 22050 / 4095 ≈ 5.385 Hz per bin, so 1000 Hz falls in
  // bin int(185.7) = 185.
  return (sampleRate / 2.0) / static_cast<double>(numBins - 1);
}

// int(f / w), kept inside the spectrum.
int BinIndex(double f, double w, int numBins) {
  const double q = f / w;
  // Written as !(q >= 0) so that NaN, as well as negatives, maps to bin 0.
  if (!(q >= 0.0)) return 0;
  if (q >= static_cast<double>(numBins - 1)) return numBins - 1;
  return static_cast<int>(q);
}

bool UpperAtOrBelowNyquist(double upper, double sampleRate) {
  return upper <= sampleRate / 2.0;  // false for NaN as well
}

}  // namespace

int BandsPerOctaveForResolution(int resolution) {
  static constexpr int kBandsPerOctave[6] = {1, 1, 3, 6, 12, 24};
  return resolution >= 0 && resolution <= 5 ? kBandsPerOctave[resolution] : 1;
}

int CountLogBands(double ratio, int bands, double low, double high) {
  if (bands < 1) return 0;
  // For example, with ratio 1, 3 bands and 10 to 22050 Hz, step x bands = log10 2 ≈ 0.301. Then n
  // = (4.3434 - 1) / 0.301 ≈ 11.1, truncated to 11, which gives 34 frequencies.
  const double step = std::log10(2.0 * ratio) / bands;
  const double n = (std::log10(high + 1.0) - std::log10(low)) / (step * bands);
  // The upper bound keeps bands x n + 1 within int, and a NaN n fails the first test.
  if (!(n >= 1.0) || n >= static_cast<double>((INT_MAX - 1) / bands)) return 0;
  return bands * static_cast<int>(n) + 1;
}

void MakeLogBands(double* out, double ratio, int bands, double low, double high) {
  const int count = CountLogBands(ratio, bands, low, high);
  if (count == 0) return;
  const double step = std::log10(2.0 * ratio) / bands;
  const double start = std::log10(low);
  for (int i = 0; i < count; ++i) out[i] = std::pow(10.0, start + i * step);
}

double QueryNominalTable(const double* table, int row, int col, int type, double a, double b) {
  const int step = NominalStep(type);
  if (row == -1) {
    int count = 0;
    // This counts only stepped entries, while row -2 counts every entry.
    for (int i = 0; i < kNumNominalFrequencies; i += step) count += table[i] >= a && table[i] <= b;
    return count;
  }
  if (row == -2) {
    int count = 0;
    for (int i = 0; i < kNumNominalFrequencies; ++i) count += table[i] < a;
    return count;
  }
  // Computed in long long so that row x step cannot overflow int before the bounds check.
  const long long index = static_cast<long long>(row) * step + col;
  return index >= 0 && index < kNumNominalFrequencies ? table[index] : 0.0;
}

void FitLogLinearRange(const double* values, int first, int last, double* lowOut,
                       double* highOut, double binWidth) {
  double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
  const int n = last - first + 1;
  for (int k = first; k <= last; ++k) {
    const double x = k * binWidth, y = std::log(values[k]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double den = n * sxx - sx * sx;
  // With fewer than two points, or all x equal, the slope is undefined, so both ends take the
  // first value.
  if (n < 2 || den == 0.0) {
    *lowOut = *highOut = values[first];
    return;
  }
  const double slope = (n * sxy - sx * sy) / den;
  const double intercept = (sy - slope * sx) / n;
  *lowOut = std::exp(intercept + slope * first * binWidth);
  *highOut = std::exp(intercept + slope * last * binWidth);
}

double MeanOfRange(const double* values, int first, int last) {
  double sum = 0.0;
  for (int k = first; k <= last; ++k) sum += values[k];
  // An empty range (last < first) gives 0 rather than dividing by zero or by a negative count.
  return last >= first ? sum / (last - first + 1) : 0.0;
}

void AverageBinsToBands(const double* bins, int numBins, const double* bandFreqs, int numBands,
                        double* out, double sampleRate, bool singleBinEnds) {
  if (numBins < 2) return;
  const double w = BinSpacing(numBins, sampleRate);
  for (int i = 0; i < numBands; ++i) {
    const bool last = i == numBands - 1;
    const double upper = last ? bandFreqs[i] : bandFreqs[i + 1];
    if (!UpperAtOrBelowNyquist(upper, sampleRate)) continue;
    if (singleBinEnds && (i == 0 || last)) {
      out[i] = bins[BinIndex(bandFreqs[i], w, numBins)];
      continue;
    }
    const int lo = BinIndex(i == 0 ? bandFreqs[0] : bandFreqs[i - 1], w, numBins);
    const int hi = BinIndex(upper, w, numBins);
    // Clamping hi to lo keeps the range non-empty when the table is not ascending.
    out[i] = MeanOfRange(bins, lo, hi < lo ? lo : hi);
  }
}

void FitBinsToBands(const double* bins, int numBins, const double* bandFreqs, int numBands,
                    double* out, double sampleRate, bool offlineRules) {
  if (numBins < 2) return;
  const double w = BinSpacing(numBins, sampleRate);
  for (int i = 0; i + 1 < numBands; ++i) {
    if (!UpperAtOrBelowNyquist(bandFreqs[i + 1], sampleRate)) continue;
    const int lo = BinIndex(bandFreqs[i], w, numBins);
    int hi = BinIndex(bandFreqs[i + 1], w, numBins);
    // A band whose two frequencies fall in one bin is widened to two bins so the fit has two
    // points, unless lo is already the last bin.
    if (hi <= lo) hi = lo + 1 < numBins ? lo + 1 : lo;
    double atLo = 0.0, atHi = 0.0;
    FitLogLinearRange(bins, lo, hi, &atLo, &atHi, w);
    if (offlineRules) {
      out[i] = i == 0 || bandFreqs[i] >= kFitUnfittedFromHz ? bins[lo] : atLo;
      if (i + 2 == numBands) out[i + 1] = bins[hi];
    } else {
      out[i] = atLo;
      if (i + 2 == numBands) out[i + 1] = atHi;
    }
  }
}

void PickBinsToBands(const double* bins, int numBins, const double* bandFreqs, int numBands,
                     double* out, double sampleRate) {
  if (numBins < 2) return;
  const double w = BinSpacing(numBins, sampleRate);
  for (int i = 0; i + 1 < numBands; ++i) {
    if (!UpperAtOrBelowNyquist(bandFreqs[i + 1], sampleRate)) continue;
    const int own = BinIndex(bandFreqs[i], w, numBins);
    out[i] = bins[own];
    if (i + 2 == numBands) {
      int k = BinIndex(bandFreqs[i + 1], w, numBins);
      // Stepping one bin up keeps the last band from repeating the previous band's bin when both
      // fall in the same bin.
      if (k == own && k + 1 < numBins) ++k;
      out[i + 1] = bins[k];
    }
  }
}

void PickBinsByFrequency(const double* src, int count, const double* bandFreqs, int numBands,
                         double* dst, double sampleRate) {
  int band = 0;
  for (int j = 0; j < count && band < numBands; ++j) {
    // Entry j lies at j x sampleRate / 2 / count Hz. Each band takes the first entry at or above
    // its frequency, and bands beyond the last entry stay unwritten.
    const double f = static_cast<double>(j) / count * sampleRate / 2.0;
    if (f >= bandFreqs[band]) dst[band++] = src[j];
  }
}
