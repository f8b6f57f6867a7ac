// libsndfile as the independent reader and writer of the reader's fixtures.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace readertest {

// ok is true only when the file opened and every frame was read; on failure the other fields stay
// at their defaults.
struct SndfileAudio {
  bool ok = false;
  int channels = 0;
  int64_t frames = 0;
  int rate = 0;
  std::vector<float> interleaved;
};

// Writes interleaved 32-bit integers (libsndfile keeps the top bits for narrower formats).
inline bool SndfileWriteInts(const std::string& path, int format, int channels, int rate,
                             const std::vector<int>& interleaved) {
  // SF_INFO is zeroed first, so only the channels, rate and format set below reach sf_open for
  // writing.
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  // Frames are the value count divided by channels; 2002 stereo values give 1001 frames.
  const sf_count_t n = sf_count_t(interleaved.size()) / channels;
  const bool ok = sf_writef_int(f, interleaved.data(), n) == n;
  // The file is closed even after a short write, and success needs both a full write and a clean
  // close.
  return sf_close(f) == 0 && ok;
}

inline bool SndfileWriteFloats(const std::string& path, int format, int channels, int rate,
                               const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t n = sf_count_t(interleaved.size()) / channels;
  const bool ok = sf_writef_float(f, interleaved.data(), n) == n;
  return sf_close(f) == 0 && ok;
}

inline SndfileAudio SndfileRead(const std::string& path) {
  SndfileAudio out;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return out;
  out.channels = info.channels;
  out.frames = info.frames;
  out.rate = info.samplerate;
  // The buffer holds frames times channels floats, the interleaved layout that sf_readf_float
  // fills.
  out.interleaved.resize(size_t(info.frames) * size_t(info.channels));
  out.ok = sf_readf_float(f, out.interleaved.data(), info.frames) == info.frames;
  sf_close(f);
  return out;
}

}  // namespace readertest
