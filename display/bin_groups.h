// Which group (a pixel column, a bucket or a bar) each analyser bin falls into on the
// display's plot, and the frequency and presence of each group: what the curve renderer
// would work out bin by bin (a log10 each) for every curve, kept while the bins, the
// frequency window, the plot's width and the grouping stay the same.
//
// Make takes the renderer's own index rule, so that a kept grouping is exactly the one it
// would compute. Memory grows to the largest bin and group counts seen and is kept; Make
// allocates only when they grow. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BinGroupsKey {
  int kind = -1;  // the caller's name for its index rule
  int numBins = 0;
  int groups = 0;
  float binHz = 0.f;
  float visMin = 0.f, visMax = 0.f, visLogMin = 0.f, visLogSpan = 0.f;
  float width = 0.f;
  bool operator==(const BinGroupsKey& o) const;
};

class BinGroups {
 public:
  bool Holds(const BinGroupsKey& key) const { return mValid && mKey == key; }
  // Groups bin k (at frequency `hzOf(k)`) into `indexOf(hz)` (0 .. key.groups - 1); a
  // group keeps the frequency of the last bin it got.
  template <class HzOf, class IndexOf>
  void Make(const BinGroupsKey& key, HzOf&& hzOf, IndexOf&& indexOf) {
    Size(key);
    for (int k = 0; k < key.numBins; ++k) {
      const float hz = hzOf(k);
      const int g = indexOf(hz);
      mGroupOf[size_t(k)] = g;
      mHasData[size_t(g)] = 1;
      mFreq[size_t(g)] = hz;
    }
    mValid = true;
  }
  const int32_t* GroupOf() const { return mGroupOf.data(); }
  const float* Freq() const { return mFreq.data(); }
  const uint8_t* HasData() const { return mHasData.data(); }

 private:
  void Size(const BinGroupsKey& key);

  BinGroupsKey mKey;
  bool mValid = false;
  std::vector<int32_t> mGroupOf;  // per bin
  std::vector<float> mFreq;       // per group
  std::vector<uint8_t> mHasData;  // per group
};
