// The frames a file render takes and gives, block by block, on the thread that renders:
// the input file's frames, then silence up to `total` (a render compensated for the latency
// runs on by it); the rendered frames from `skip` on (the latency it drops) go to the output
// as they come, or nowhere when there is none (the editor's render). Both pass through
// buffers of a fixed number of frames, so that the memory a render takes does not grow with
// the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/common/audio_file.h"
#include "hosts/common/float_wav_output.h"

class RenderStream {
 public:
  RenderStream(AudioFileSource& input, size_t total, FloatWavOutput* output, size_t skip);

  int Channels() const { return mChannels; }
  double Rate() const { return mInput.Rate(); }
  size_t Total() const { return mTotal; }

  // The next `frames` frames of each channel. Throws as AudioFileSource::Read does.
  void Pull(float* const* channels, uint32_t frames);
  // The next `frames` rendered frames of each channel.
  void Push(const float* const* channels, uint32_t frames);
  // Writes the rendered frames still held; the last call.
  void Flush();

 private:
  AudioFileSource& mInput;
  FloatWavOutput* mOutput;
  int mChannels;
  size_t mTotal;
  size_t mSkip;
  std::vector<float> mIn, mOut;  // interleaved
  size_t mInAt = 0, mInHeld = 0, mOutHeld = 0;
};
