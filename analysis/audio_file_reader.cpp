#include "analysis/audio_file_reader.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/audio_file_io.h"
#include "analysis/audio_sample_codec.h"
#include "analysis/extended80.h"

using namespace audiofileio;

namespace {

// Rates at or above 2^31 do not survive the signed conversions that users of the rate make.
constexpr double kRateLimit = 2147483648.0;

uint32_t BytesPerSample(uint32_t bits) { return (bits - 1) / 8 + 1; }

bool WavCoding(uint16_t format, uint32_t bytes, SampleCoding* coding) {
  if (format == kWavFloat) {
    // Only single precision exists as a conversion; other widths would be misread as integers.
    if (bytes != 4) return false;
    *coding = SampleCoding::kFloat32LE;
    return true;
  }
  switch (bytes) {
    case 1: *coding = SampleCoding::kUnsigned8; return true;
    case 2: *coding = SampleCoding::kInt16LE; return true;
    case 3: *coding = SampleCoding::kInt24LE; return true;
    case 4: *coding = SampleCoding::kInt32LE; return true;
    default: return false;
  }
}

bool AiffCoding(bool isFloat, uint32_t bytes, SampleCoding* coding) {
  if (isFloat) {
    *coding = SampleCoding::kFloat32BE;
    return true;
  }
  switch (bytes) {
    case 1: *coding = SampleCoding::kSigned8; return true;
    case 2: *coding = SampleCoding::kInt16BE; return true;
    case 3: *coding = SampleCoding::kInt24BE; return true;
    case 4: *coding = SampleCoding::kInt32BE; return true;
    default: return false;
  }
}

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

// An AIFF rate rounded to whole hertz; false when it is not a usable rate.
bool RoundAiffRate(double rate, uint32_t* out) {
  if (!std::isfinite(rate) || rate < 0.0) return false;
  const double rounded = std::floor(rate + 0.5);
  if (rounded < 1.0 || rounded >= kRateLimit) return false;
  *out = uint32_t(rounded);
  return true;
}

std::unique_ptr<float[]> AllocateFloats(uint64_t count, bool zeroed) {
  if (count == 0 || count > SIZE_MAX / sizeof(float)) return nullptr;
  return std::unique_ptr<float[]>(zeroed ? new (std::nothrow) float[size_t(count)]()
                                         : new (std::nothrow) float[size_t(count)]);
}

}  // namespace

void SwapBytes32(uint32_t* value) {
  const uint32_t v = *value;
  *value = v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
}

void SwapBytes16(uint16_t* value) { *value = uint16_t(*value >> 8 | *value << 8); }

int AudioFileReader::Open(const char* path, uint32_t startFrame, uint32_t frameLimit,
                          bool headerOnly) {
  if (!path || !*path) return kAudioFile_ErrOpen;
  mFile = std::fopen(path, "rb");
  if (!mFile) return kAudioFile_ErrOpen;
  ScopedClose closer(&mFile);
  uint32_t container;
  if (!ReadTag(mFile, &container)) return kAudioFile_ErrContainer;
  if (container == kTagForm) return ReadAiff(startFrame, frameLimit, headerOnly);
  if (container == kTagRiff) return ReadWav(startFrame, frameLimit, headerOnly);
  return kAudioFile_ErrContainer;
}

