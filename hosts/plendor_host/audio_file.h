// Whole audio files in memory as one float array per channel, read and written with libsndfile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct AudioData {
  double rate = 0.0;
  std::vector<std::vector<float>> channels;  // all the same length
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads any file libsndfile reads (WAV, AIFF, ...) with one or two channels. Throws
// std::runtime_error naming the file and what is wrong with it.
AudioData ReadAudioFile(const std::string& path);

// A 32-bit float WAV that appears under its name only once it is complete: it is written
// to a temporary file in the same folder, renamed by Commit, and removed if the object
// dies uncommitted. The constructor creates the temporary file, so an output that cannot
// be written is found before any work is done. Errors throw std::runtime_error naming the file.
class FloatWavOutput {
 public:
  explicit FloatWavOutput(const std::string& path);
  ~FloatWavOutput();
  FloatWavOutput(const FloatWavOutput&) = delete;
  FloatWavOutput& operator=(const FloatWavOutput&) = delete;

  // Writes frames [first, first + count) of `audio` and renames the file into place.
  void Commit(const AudioData& audio, size_t first, size_t count);

 private:
  [[noreturn]] void Fail(const std::string& why) const;

  std::string mPath;
  std::string mTempPath;
  int mFd = -1;
};
