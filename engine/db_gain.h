// Level to gain as the engine converts it: -144 dB or less is silence.
#pragma once

#include <cmath>

inline double DbToGain(double db) { return db <= -144.0 ? 0.0 : std::pow(10.0, db / 20.0); }

// The gain of a level that rarely changes, converted again only when it does: the audio
// thread asks for it every block.
class CachedDbGain {
 public:
  double operator()(double db) {
    if (db != mDb) {
      mDb = db;
      mGain = DbToGain(db);
    }
    return mGain;
  }

 private:
  double mDb = 0.0;
  double mGain = 1.0;
};
