/*
 * Loads whole recordings into AudioFileReader's planar float array and controls how that array is
 * replaced. Open and ReadRaw each open the file through OpenRecording under a ScopedClose guard.
 * They work out where the samples start, how they are coded and how many frames are available,
 * then pass that to LoadFrames, which skips, limits, checks the bytes against the file and
 * decodes. Every change of the sample array goes through BeginReplace and then FinishReplace.
 * Together with the atomic ready and busy flags, this lets another thread hold a GetChannel
 * pointer while this one replaces the samples.
 */
#include "analysis/audio_file_reader.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "analysis/audio_file_io.h"
#include "analysis/audio_file_layout.h"
#include "analysis/audio_sample_codec.h"

using namespace audiofileio;

namespace {

// Same rounding as the layout reader: 12 bits give 2 bytes. ReadRaw only passes bits from 1 to 32.
uint32_t BytesPerSample(uint32_t bits) { return (bits - 1) / 8 + 1; }

// The flag chooses unsigned or signed at width 1 and float or integer at width 4. Widths 2 and 3
// ignore it, and one-byte samples have no byte order.
bool RawCoding(uint32_t bytes, bool unsignedOrFloat, bool bigEndian, SampleCoding* coding) {
  switch (bytes) {
    case 1: *coding = unsignedOrFloat ? SampleCoding::kUnsigned8 : SampleCoding::kSigned8; break;
    case 2: *coding = bigEndian ? SampleCoding::kInt16BE : SampleCoding::kInt16LE; break;
    case 3: *coding = bigEndian ? SampleCoding::kInt24BE : SampleCoding::kInt24LE; break;
    case 4:
      if (unsignedOrFloat) *coding = bigEndian ? SampleCoding::kFloat32BE : SampleCoding::kFloat32LE;
      else *coding = bigEndian ? SampleCoding::kInt32BE : SampleCoding::kInt32LE;
      break;
    default: return false;
  }
  return true;
}

// Returns null for zero, for counts whose byte size cannot fit size_t, and when nothrow new fails,
// so callers need a single check. zeroed value-initializes the array; otherwise the decoder is
// expected to fill it.
std::unique_ptr<float[]> AllocateFloats(uint64_t count, bool zeroed) {
  if (count == 0 || count > SIZE_MAX / sizeof(float)) return nullptr;
  return std::unique_ptr<float[]>(zeroed ? new (std::nothrow) float[size_t(count)]()
                                         : new (std::nothrow) float[size_t(count)]);
}

}  // namespace

// Example: 0x11223344 becomes 0x44332211.
void SwapBytes32(uint32_t* value) {
  const uint32_t v = *value;
  *value = v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

void SwapBytes16(uint16_t* value) { *value = uint16_t(*value >> 8 | *value << 8); }

int AudioFileReader::Open(const char* path, uint32_t startFrame, uint32_t frameLimit,
                          bool headerOnly) {
  if (!path || !*path) return kAudioFile_ErrOpen;
  std::string reason;
  mFile = OpenRecording(path, reason);
  if (!mFile) return kAudioFile_ErrOpen;
  // The guard closes mFile on every return, including success after LoadFrames, so no file stays
  // open between calls.
  ScopedClose closer(&mFile);
  AudioFileLayout layout;
  // The layout leaves the file at the first sample, which is the point from which LoadFrames
  // counts available frames and skips.
  const int result = ReadAudioFileLayout(mFile, layout);
  if (result != kAudioFile_Ok) return result;
  Header header;
  header.rate = layout.rate;
  header.mask = layout.mask;
  header.bits = layout.bits;
  header.channels = layout.channels;
  return LoadFrames(layout.frames, startFrame, frameLimit, headerOnly, layout.coding, header);
}

// Example: available 1000, startFrame 200 and frameLimit 500 seek 200 frames ahead, leave 800 and
// load 500. With startFrame 1000 or more, 0 frames are loaded and only the header is installed.
int AudioFileReader::LoadFrames(uint64_t available, uint32_t startFrame, uint32_t frameLimit,
                                bool headerOnly, SampleCoding coding, Header header) {
  const uint64_t frameBytes = uint64_t(header.channels) * uint64_t(SampleCodingBytes(coding));
  if (startFrame < available) {
    // The seek is relative because the file already stands at the first sample.
    if (startFrame != 0 && fseeko(mFile, off_t(uint64_t(startFrame) * frameBytes), SEEK_CUR) != 0)
      return kAudioFile_ErrChunk;
    available -= startFrame;
  } else {
    available = 0;
  }
  const uint64_t frames = (frameLimit != 0 && frameLimit < available) ? frameLimit : available;
  // A header may promise anything: the file must hold the data before a byte is allocated.
  const uint64_t dataBytes = frames * frameBytes;
  // BytesLeft is measured after the skip, so skipped frames are not counted. When the size cannot
  // be determined it returns 0, and only a zero-byte load then passes.
  if (frames > UINT32_MAX || dataBytes > BytesLeft(mFile)) return kAudioFile_ErrChunk;
  header.frames = uint32_t(frames);

  // Empty and header-only loads still go through the replacement. The old samples are therefore
  // freed and the new header fields installed, while ready stays false.
  if (frames == 0 || headerOnly) {
    BeginReplace();
    FinishReplace(nullptr, header);
    return kAudioFile_Ok;
  }
  // The raw bytes are read before BeginReplace, so a failed allocation or read leaves the previous
  // samples and header untouched.
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(dataBytes)]);
  if (!buffer) return kAudioFile_ErrReadAlloc;
  if (std::fread(buffer.get(), 1, size_t(dataBytes), mFile) != dataBytes) return kAudioFile_ErrChunk;

  // From here the old samples are gone. If the float array cannot be allocated, the header is
  // installed with zero frames rather than restoring the old samples.
  BeginReplace();
  std::unique_ptr<float[]> samples = AllocateFloats(frames * header.channels, false);
  if (!samples) {
    header.frames = 0;
    FinishReplace(nullptr, header);
    return kAudioFile_ErrAlloc;
  }
  // The decoder output is planar, in the layout GetChannel indexes.
  DecodeInterleaved(buffer.get(), coding, header.channels, size_t(frames), samples.get());
  FinishReplace(std::move(samples), header);
  return kAudioFile_Ok;
}

