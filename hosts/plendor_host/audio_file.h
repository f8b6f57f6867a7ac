// Whole audio files in memory as one float array per channel, read and written with libsndfile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hosts/plendor_host/pending_file.h"

#include "hosts/plendor_host/pending_file.h"

struct AudioData {
  double rate = 0.0;
  std::vector<std::vector<float>> channels;  // all the same length
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads any file libsndfile reads (WAV, AIFF, ...) with one or two channels. Throws
// std::runtime_error naming the file and what is wrong with it.
AudioData ReadAudioFile(const std::string& path);

// A 32-bit float WAV that appears under its name only once it is complete (PendingFile).
class FloatWavOutput {
 public:
  explicit FloatWavOutput(const std::string& path) : mFile(path) {}

  // Writes frames [first, first + count) of `audio` and renames the file into place.
  void Commit(const AudioData& audio, size_t first, size_t count);

 private:
  PendingFile mFile;
};
