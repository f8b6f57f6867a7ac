/*
 * Compares grouping keys and sizes the buffers; Make calls Size first, which invalidates the
 * grouping and clears per-group data before the bins are assigned.
 */
#include "display/bin_groups.h"

#include <algorithm>
#include <cstring>

bool BinGroupsKey::operator==(const BinGroupsKey& o) const {
  // Bit for bit: a window that differs in the last place may group a bin differently.
  const float a[] = {binHz, visMin, visMax, visLogMin, visLogSpan, width};
  const float b[] = {o.binHz, o.visMin, o.visMax, o.visLogMin, o.visLogSpan, o.width};
  return kind == o.kind && numBins == o.numBins && groups == o.groups && std::memcmp(a, b, sizeof a) == 0;
}

void BinGroups::Size(const BinGroupsKey& key) {
  mKey = key;
  mValid = false;
  // The buffers only grow, so entries past the key's counts keep stale values.
  if (mGroupOf.size() < size_t(key.numBins)) mGroupOf.resize(size_t(key.numBins));
  if (mFreq.size() < size_t(key.groups)) {
    mFreq.resize(size_t(key.groups));
    mHasData.resize(size_t(key.groups));
  }
  // Only the first key.groups entries are cleared; every group starts empty at 0 Hz.
  std::fill(mFreq.begin(), mFreq.begin() + key.groups, 0.f);
  std::fill(mHasData.begin(), mHasData.begin() + key.groups, uint8_t(0));
}