int AudioFileReader::ReadWav(uint32_t startFrame, uint32_t frameLimit, bool headerOnly) {
  uint32_t riffSize, formType;
  if (!ReadU32(mFile, false, &riffSize) || !ReadTag(mFile, &formType)) return kAudioFile_ErrChunk;
  if (formType != kTagWave) return kAudioFile_ErrContainer;

  if (!FindChunk(&mFile, kTagFmt, false)) return kAudioFile_ErrChunk;
  uint32_t fmtSize, rate, byteRate, mask = 0;
  uint16_t format, channels, blockAlign, bits;
  if (!ReadU32(mFile, false, &fmtSize) || !ReadU16(mFile, false, &format) ||
      !ReadU16(mFile, false, &channels) || !ReadU32(mFile, false, &rate) ||
      !ReadU32(mFile, false, &byteRate) || !ReadU16(mFile, false, &blockAlign) ||
      !ReadU16(mFile, false, &bits)) {
    return kAudioFile_ErrChunk;
  }
  if (format == kWavExtensible) {
    uint32_t extension;
    uint16_t subFormat;
    if (!ReadU32(mFile, false, &extension) || !ReadU32(mFile, false, &mask) ||
        !ReadU16(mFile, false, &subFormat)) {
      return kAudioFile_ErrChunk;
    }
    format = subFormat;
  }
  if (format != kWavPcm && format != kWavFloat) return kAudioFile_ErrFormat;
  if (bits == 0 || channels == 0) return kAudioFile_ErrChunk;
  const uint32_t bytes = BytesPerSample(bits);
  if (uint64_t(blockAlign) != uint64_t(channels) * bytes) return kAudioFile_ErrFormat;
  if (rate == 0 || rate >= kRateLimit) return kAudioFile_ErrFormat;
  SampleCoding coding;
  if (!WavCoding(format, bytes, &coding)) return kAudioFile_ErrFormat;

  if (fseeko(mFile, 12, SEEK_SET) != 0 || !FindChunk(&mFile, kTagData, false))
    return kAudioFile_ErrChunk;
  uint32_t dataSize;
  if (!ReadU32(mFile, false, &dataSize)) return kAudioFile_ErrChunk;

  Header header;
  header.rate = rate;
  header.mask = mask;
  header.bits = int16_t(bits);
  header.channels = channels;
  return LoadFrames(dataSize / blockAlign, startFrame, frameLimit, headerOnly, coding, header);
}

int AudioFileReader::ReadAiff(uint32_t startFrame, uint32_t frameLimit, bool headerOnly) {
  uint32_t formSize, formType;
  if (!ReadU32(mFile, true, &formSize) || !ReadTag(mFile, &formType)) return kAudioFile_ErrChunk;
  if (formType != kTagAiff && formType != kTagAifc) return kAudioFile_ErrContainer;

  if (!FindChunk(&mFile, kTagComm, true)) return kAudioFile_ErrChunk;
  uint32_t commSize, frames;
  uint16_t channels, bits;
  double rate;
  if (!ReadU32(mFile, true, &commSize) || !ReadU16(mFile, true, &channels) ||
      !ReadU32(mFile, true, &frames) || !ReadU16(mFile, true, &bits) || !ReadExtended80(&rate)) {
    return kAudioFile_ErrChunk;
  }
  bool isFloat = false;
  if (formType == kTagAifc) {
    uint32_t compression;
    if (!ReadTag(mFile, &compression)) return kAudioFile_ErrChunk;
    if (compression == kTagFl32 || compression == kTagFL32) isFloat = true;
    else if (compression != kTagNone) return kAudioFile_ErrFormat;
  }
  if (channels == 0 || bits == 0) return kAudioFile_ErrChunk;
  Header header;
  if (!RoundAiffRate(rate, &header.rate)) return kAudioFile_ErrFormat;
  SampleCoding coding;
  if (!AiffCoding(isFloat, BytesPerSample(bits), &coding)) return kAudioFile_ErrFormat;

  if (frames != 0) {
    uint32_t ssndSize, offset, blockSize;
    if (fseeko(mFile, 12, SEEK_SET) != 0 || !FindChunk(&mFile, kTagSsnd, true) ||
        !ReadU32(mFile, true, &ssndSize) || !ReadU32(mFile, true, &offset) ||
        !ReadU32(mFile, true, &blockSize) || fseeko(mFile, off_t(offset), SEEK_CUR) != 0) {
      return kAudioFile_ErrChunk;
    }
  }
  header.bits = int16_t(bits);
  header.channels = channels;
  return LoadFrames(frames, startFrame, frameLimit, headerOnly, coding, header);
}

bool AudioFileReader::ReadExtended80(double* value) {
  uint8_t bytes[10];
  if (!ReadBytes(mFile, bytes, sizeof bytes)) return false;
  *value = DecodeExtended80(bytes);
  return true;
}

