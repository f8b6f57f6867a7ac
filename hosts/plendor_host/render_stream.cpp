/*
 * Pull and Push each pass frames through a fixed buffer of interleaved frames. Pull refills its
 * buffer from the file whenever the held frames are used up, spreads them into the per-channel
 * block buffers, and pads with silence once Read returns none. Push drops the first `skip`
 * rendered frames, interleaves the rest and writes the buffer out each time it fills. Flush writes
 * what is left and must follow the last Push.
 */
#include "hosts/plendor_host/render_stream.h"

#include <algorithm>

namespace {

// Frames per buffer, over all channels together: a stereo buffer holds 131072 floats.
constexpr size_t kBufferFrames = 65536;

}  // namespace

RenderStream::RenderStream(AudioFileSource& input, size_t total, FloatWavOutput* output, size_t skip)
    : mInput(input),
      mOutput(output),
      mChannels(input.Channels()),
      mTotal(total),
      mSkip(skip),
      mIn(kBufferFrames * size_t(mChannels)),
      mOut(output ? kBufferFrames * size_t(mChannels) : 0) {}

void RenderStream::Pull(float* const* channels, uint32_t frames) {
  const size_t nch = size_t(mChannels);
  for (size_t done = 0; done < frames;) {
    if (mInAt == mInHeld) {
      mInAt = 0;
      mInHeld = mInput.Read(mIn.data(), kBufferFrames);
      // After the end, every later Pull reads again, finds nothing and returns silence.
      if (mInHeld == 0) {  // past the input's end: silence
        for (size_t c = 0; c < nch; ++c) std::fill(channels[c] + done, channels[c] + frames, 0.0f);
        return;
      }
    }
    const size_t n = std::min(size_t(frames) - done, mInHeld - mInAt);
    for (size_t c = 0; c < nch; ++c)
      for (size_t i = 0; i < n; ++i) channels[c][done + i] = mIn[(mInAt + i) * nch + c];
    mInAt += n;
    done += n;
  }
}

void RenderStream::Push(const float* const* channels, uint32_t frames) {
  if (!mOutput) return;
  const size_t nch = size_t(mChannels);
  // With skip 300 and blocks of 256, the first Push drops all 256 frames (skip becomes 44), and
  // the next drops 44 and keeps 212.
  size_t done = std::min<size_t>(frames, mSkip);
  mSkip -= done;
  while (done < frames) {
    const size_t n = std::min(size_t(frames) - done, kBufferFrames - mOutHeld);
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < nch; ++c) mOut[(mOutHeld + i) * nch + c] = channels[c][done + i];
    mOutHeld += n;
    done += n;
    // A full buffer is written at once, so mOutHeld never passes kBufferFrames.
    if (mOutHeld == kBufferFrames) Flush();
  }
}

void RenderStream::Flush() {
  if (mOutput && mOutHeld > 0) mOutput->Write(mOut.data(), mOutHeld);
  mOutHeld = 0;
}
