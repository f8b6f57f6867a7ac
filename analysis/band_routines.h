// Routines that turn a magnitude spectrum of numBins bins into values on a table of
// band frequencies F(i) (ascending, Hz), shared by the offline analysers.
//
// Bin spacing everywhere: w = (sampleRate / 2) / (numBins - 1). A band is worked only
// when its upper neighbour F(i + 1) (its own frequency for the last band) lies at or
// below sampleRate / 2; other bands keep what `out` held. Bin indices are int(F / w),
// kept within 0 .. numBins - 1 so that a table that is not ascending cannot read
// outside the spectrum. Fewer than 2 bins: nothing is written.
#pragma once

// Bands per octave for a band resolution index: 1, 3, 6, 12, 24 for 1..5; 1 otherwise.
int BandsPerOctaveForResolution(int resolution);

// With step = log10(2 ratio) / bands: n = trunc((log10(high + 1) - log10(low)) / (step x
// bands)); returns bands x n + 1, or 0 when n is 0 (or the arguments give no finite n).
int CountLogBands(double ratio, int bands, double low, double high);
// Writes the CountLogBands frequencies 10^(log10(low) + i x step).
void MakeLogBands(double* out, double ratio, int bands, double low, double high);

// Over a table of 400 nominal frequencies, with the nominal step of the resolution type:
// row -1: entries at multiples of the step within [a, b]; row -2: entries below a;
// otherwise the entry at row x step + col (0 outside the table).
double QueryNominalTable(const double* table, int row, int col, int type, double a, double b);

// Least-squares line through (k x binWidth, ln values[k]) for k = first .. last; the
// exponentials of the line at first x binWidth and last x binWidth (a single point:
// both are values[first]).
void FitLogLinearRange(const double* values, int first, int last, double* lowOut,
                       double* highOut, double binWidth);

// Mean of values[first .. last] inclusive.
double MeanOfRange(const double* values, int first, int last);

// Each band the mean of the bins from int(F(i - 1) / w) to int(F(i + 1) / w) (its own
// frequency in place of a missing neighbour). With singleBinEnds, band 0 and the last
// band take the single bin int(F(i) / w) instead.
void AverageBinsToBands(const double* bins, int numBins, const double* bandFreqs, int numBands,
                        double* out, double sampleRate, bool singleBinEnds);

// Exponential fit per band over the bins int(F(i) / w) .. int(F(i + 1) / w) (one more when
// equal), taken at the first bin, for each band below the last. offlineRules: band 0
// takes its single bin, bands from 16000 Hz up their first bin unfitted, and the band
// before the last sets the last band to the last bin of its range; otherwise the band
// before the last sets the last band to the fit at its last bin.
void FitBinsToBands(const double* bins, int numBins, const double* bandFreqs, int numBands,
                    double* out, double sampleRate, bool offlineRules);

// One bin per band: int(F(i) / w) for each band below the last; the band before the
// last sets the last band to int(F(last) / w), one bin higher when equal to its own.
void PickBinsToBands(const double* bins, int numBins, const double* bandFreqs, int numBands,
                     double* out, double sampleRate);

// Walks j = 0 .. count - 1 and copies src[j] to the next of the numBands slots whenever
// j / count x sampleRate / 2 reaches that band's frequency.
void PickBinsByFrequency(const double* src, int count, const double* bandFreqs, int numBands,
                         double* dst, double sampleRate);
