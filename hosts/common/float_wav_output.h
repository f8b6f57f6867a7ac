// A 32-bit float WAV written with libsndfile that appears under its name only once it is
// complete (PendingFile): frames go in as they come, and Commit completes the header and
// renames the file into place. It replaces nothing but a WAV file. Errors throw
// std::runtime_error naming the file and the reason; an output not committed leaves nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "hosts/common/audio_file.h"
#include "hosts/common/pending_file.h"

class FloatWavOutput {
 public:
  // Creates the temporary file, so that an output that cannot be written is found before
  // any work is done.
  explicit FloatWavOutput(const std::string& path);
  ~FloatWavOutput();
  FloatWavOutput(const FloatWavOutput&) = delete;
  FloatWavOutput& operator=(const FloatWavOutput&) = delete;

  // Starts the file: its rate and channels.
  void Begin(double rate, int channels);
  // Appends `frames` interleaved frames.
  void Write(const float* interleaved, size_t frames);
  // Completes the file and renames it into place.
  void Commit();

  // All at once: frames [first, first + count) of `audio`, committed.
  void Commit(const AudioData& audio, size_t first, size_t count);

 private:
  struct SndFileCloser {
    void operator()(struct sf_private_tag* file) const;
  };
  PendingFile mFile;
  std::unique_ptr<struct sf_private_tag, SndFileCloser> mSnd;  // closed before mFile goes
};
