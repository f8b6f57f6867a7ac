/*
 * Parses the header of a WAV (RIFF/WAVE) or AIFF/AIFC (FORM) file into an AudioFileLayout.
 * ReadAudioFileLayout reads the four-byte container tag and hands off to the WAV or AIFF parser.
 * Each parser reads its form type, uses FindAudioChunk to reach the format chunk and checks it. It
 * then seeks back to offset 12, just past the container tag, size and form type, and scans again
 * for the sample chunk, leaving the file at the first sample. The bytes per sample select a
 * SampleCoding from a table for that container's byte order, and each failure becomes a negative
 * kAudioFile_* code.
 */
#include "analysis/audio_file_layout.h"

#include <cmath>

#include "analysis/audio_file_io.h"
#include "analysis/audio_file_reader.h"
#include "analysis/extended80.h"

using namespace audiofileio;

namespace {

// Rates at or above 2^31 do not survive the signed conversions that users of the rate make.
constexpr double kRateLimit = 2147483648.0;

// Rounds bits up to whole bytes: 1-8 give 1, 12 gives 2, 20 and 24 give 3. Both parsers refuse
// bits 0 before calling this, because 0 - 1 wraps in unsigned arithmetic.
uint32_t BytesPerSample(uint32_t bits) { return (bits - 1) / 8 + 1; }

// WAV integer samples are little-endian; one-byte samples are unsigned and wider ones signed.
// Because bytes comes from BytesPerSample, 12-bit PCM stored in 2-byte containers decodes as
// kInt16LE. Widths above 4 bytes give false.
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

// AIFF integers are big-endian and signed at every width, including one byte. A float compression
// always selects 32-bit big-endian floats, whatever the bits field says.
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

// An AIFF rate rounded to whole hertz; false when it is not a usable rate.
bool RoundAiffRate(double rate, uint32_t* out) {
  // NaN, infinities and negative values are refused before any arithmetic, so the cast below only
  // ever sees values between 1 and kRateLimit.
  if (!std::isfinite(rate) || rate < 0.0) return false;
  // Rounds half up: 44099.5 gives 44100, and 0.4 gives 0, which the next line refuses.
  const double rounded = std::floor(rate + 0.5);
  if (rounded < 1.0 || rounded >= kRateLimit) return false;
  *out = uint32_t(rounded);
  return true;
}

// Entered with the file just past the "RIFF" tag. Chunk boundaries come from FindAudioChunk, not
// from the RIFF size.
int ReadWavLayout(FILE* file, AudioFileLayout& layout) {
  uint32_t riffSize, formType;
  if (!ReadU32(file, false, &riffSize) || !ReadTag(file, &formType)) return kAudioFile_ErrChunk;
  if (formType != kTagWave) return kAudioFile_ErrContainer;

  // The scan starts right after "WAVE", so fmt is found even when other chunks come first.
  if (!FindAudioChunk(file, kTagFmt, false)) return kAudioFile_ErrChunk;
  uint32_t fmtSize, rate, byteRate, mask = 0;
  uint16_t format, channels, blockAlign, bits;
  if (!ReadU32(file, false, &fmtSize) || !ReadU16(file, false, &format) ||
      !ReadU16(file, false, &channels) || !ReadU32(file, false, &rate) ||
      !ReadU32(file, false, &byteRate) || !ReadU16(file, false, &blockAlign) ||
      !ReadU16(file, false, &bits)) {
    return kAudioFile_ErrChunk;
  }
  // The extensible part is read as one 32-bit word (the extension size and valid-bits fields),
  // then the speaker mask, then the first 16 bits of the sub-format. Those 16 bits replace the
  // format code, so extensible PCM and float are checked like plain ones.
  if (format == kWavExtensible) {
    uint32_t extension;
    uint16_t subFormat;
    if (!ReadU32(file, false, &extension) || !ReadU32(file, false, &mask) ||
        !ReadU16(file, false, &subFormat)) {
      return kAudioFile_ErrChunk;
    }
    format = subFormat;
  }
  if (format != kWavPcm && format != kWavFloat) return kAudioFile_ErrFormat;
  if (bits == 0 || channels == 0) return kAudioFile_ErrChunk;
  const uint32_t bytes = BytesPerSample(bits);
  // The block must hold exactly one packed container per channel. 2 channels of 24 bits need
  // blockAlign 6, so a file that stores them in 4-byte slots (blockAlign 8) is refused. Widening
  // to 64 bits keeps the product exact.
  if (uint64_t(blockAlign) != uint64_t(channels) * bytes) return kAudioFile_ErrFormat;
  if (rate == 0 || rate >= kRateLimit) return kAudioFile_ErrFormat;
  if (!WavCoding(format, bytes, &layout.coding)) return kAudioFile_ErrFormat;

  // Seeking back to offset 12 finds the data chunk whether it lies before or after fmt.
  if (fseeko(file, 12, SEEK_SET) != 0 || !FindAudioChunk(file, kTagData, false))
    return kAudioFile_ErrChunk;
  uint32_t dataSize;
  if (!ReadU32(file, false, &dataSize)) return kAudioFile_ErrChunk;

  // Frames are derived from the data size: a 1001-byte chunk with blockAlign 4 gives 250 frames,
  // and the trailing byte is ignored. blockAlign cannot be 0 here, because it equals channels ×
  // bytes and both were checked nonzero.
  layout.frames = dataSize / blockAlign;
  layout.rate = rate;
  layout.mask = mask;
  layout.bits = int16_t(bits);
  layout.channels = channels;
  return kAudioFile_Ok;
}

// Same shape as the WAV parser, but every number is big-endian and the frame count comes from COMM
// instead of from the data size.
int ReadAiffLayout(FILE* file, AudioFileLayout& layout) {
  uint32_t formSize, formType;
  if (!ReadU32(file, true, &formSize) || !ReadTag(file, &formType)) return kAudioFile_ErrChunk;
  if (formType != kTagAiff && formType != kTagAifc) return kAudioFile_ErrContainer;

  if (!FindAudioChunk(file, kTagComm, true)) return kAudioFile_ErrChunk;
  uint32_t commSize, frames;
  uint16_t channels, bits;
  uint8_t rateBytes[10];
  // The COMM body is channels, frames, bits and an 80-bit extended-precision rate. In AIFC a
  // compression tag follows it.
  if (!ReadU32(file, true, &commSize) || !ReadU16(file, true, &channels) ||
      !ReadU32(file, true, &frames) || !ReadU16(file, true, &bits) ||
      !ReadBytes(file, rateBytes, sizeof rateBytes)) {
    return kAudioFile_ErrChunk;
  }
  bool isFloat = false;
  if (formType == kTagAifc) {
    uint32_t compression;
    if (!ReadTag(file, &compression)) return kAudioFile_ErrChunk;
    // Both spellings of the 32-bit float tag are accepted and "NONE" means plain integers. Any
    // other compression is refused with kAudioFile_ErrFormat.
    if (compression == kTagFl32 || compression == kTagFL32) isFloat = true;
    else if (compression != kTagNone) return kAudioFile_ErrFormat;
  }
  if (channels == 0 || bits == 0) return kAudioFile_ErrChunk;
  if (!RoundAiffRate(DecodeExtended80(rateBytes), &layout.rate)) return kAudioFile_ErrFormat;
  if (!AiffCoding(isFloat, BytesPerSample(bits), &layout.coding)) return kAudioFile_ErrFormat;

  // With no frames, SSND is not searched for and the file position stays wherever COMM ended,
  // which the header comment allows.
  if (frames != 0) {
    uint32_t ssndSize, offset, blockSize;
    // SSND begins with an offset and a block size. Skipping offset bytes past them reaches the
    // first sample frame. The chunk size is not compared with frames here; both readers compare
    // frames against the bytes actually left in the file.
    if (fseeko(file, 12, SEEK_SET) != 0 || !FindAudioChunk(file, kTagSsnd, true) ||
        !ReadU32(file, true, &ssndSize) || !ReadU32(file, true, &offset) ||
        !ReadU32(file, true, &blockSize) || fseeko(file, off_t(offset), SEEK_CUR) != 0) {
      return kAudioFile_ErrChunk;
    }
  }
  layout.frames = frames;
  layout.mask = 0;
  layout.bits = int16_t(bits);
  layout.channels = channels;
  return kAudioFile_Ok;
}

}  // namespace

