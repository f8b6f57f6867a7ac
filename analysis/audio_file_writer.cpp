// AudioFileReader's WAV writer and appender.
#include <cstring>
#include <new>
#include <vector>

#include <unistd.h>

#include "analysis/audio_file_io.h"
#include "analysis/audio_file_reader.h"
#include "analysis/audio_sample_codec.h"

using namespace audiofileio;

namespace {

// The fixed tail of the KSDATAFORMAT sub-format identifier, after its 2-byte format code.
constexpr uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// RIFF and chunk size fields are 32 bits wide; every size written must stay at or below this.
constexpr uint64_t kRiffLimit = 0xFFFFFFFFull;
constexpr uint64_t kLargestHeader = 74;  // header bytes that count into the RIFF size, and a pad

// What the writer makes of the held samples.
struct WavLayout {
  uint32_t bytes = 0;       // per sample in the file
  uint32_t blockAlign = 0;
  uint32_t byteRate = 0;
  uint16_t format = 0;      // kWavPcm or kWavFloat
  bool extensible = false;
};

// False when the fields cannot be written in their 16- and 32-bit slots.
bool MakeLayout(uint16_t channels, int16_t bits, uint32_t rate, WavLayout* out) {
  // Example: 12 bits give (12 + 7) / 8 = 2 bytes, 20 and 24 give 3, and 25 give 4, which then
  // selects float. 8 bits or fewer fall through to 2 bytes, and anything above 32 gives 4.
  out->bytes = bits > 32 ? 4u : bits >= 9 ? uint32_t(bits + 7) / 8 : 2u;
  const uint64_t blockAlign = uint64_t(channels) * out->bytes;
  const uint64_t byteRate = uint64_t(rate) * blockAlign;
  // blockAlign is written to a 16-bit field and byteRate to a 32-bit one. 48000 Hz × 8 channels ×
  // 4 bytes = 1,536,000 fits easily.
  if (blockAlign > 0xFFFF || byteRate > kRiffLimit) return false;
  out->blockAlign = uint32_t(blockAlign);
  out->byteRate = uint32_t(byteRate);
  out->format = out->bytes == 4 ? kWavFloat : kWavPcm;
  // Judged on the held bits, so 8-bit mono data widened to 16-bit PCM still gets the plain header.
  out->extensible = !(bits <= 16 && channels <= 2);
  return true;
}

std::vector<uint8_t> MakeHeader(const WavLayout& layout, uint16_t channels, uint32_t rate,
                                uint32_t mask, uint32_t frames, uint32_t dataSize,
                                uint32_t riffSize) {
  // The plain header is 44 bytes: 12 for RIFF/WAVE, fmt with a 16-byte body, and the data tag and
  // size. The extensible header is 80 bytes: its fmt body grows to 40, and a 12-byte fact chunk is
  // added.
  std::vector<uint8_t> h(layout.extensible ? 80 : 44, 0);
  uint8_t* p = h.data();
  auto tag = [&](const char* t) { std::memcpy(p, t, 4); p += 4; };
  auto u32 = [&](uint32_t v) { PutU32LE(p, v); p += 4; };
  auto u16 = [&](uint32_t v) { PutU16LE(p, v); p += 2; };
  tag("RIFF");
  u32(riffSize);
  tag("WAVE");
  tag("fmt ");
  u32(layout.extensible ? 40 : 16);
  // A float format only arises with 4-byte samples, which always take the extensible header, so a
  // plain header can always say PCM.
  u16(layout.extensible ? kWavExtensible : kWavPcm);
  u16(channels);
  u32(rate);
  u32(layout.byteRate);
  u16(layout.blockAlign);
  u16(layout.bytes * 8);
  if (layout.extensible) {
    // 22 counts the valid-bits field, the mask and the 16-byte sub-format that follow: 2 + 4 + 16.
    u16(22);
    // Valid bits are written as the full container width, not the held bit count.
    u16(layout.bytes * 8);
    u32(mask);
    u16(layout.format);
    std::memcpy(p, kSubFormatTail, sizeof kSubFormatTail);
    p += sizeof kSubFormatTail;
    tag("fact");
    u32(4);
    u32(frames);
  }
  tag("data");
  u32(dataSize);
  return h;
}

}  // namespace

