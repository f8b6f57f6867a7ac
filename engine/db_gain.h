// Level to gain as the engine converts it: -144 dB or less is silence.
#pragma once

#include <cmath>

inline double DbToGain(double db) { return db <= -144.0 ? 0.0 : std::pow(10.0, db / 20.0); }

// The gain of a level that rarely changes, converted again only when it does: the audio
// thread asks for it every block.
class CachedDbGain {
 public:
  double operator()(double db) {
    if (db != db_) {
      db_ = db;
      gain_ = DbToGain(db);
    }
    return gain_;
  }

 private:
  double db_ = 0.0;
  double gain_ = 1.0;
};
