// Whole audio files in memory as one float array per channel, read and written with libsndfile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hosts/common/pending_file.h"

struct AudioData {
  double rate = 0.0;
  std::vector<std::vector<float>> channels;  // all the same length
  size_t promisedFrames = 0;                 // what the file's header says it holds; 0: unsaid
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads any file libsndfile reads (WAV, AIFF, ...) with one or two channels. Throws
// std::runtime_error naming the file and what is wrong with it. A file that ends before
// its header says is read as far as it goes (CutOffText says so).
AudioData ReadAudioFile(const std::string& path);

// "audio file 'PATH' is cut off: N frames read of the M its header promises" when the
// audio ends before what the header of a WAV or AIFF file of plain samples promises;
// empty otherwise.
std::string CutOffText(const std::string& path, const AudioData& audio);

// A 32-bit float WAV that appears under its name only once it is complete (PendingFile); it
// replaces nothing but a WAV file.
class FloatWavOutput {
 public:
  explicit FloatWavOutput(const std::string& path) : mFile(path, {FileKind::kWav, {}}) {}

  // Writes frames [first, first + count) of `audio` and renames the file into place.
  void Commit(const AudioData& audio, size_t first, size_t count);

 private:
  PendingFile mFile;
};