int AudioFileReader::LoadFrames(uint64_t available, uint32_t startFrame, uint32_t frameLimit,
                                bool headerOnly, SampleCoding coding, Header header) {
  const uint64_t frameBytes = uint64_t(header.channels) * uint64_t(SampleCodingBytes(coding));
  if (startFrame < available) {
    if (startFrame != 0 && fseeko(mFile, off_t(uint64_t(startFrame) * frameBytes), SEEK_CUR) != 0)
      return kAudioFile_ErrChunk;
    available -= startFrame;
  } else {
    available = 0;
  }
  const uint64_t frames = (frameLimit != 0 && frameLimit < available) ? frameLimit : available;
  // A header may promise anything: the file must hold the data before a byte is allocated.
  const uint64_t dataBytes = frames * frameBytes;
  if (frames > UINT32_MAX || dataBytes > BytesLeft(mFile)) return kAudioFile_ErrChunk;
  header.frames = uint32_t(frames);

  if (frames == 0 || headerOnly) {
    BeginReplace();
    FinishReplace(nullptr, header);
    return kAudioFile_Ok;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(dataBytes)]);
  if (!buffer) return kAudioFile_ErrReadAlloc;
  if (std::fread(buffer.get(), 1, size_t(dataBytes), mFile) != dataBytes) return kAudioFile_ErrChunk;

  BeginReplace();
  std::unique_ptr<float[]> samples = AllocateFloats(frames * header.channels, false);
  if (!samples) {
    header.frames = 0;
    FinishReplace(nullptr, header);
    return kAudioFile_ErrAlloc;
  }
  DecodeInterleaved(buffer.get(), coding, header.channels, size_t(frames), samples.get());
  FinishReplace(std::move(samples), header);
  return kAudioFile_Ok;
}

void AudioFileReader::BeginReplace() {
  mReady.store(false);
  while (mBusy.load()) sched_yield();
  mSamples.reset();
  mNumFrames = 0;
}

void AudioFileReader::FinishReplace(std::unique_ptr<float[]> samples, const Header& header) {
  mSamples = std::move(samples);
  mNumFrames = header.frames;
  mSampleRate = header.rate;
  mChannelMask = header.mask;
  mBitsPerSample = header.bits;
  mNumChannels = header.channels;
  mReady.store(mNumFrames != 0 && mSamples != nullptr);
}

float* AudioFileReader::GetChannel(uint32_t channel, bool markBusy) {
  if (channel >= mNumChannels) {
    mBusy.store(false);
    return nullptr;
  }
  if (!(markBusy && mBusy.load())) {
    // The busy flag is raised before the ready flag is looked at, and a replacer clears
    // ready before it looks at busy: one of the two always sees the other.
    mBusy.store(markBusy);
    if (!mReady.load()) {
      mBusy.store(false);
      return nullptr;
    }
  }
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
  if (bits > 32) bits = 32;
  SampleCoding coding;
  RawCoding(BytesPerSample(uint32_t(bits)), unsignedOrFloat, bigEndian, &coding);
  mFile = std::fopen(path, "rb");
  if (!mFile) return kAudioFile_ErrOpen;
  ScopedClose closer(&mFile);

  const uint64_t size = FileSize(mFile);
  const uint64_t frameBytes = uint64_t(channels) * uint64_t(SampleCodingBytes(coding));
  uint64_t available = size > byteOffset ? (size - byteOffset) / frameBytes : 0;
  available = std::min<uint64_t>(available, UINT32_MAX);
  if (available == 0) return kAudioFile_ErrNoFrames;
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
  for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(mSamples[i]));
  return peak;
}

bool AudioFileReader::FindChunk(FILE** file, uint32_t tag, bool bigEndian) {
  if (!file || !*file) return false;
  // Every step consumes at least eight bytes, so the scan ends with the file.
  for (;;) {
    uint32_t found, size;
    if (!ReadTag(*file, &found)) return false;
    if (found == tag) return true;
    if (!ReadU32(*file, bigEndian, &size)) return false;
    const uint64_t skip = uint64_t(size) + (size & 1u);
    if (fseeko(*file, off_t(skip), SEEK_CUR) != 0) return false;
  }
}