// Each parser continues from just after the container tag. A file shorter than four bytes is
// reported as an unknown container, not as a truncated chunk.
int ReadAudioFileLayout(FILE* file, AudioFileLayout& layout) {
  uint32_t container;
  if (!ReadTag(file, &container)) return kAudioFile_ErrContainer;
  if (container == kTagForm) return ReadAiffLayout(file, layout);
  if (container == kTagRiff) return ReadWavLayout(file, layout);
  return kAudioFile_ErrContainer;
}

bool FindAudioChunk(FILE* file, uint32_t tag, bool bigEndian) {
  if (!file) return false;
  // Every step consumes at least eight bytes, so the scan ends with the file.
  for (;;) {
    uint32_t found, size;
    // The tag is compared before the size is read, so on a match the file stands at the size
    // field, which every caller reads next.
    if (!ReadTag(file, &found)) return false;
    if (found == tag) return true;
    if (!ReadU32(file, bigEndian, &size)) return false;
    // An odd chunk size is followed by one pad byte, so size 7 skips 8. Widening to 64 bits keeps
    // 0xFFFFFFFF plus its pad from wrapping.
    const uint64_t skip = uint64_t(size) + (size & 1u);
    if (fseeko(file, off_t(skip), SEEK_CUR) != 0) return false;
  }
}