void AudioFileReader::BeginReplace() {
  // Ready is cleared before busy is read. A GetChannel caller arriving later sees ready false and
  // drops its mark, while one already busy is waited out. Only then is the array freed.
  mReady.store(false);
  while (mBusy.load()) sched_yield();
  mSamples.reset();
  mNumFrames = 0;
}

void AudioFileReader::FinishReplace(std::unique_ptr<float[]> samples, const Header& header) {
  // Every field is set before ready is stored, so a holder that sees ready true also sees the new
  // pointer and counts.
  mSamples = std::move(samples);
  mNumFrames = header.frames;
  mSampleRate = header.rate;
  mChannelMask = header.mask;
  mBitsPerSample = header.bits;
  mNumChannels = header.channels;
  mReady.store(mNumFrames != 0 && mSamples != nullptr);
}

float* AudioFileReader::GetChannel(uint32_t channel, bool markBusy) {
  // An out-of-range channel also clears busy, so any such number works as the release call.
  if (channel >= mNumChannels) {
    mBusy.store(false);
    return nullptr;
  }
  // When markBusy is set and busy is already raised, the caller already holds the samples, so the
  // ready check is skipped.
  if (!(markBusy && mBusy.load())) {
    // The busy flag is raised before the ready flag is looked at, and a replacer clears
    // ready before it looks at busy: one of the two always sees the other.
    mBusy.store(markBusy);
    if (!mReady.load()) {
      mBusy.store(false);
      return nullptr;
    }
  }
  // Planar indexing: with 1000 frames, channel 2 starts at element 2000.
  return mSamples.get() + size_t(channel) * mNumFrames;
}

int AudioFileReader::Resize(uint32_t frames, uint16_t channels, int16_t bits, uint32_t rate,
                            uint32_t mask) {
  if (channels == 0) return kAudioFile_ErrFormat;
  Header header;
  header.frames = frames;
  header.rate = rate;
  header.mask = mask;
  header.bits = bits;
  header.channels = channels;
  BeginReplace();
  std::unique_ptr<float[]> samples;
  // Zero frames install no array. The header values still change, and ready stays false.
  if (frames != 0) {
    samples = AllocateFloats(uint64_t(frames) * channels, true);
    if (!samples) {
      header.frames = 0;
      FinishReplace(nullptr, header);
      return kAudioFile_ErrAlloc;
    }
  }
  FinishReplace(std::move(samples), header);
  return kAudioFile_Ok;
}

int AudioFileReader::ReadRaw(const char* path, uint32_t byteOffset, uint32_t frameLimit,
                             uint16_t channels, int16_t bits, uint32_t rate, uint32_t mask,
                             bool unsignedOrFloat, bool bigEndian) {
  if (!path || !*path) return kAudioFile_ErrOpen;
  if (channels == 0 || bits <= 0) return kAudioFile_ErrFormat;
  // Clamping keeps BytesPerSample at 4 or less: 40 bits read as 32-bit samples, and the header
  // then reports 32.
  if (bits > 32) bits = 32;
  SampleCoding coding;
  RawCoding(BytesPerSample(uint32_t(bits)), unsignedOrFloat, bigEndian, &coding);
  std::string reason;
  mFile = OpenRecording(path, reason);
  if (!mFile) return kAudioFile_ErrOpen;
  ScopedClose closer(&mFile);

  const uint64_t size = FileSize(mFile);
  const uint64_t frameBytes = uint64_t(channels) * uint64_t(SampleCodingBytes(coding));
  // Only whole frames after byteOffset count. Example: a 1000-byte file, offset 100 and 2 channels
  // of 16 bits (4 bytes a frame) give 225 frames; a partial trailing frame is dropped.
  uint64_t available = size > byteOffset ? (size - byteOffset) / frameBytes : 0;
  // The cap keeps a large file from failing the frames > UINT32_MAX check in LoadFrames;
  // frameLimit then picks the count.
  available = std::min<uint64_t>(available, UINT32_MAX);
  if (available == 0) return kAudioFile_ErrNoFrames;
  // The start is an absolute byte position, so LoadFrames is called with startFrame 0 instead of
  // skipping frames.
  if (fseeko(mFile, off_t(byteOffset), SEEK_SET) != 0) return kAudioFile_ErrChunk;

  Header header;
  header.rate = rate;
  header.mask = mask;
  header.bits = bits;
  header.channels = channels;
  return LoadFrames(available, 0, frameLimit, false, coding, header);
}

float AudioFileReader::GetPeak() const {
  if (!mSamples) return 0.0f;
  const size_t count = size_t(mNumFrames) * mNumChannels;
  float peak = 0.0f;
  // A NaN sample never raises the peak, because std::max returns its first argument when the
  // comparison is false.
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(mSamples[i]));
  return peak;
}

// A null handle pointer gives false; otherwise this is the same scan the layout reader uses.
bool AudioFileReader::FindChunk(FILE** file, uint32_t tag, bool bigEndian) {
  return file && FindAudioChunk(*file, tag, bigEndian);
}
