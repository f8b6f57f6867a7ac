// Which of a band's value controls its filter type leaves without meaning: the cut,
// band-pass and notch shapes have no gain, the shelves and the A peak no slope, the
// D shelves no Q, the flat tilt neither slope nor Q.
#pragma once

struct BandControlUse {
  bool slope, gain, q;
};

// Types 0..15 (EqBandType); any other type uses all three.
inline BandControlUse BandControlsUsed(unsigned type) {
  switch (type) {
    case 0: case 3: case 4: case 5: return {false, true, true};
    case 6: return {false, true, false};
    case 12: case 13: case 14: return {true, true, false};
    case 1: case 2: case 7: case 8: case 10: case 11: case 15: return {true, false, true};
    default: return {true, true, true};
  }
}
