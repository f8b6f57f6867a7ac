// AudioFileReader: loads a WAV (PCM 8-32 bit, 32-bit float, extensible) or AIFF/AIFC
// ("NONE", "fl32"/"FL32") recording into memory as 32-bit float samples, one contiguous
// array per channel (planar: channel c's frames at [c x frames, (c + 1) x frames)).
//
// Every operation that touches a file opens it, works, and closes it before returning;
// it returns 0 or one of the negative kAudioFile_* codes below. The readers open by the
// rule for outside files (platform/files/outside_file.h): only regular files are read, and
// a named pipe is refused at once (kAudioFile_ErrOpen) instead of blocking the caller. Nothing is logged and
// nothing is thrown. Declared sizes are checked against the bytes the file really holds
// before anything is allocated, so a hostile header costs at most the file's own size.
//
// Sample replacement: a call that changes the samples first clears the ready flag, then
// waits (yielding the processor) while a user of GetChannel(..., markBusy = true) still
// holds a channel pointer, and only then frees the old array. A holder releases the
// samples with GetChannel(any, false). A holder must not replace the samples itself: the
// replacement would wait for it forever.
//
// Not thread-safe otherwise: one thread reads and replaces; another may only hold
// channel pointers through the busy flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

enum class SampleCoding : uint8_t;

enum AudioFileResult : int {
  kAudioFile_Ok = 0,
  kAudioFile_ErrOpen = -1,          // empty path, or the file cannot be opened
  kAudioFile_ErrChunk = -2,         // missing chunk, zero channels/bits, truncated header or data
  kAudioFile_ErrNoFrames = -3,      // the headerless reader read no frames
  kAudioFile_ErrTooLarge = -4,      // the RIFF size would exceed 32 bits, or a write fell short
  kAudioFile_ErrShortWrite = -5,    // the appender wrote fewer frames than it holds
  kAudioFile_ErrContainer = -6,     // neither RIFF/WAVE nor FORM/AIFF/AIFC
  kAudioFile_ErrFormat = -7,        // unsupported sample format, block alignment or rate
  kAudioFile_ErrMismatch = -8,      // the file to append to does not match the samples
  kAudioFile_ErrNoData = -9,        // nothing complete is loaded to write or append
  kAudioFile_ErrReadAlloc = -10,    // the temporary file buffer cannot be allocated
  kAudioFile_ErrAlloc = -11,        // the sample array cannot be allocated
};

// Reverse the bytes of a value in place.
void SwapBytes32(uint32_t* value);
void SwapBytes16(uint16_t* value);

class AudioFileReader {
 public:
  AudioFileReader() = default;
  ~AudioFileReader() = default;
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  // Reads a WAV or AIFF/AIFC file. startFrame skips frames at the beginning; frameLimit 0
  // reads everything, otherwise at most frameLimit frames; headerOnly fills the header
  // fields and the frame count that would be read, with no samples. An empty path returns
  // kAudioFile_ErrOpen without touching anything.
  int Open(const char* path, uint32_t startFrame, uint32_t frameLimit, bool headerOnly);

  // One channel's GetNumFrames() samples, or null (channel out of range, or nothing ready).
  // markBusy = true keeps the samples alive until a later call with markBusy = false.
  float* GetChannel(uint32_t channel, bool markBusy);

  uint32_t GetNumFrames() const { return mNumFrames; }
  uint32_t GetSampleRate() const { return mSampleRate; }
  int16_t GetBitsPerSample() const { return mBitsPerSample; }
  uint16_t GetNumChannels() const { return mNumChannels; }
  uint32_t GetChannelMask() const { return mChannelMask; }
  bool IsReady() const { return mReady.load(); }
  bool IsBusy() const { return mBusy.load(); }

  // Replaces the samples by frames x channels zeros (none for 0 frames) and stores the
  // header values. kAudioFile_ErrFormat for zero channels.
  int Resize(uint32_t frames, uint16_t channels, int16_t bits, uint32_t rate, uint32_t mask);

  // Reads headerless interleaved samples from byteOffset (bytes from the start of the file)
  // to the end of the file, at most frameLimit frames when it is not 0. 8-bit samples are
  // unsigned when unsignedOrFloat is set; 32-bit samples are floats when it is set,
  // integers otherwise. Bits above 32 are taken as 32. Nothing read: kAudioFile_ErrNoFrames.
  int ReadRaw(const char* path, uint32_t byteOffset, uint32_t frameLimit, uint16_t channels,
              int16_t bits, uint32_t rate, uint32_t mask, bool unsignedOrFloat, bool bigEndian);

  // Writes the samples as a WAV file: 16-bit PCM for up to 16 bits (8-bit data is widened),
  // 24-bit PCM, or 32-bit float above 24 bits; an extensible header for more than 16 bits or
  // more than two channels. Samples are scaled down by their peak when it exceeds 1.
  int WriteWav(const char* path);

  // Appends the samples, converted as WriteWav would, to an existing WAV file whose format
  // equals what WriteWav would write and whose "data" chunk ends the file.
  int AppendToWav(const char* path);

  // The largest absolute sample value over all channels; 0 when empty.
  float GetPeak() const;

  // From the current position, skips chunks (sizes rounded up to even; big-endian sizes when
  // bigEndian is set) until a chunk tagged `tag` stands next, and leaves the file at its size
  // field. False when the file ends or a seek fails. Tags are the four characters in file
  // order packed little-endian (see AudioFileTag).
  bool FindChunk(FILE** file, uint32_t tag, bool bigEndian);

 private:
  struct Header {
    uint32_t frames = 0;
    uint32_t rate = 0;
    uint32_t mask = 0;
    int16_t bits = 0;
    uint16_t channels = 0;
  };
  // Skips startFrame frames, limits the count, checks that the file holds the bytes, then
  // reads, replaces and converts. `available` counts frames from the current position.
  int LoadFrames(uint64_t available, uint32_t startFrame, uint32_t frameLimit, bool headerOnly,
                 SampleCoding coding, Header header);
  // Clears the ready flag, waits until no holder is left and frees the samples.
  void BeginReplace();
  // Installs the new samples (may be null) and header; ready when both frames and samples exist.
  void FinishReplace(std::unique_ptr<float[]> samples, const Header& header);

  FILE* mFile = nullptr;
  std::unique_ptr<float[]> mSamples;
  std::atomic<bool> mReady{false};
  std::atomic<bool> mBusy{false};
  uint32_t mNumFrames = 0;
  uint32_t mSampleRate = 0;
  uint32_t mChannelMask = 0;
  int16_t mBitsPerSample = 0;
  uint16_t mNumChannels = 0;
};

// The four characters of a chunk tag, in file order, packed as a little-endian word.
constexpr uint32_t AudioFileTag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
         uint32_t(uint8_t(t[3])) << 24;
}