int AudioFileReader::WriteWav(const char* path) {
  // Frames without installed samples are refused. A reader with zero frames writes a header with
  // an empty data chunk.
  if (!mReady.load() && mNumFrames != 0) return kAudioFile_ErrNoData;
  if (mNumChannels == 0 || mSampleRate == 0) return kAudioFile_ErrFormat;
  WavLayout layout;
  if (!MakeLayout(mNumChannels, mBitsPerSample, mSampleRate, &layout)) return kAudioFile_ErrFormat;
  // The cap keeps the data plus header and pad within the 32-bit RIFF size field.
  if (mNumFrames > (kRiffLimit + 1 - kLargestHeader) / layout.blockAlign)
    return kAudioFile_ErrTooLarge;
  const uint64_t dataSize = uint64_t(mNumFrames) * layout.blockAlign;
  const uint64_t pad = dataSize & 1;
  // riffSize counts everything after its own field: the header length minus 8 (36 or 72), the data
  // and the pad byte.
  const uint64_t riffSize = dataSize + pad + (layout.extensible ? 72 : 36);
  if (!path || !*path) return kAudioFile_ErrOpen;

  // The output is created or truncated with plain fopen, not through the outside-file rule used
  // for reading.
  mFile = std::fopen(path, "wb");
  if (!mFile) return kAudioFile_ErrOpen;
  bool ok;
  {
    ScopedClose closer(&mFile);
    const std::vector<uint8_t> header = MakeHeader(layout, mNumChannels, mSampleRate, mChannelMask,
                                                   mNumFrames, uint32_t(dataSize), uint32_t(riffSize));
    ok = std::fwrite(header.data(), 1, header.size(), mFile) == header.size();
    if (ok && dataSize != 0) {
      // All encoded data, including the pad byte that keeps the chunk an even length, is built in
      // memory and written with one call.
      std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(dataSize + pad)]);
      if (!buffer) {
        // Closed and nulled here, so the guard has nothing left to close when this scope ends; the
        // partly written file is removed.
        std::fclose(mFile);
        mFile = nullptr;
        std::remove(path);
        return kAudioFile_ErrReadAlloc;
      }
      const float peak = GetPeak();
      // Example: peak 2.0 gives scale 0.5. Peaks at or below 1 leave the samples unscaled.
      const float scale = peak > 1.0f ? 1.0f / peak : 1.0f;
      EncodeInterleavedLE(mSamples.get(), mNumChannels, mNumFrames, scale, int(layout.bytes),
                          buffer.get());
      if (pad) buffer[size_t(dataSize)] = 0;
      ok = std::fwrite(buffer.get(), 1, size_t(dataSize + pad), mFile) == dataSize + pad;
    }
    // A full disk often shows only when the buffered bytes are flushed at the close.
    ok = (std::fclose(mFile) == 0) && ok;
    mFile = nullptr;
  }
  if (!ok) {
    // Any failed write or close removes the partly written file.
    std::remove(path);
    return kAudioFile_ErrTooLarge;
  }
  return kAudioFile_Ok;
}

