// The offline analysers index the nominal table up to 21800 Hz (entry 347) and count
// over all of it: the whole table must be there.
#include <gtest/gtest.h>

#include "analysis/mfft.h"
#include "analysis/mfft1.h"
#include "analysis/nominal_frequencies.h"

namespace {

TEST(NominalTableReach, HoldsAllFourHundredEntries) {
  ASSERT_EQ(kNominalFrequencies.size(), 400u);
  EXPECT_EQ(kNominalFrequencies[0], 1.0);
  EXPECT_EQ(kNominalFrequencies[80], 10.0);
  EXPECT_EQ(kNominalFrequencies[347], 21800.0);
  EXPECT_EQ(kNominalFrequencies[399], 97500.0);
  for (int i = 1; i < 400; ++i) ASSERT_GT(kNominalFrequencies[i], kNominalFrequencies[i - 1]) << i;
}

TEST(NominalTableReach, AnalysersSeeTheWholeTable) {
  CMFFT fft;
  fft.LoadNominalTable();
  // Entries at every step across the table, and all 80 entries below 10 Hz.
  const struct { int type; double count; } all[] = {{0, 50}, {1, 100}, {2, 200}, {3, 400}};
  for (const auto& a : all) EXPECT_EQ(fft.QueryNominalTable(-1, 0, a.type, 0.0, 1e9), a.count);
  EXPECT_EQ(fft.QueryNominalTable(-2, 0, 3, 10.0, 0.0), 80.0);
  EXPECT_EQ(fft.QueryNominalTable(399, 0, 3, 0.0, 0.0), 97500.0);
  CMFFT1 second;
  EXPECT_EQ(second.QueryNominalTable(49, 7, 0, 0.0, 0.0), 97500.0);  // index 399
  EXPECT_EQ(second.QueryNominalTable(-1, 0, 3, 1.0, 97500.0), 400.0);
}

}  // namespace
