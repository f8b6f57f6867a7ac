// The band switches the processing road acts on: each band's on and solo switches and its
// routing. The parameter-change handler copies them from the parameter cache under the
// plug-in mutex, in the same hold as the designs they go with, so a block never plays a
// switch without its design (a band's settings change without a redesign while it is off).
// The audio thread reads them only under the mutex.
#pragma once

#include "core/param_ids.h"
#include "engine/band_takes_part.h"

struct BandSwitches {
  int active[kNumBands] = {};
  int solo[kNumBands] = {};
  int routing[kNumBands] = {};  // 0 All, 1 Left, 2 Right, 3 Mid, 4 Side

  bool AnySolo() const {
    for (int s : solo)
      if (s != 0) return true;
    return false;
  }
  bool TakesPart(int band, bool anySolo) const { return BandTakesPart(active[band] != 0, solo[band] != 0, anySolo); }
};
