/*
 * Streams a recording block by block after the shared layout reader has parsed its header. Open
 * parses the header, records where the samples begin and refuses a header that promises more bytes
 * than remain. Read decodes the next block to floats and copies each channel into the caller's
 * double arrays. Rewind returns to the recorded start. mPosition counts frames delivered and
 * bounds each read by the header's frame count.
 */
#include "analysis/audio_file_stream.h"

#include <algorithm>
#include <cstdio>

#include "analysis/audio_file_io.h"
#include "analysis/audio_file_reader.h"

int AudioFileStream::Open(const char* path) {
  mFile.reset(audiofileio::OpenRecording(path, mOpenReason));
  if (!mFile) return kAudioFile_ErrOpen;
  // Layout and position are reset before parsing, and the layout again on each failure, so after a
  // failed Open the frame count is 0 and Read returns 0.
  mLayout = AudioFileLayout();
  mPosition = 0;
  const int result = ReadAudioFileLayout(mFile.get(), mLayout);
  if (result != kAudioFile_Ok) {
    mLayout = AudioFileLayout();
    return result;
  }
  // With no frames the file position is not at any sample, so no start is recorded and Read
  // returns 0 at once.
  if (mLayout.frames == 0) return kAudioFile_Ok;
  const uint64_t frameBytes = uint64_t(mLayout.channels) * uint64_t(SampleCodingBytes(mLayout.coding));
  mDataStart = ftello(mFile.get());
  if (mDataStart < 0 || mLayout.frames * frameBytes > audiofileio::BytesLeft(mFile.get())) {
    mLayout = AudioFileLayout();
    return kAudioFile_ErrChunk;
  }
  return kAudioFile_Ok;
}

int64_t AudioFileStream::Read(double* const* channels, int maxFrames) {
  if (!mFile || maxFrames <= 0 || mPosition >= mLayout.frames) return 0;
  // A block never passes the header's frame count, so the last block may be shorter than
  // maxFrames.
  const size_t frames = size_t(std::min<uint64_t>(uint64_t(maxFrames), mLayout.frames - mPosition));
  const uint32_t numChannels = mLayout.channels;
  const size_t frameBytes = size_t(numChannels) * size_t(SampleCodingBytes(mLayout.coding));
  mBytes.resize(frames * frameBytes);
  // Open already checked the byte count, so a short read here means the file lost bytes after
  // opening.
  if (std::fread(mBytes.data(), 1, mBytes.size(), mFile.get()) != mBytes.size()) return kAudioFile_ErrChunk;
  mFloats.resize(frames * numChannels);
  // Channel c's decoded floats lie at c × frames. std::copy widens each one to double, giving the
  // same values the whole-file reader holds.
  DecodeInterleaved(mBytes.data(), mLayout.coding, numChannels, frames, mFloats.data());
  for (uint32_t c = 0; c < numChannels; ++c) {
    const float* from = mFloats.data() + size_t(c) * frames;
    std::copy(from, from + frames, channels[c]);
  }
  mPosition += frames;
  return int64_t(frames);
}

bool AudioFileStream::Rewind() {
  // mDataStart is the position just after the header, recorded by Open, so Rewind restarts at the
  // first sample.
  if (!mFile || fseeko(mFile.get(), mDataStart, SEEK_SET) != 0) return false;
  mPosition = 0;
  return true;
}
