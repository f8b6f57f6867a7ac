// Which of a band's value controls its filter type leaves without meaning (the type's
// traits); the internal gain type and any value that is no type use all three.
#pragma once

#include "engine/band_type_traits.h"

struct BandControlUse {
  bool slope, gain, q;
};

inline BandControlUse BandControlsUsed(unsigned type) {
  if (type >= unsigned(kEqBandTypeCount)) return {true, true, true};
  const BandTypeTraits& t = kBandTypeTraits[type];
  return {t.slope, t.gain, t.q};
}
