// Conversion between the sample encodings of WAV/AIFF files and planar 32-bit floats.
//
// Decoding scales integers by a power of two (8-bit by 2^-7, 16-bit by 2^-15, 24-bit by
// 2^-23, 32-bit by 2^-31) so that full scale reads as -1.0 exactly; floats pass unchanged.
// Encoding rounds to the nearest step (ties up), clamps to the integer range and writes
// little-endian, as WAV files hold them. Plain loops, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

enum class SampleCoding : uint8_t {
  kUnsigned8,  // offset binary, 128 is zero
  kSigned8,
  kInt16LE,
  kInt16BE,
  kInt24LE,
  kInt24BE,
  kInt32LE,
  kInt32BE,
  kFloat32LE,
  kFloat32BE,
};

// Bytes one sample of the coding takes in the file.
int SampleCodingBytes(SampleCoding coding);

// Decodes `frames` interleaved frames of `channels` samples; sample k of channel c goes to
// planar[c x frames + k].
void DecodeInterleaved(const uint8_t* source, SampleCoding coding, uint32_t channels,
                       size_t frames, float* planar);

// Encodes planar samples (channel c at planar[c x frames]) times `scale` as interleaved
// little-endian samples of `bytes` bytes: 2 and 3 are integers (not-a-number is written
// as 0), 4 is a 32-bit float.
void EncodeInterleavedLE(const float* planar, uint32_t channels, size_t frames, float scale,
                         int bytes, uint8_t* destination);