int AudioFileReader::AppendToWav(const char* path) {
  // The order is: the fmt chunk must match what WriteWav would write, the data chunk must end the
  // file, the new samples are written after it, and only then are the RIFF, data and fact sizes
  // rewritten in place.
  if (!mReady.load()) return kAudioFile_ErrNoData;
  if (mNumChannels == 0 || mSampleRate == 0) return kAudioFile_ErrFormat;
  WavLayout layout;
  if (!MakeLayout(mNumChannels, mBitsPerSample, mSampleRate, &layout)) return kAudioFile_ErrFormat;
  if (!path || !*path) return kAudioFile_ErrOpen;
  mFile = std::fopen(path, "r+b");
  if (!mFile) return kAudioFile_ErrOpen;
  ScopedClose closer(&mFile);

  uint32_t container, riffSize, formType;
  if (!ReadTag(mFile, &container) || container != kTagRiff) return kAudioFile_ErrContainer;
  if (!ReadU32(mFile, false, &riffSize) || !ReadTag(mFile, &formType)) return kAudioFile_ErrChunk;
  if (formType != kTagWave) return kAudioFile_ErrContainer;

  if (!FindChunk(&mFile, kTagFmt, false)) return kAudioFile_ErrChunk;
  uint32_t fmtSize, rate, byteRate;
  uint16_t format, channels, blockAlign, bits;
  if (!ReadU32(mFile, false, &fmtSize) || !ReadU16(mFile, false, &format) ||
      !ReadU16(mFile, false, &channels) || !ReadU32(mFile, false, &rate) ||
      !ReadU32(mFile, false, &byteRate) || !ReadU16(mFile, false, &blockAlign) ||
      !ReadU16(mFile, false, &bits)) {
    return kAudioFile_ErrChunk;
  }
  const bool extensible = format == kWavExtensible;
  if (extensible) {
    uint32_t extension, mask;
    if (!ReadU32(mFile, false, &extension) || !ReadU32(mFile, false, &mask) ||
        !ReadU16(mFile, false, &format)) {
      return kAudioFile_ErrChunk;
    }
  }
  // bits is compared with the container width the writer would use (bytes × 8), so a 24-bit file
  // matches held 20-bit samples.
  if (channels != mNumChannels || rate != mSampleRate || byteRate != layout.byteRate ||
      blockAlign != layout.blockAlign || bits != layout.bytes * 8 || format != layout.format) {
    return kAudioFile_ErrMismatch;
  }

  uint32_t oldSize;
  // Scanning restarts at offset 12 so data is found wherever it lies. A missing data chunk counts
  // as a mismatch.
  if (fseeko(mFile, 12, SEEK_SET) != 0 || !FindChunk(&mFile, kTagData, false) ||
      !ReadU32(mFile, false, &oldSize)) {
    return kAudioFile_ErrMismatch;
  }
  // New samples go after the old ones: anything behind the data chunk would be overwritten.
  const off_t dataStart = ftello(mFile);
  const uint64_t fileSize = FileSize(mFile);
  const uint64_t oldEnd = uint64_t(dataStart) + oldSize;
  // One pad byte after an odd old size is allowed. Example: oldSize 1001 starting at 44 ends at
  // 1045, and a file of 1045 or 1046 bytes is accepted.
  if (dataStart < 0 || (fileSize != oldEnd && fileSize != oldEnd + (oldSize & 1)))
    return kAudioFile_ErrMismatch;

  const uint64_t added = uint64_t(mNumFrames) * layout.blockAlign;
  // Writing starts at oldEnd, over any old pad byte. The new pad follows the combined size: 1001
  // old bytes plus 4 added give 1005, so one pad byte is added.
  const uint64_t newSize = oldSize + added;
  const uint64_t pad = newSize & 1;
  const uint64_t newEnd = oldEnd + added + pad;
  // newEnd - 8 becomes the new RIFF size; both it and the data size must fit their 32-bit fields.
  if (newSize > kRiffLimit || newEnd - 8 > kRiffLimit) return kAudioFile_ErrTooLarge;

  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(added + pad)]);
  if (!buffer) return kAudioFile_ErrReadAlloc;
  const float peak = GetPeak();
  const float scale = peak > 1.0f ? 1.0f / peak : 1.0f;
  EncodeInterleavedLE(mSamples.get(), mNumChannels, mNumFrames, scale, int(layout.bytes),
                      buffer.get());
  if (pad) buffer[size_t(added)] = 0;

  if (fseeko(mFile, off_t(oldEnd), SEEK_SET) != 0 ||
      std::fwrite(buffer.get(), 1, size_t(added + pad), mFile) != added + pad ||
      std::fflush(mFile) != 0) {
    // Leave the file as it was rather than with samples the header does not count.
    std::fflush(mFile);
    // Cutting back to the old file size removes whatever part of the new samples did reach the
    // file.
    if (ftruncate(fileno(mFile), off_t(fileSize)) != 0) {
      // Nothing more can be done; the header still describes the old samples.
    }
    return kAudioFile_ErrShortWrite;
  }

  // The RIFF size sits at offset 4, and the data size in the four bytes just before dataStart,
  // where it was read.
  bool ok = fseeko(mFile, 4, SEEK_SET) == 0 && WriteU32LE(mFile, uint32_t(newEnd - 8)) &&
            fseeko(mFile, dataStart - 4, SEEK_SET) == 0 && WriteU32LE(mFile, uint32_t(newSize));
  // Only extensible files are searched for a fact chunk, and a missing one leaves ok unchanged.
  // Skipping 4 bytes passes the chunk's size field, and the frame count written is newSize /
  // blockAlign, the old and new frames together.
  if (ok && extensible && fseeko(mFile, 12, SEEK_SET) == 0 && FindChunk(&mFile, kTagFact, false)) {
    ok = fseeko(mFile, 4, SEEK_CUR) == 0 &&
         WriteU32LE(mFile, uint32_t(newSize / layout.blockAlign));
  }
  // The close result joins ok, so a failure to flush the rewritten size fields is also reported.
  ok = (std::fclose(mFile) == 0) && ok;
  mFile = nullptr;
  return ok ? kAudioFile_Ok : kAudioFile_ErrShortWrite;
}
