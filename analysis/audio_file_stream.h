// AudioFileStream: reads a WAV or AIFF/AIFC recording block by block as double-precision
// channels, for analyses whose memory must not grow with the file's length. It accepts
// exactly the files AudioFileReader accepts and decodes every sample to the same value
// (32-bit float first, then widened), so a streamed analysis equals a whole-file one.
//
// The file is opened by the rule for outside files (regular files only, never blocking)
// and stays open until the stream is destroyed. Memory: one block of at most the frames the
// caller asks for. Main thread; nothing is logged or thrown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "analysis/audio_file_layout.h"

class AudioFileStream {
 public:
  // Opens the recording and reads its header; 0 or a negative kAudioFile_* code. When the
  // file cannot be opened (kAudioFile_ErrOpen), OpenReason() says why. A header that
  // promises more frames than the file holds is refused here (kAudioFile_ErrChunk).
  int Open(const char* path);
  const std::string& OpenReason() const { return mOpenReason; }

  uint64_t GetNumFrames() const { return mLayout.frames; }
  uint32_t GetSampleRate() const { return mLayout.rate; }
  uint16_t GetNumChannels() const { return mLayout.channels; }

  // Reads the next frames, at most maxFrames, into channels[0 .. GetNumChannels() - 1].
  // Returns the frames read, 0 at the end, or kAudioFile_ErrChunk when the file ended
  // early (it shrank after it was opened).
  int64_t Read(double* const* channels, int maxFrames);
  // Back to the first frame; false when the file cannot seek.
  bool Rewind();

 private:
  struct Closer {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, Closer> mFile;
  std::string mOpenReason;
  AudioFileLayout mLayout;
  off_t mDataStart = 0;
  uint64_t mPosition = 0;  // frames read since the first
  std::vector<uint8_t> mBytes;
  std::vector<float> mFloats;
};
