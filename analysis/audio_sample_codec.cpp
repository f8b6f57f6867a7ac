/*
 * Turns interleaved raw samples in ten byte codings into planar floats, and planar floats back
 * into interleaved little-endian 16-bit, 24-bit or float samples. DecodeInterleaved picks a
 * DecodeLoop instantiation for the coding. Each loop walks one channel at a time, reading with a
 * stride of one frame and filling that channel's contiguous block through DecodeOne.
 * EncodeInterleavedLE walks the same way in reverse: it scales each float, rounds and clamps
 * integers through RoundClamp, and writes the low byte first. Callers size both buffers as
 * channels x frames samples.
 */
#include "analysis/audio_sample_codec.h"

#include <cmath>
#include <cstring>

namespace {

// Scale factors are powers of two: the products are exact, so the result equals the
// integer converted to float and scaled, as any other reader of these files computes it.
constexpr float kScale8 = 1.0f / 128.0f;
constexpr float kScale16 = 1.0f / 32768.0f;
constexpr float kScale24 = 1.0f / 8388608.0f;
constexpr float kScale32 = 1.0f / 2147483648.0f;

// Shifting up by 8 puts bit 23 in the sign bit, and the arithmetic shift back copies it down. So
// 0x800000 becomes -8388608, which kScale24 turns into -1.0.
inline int32_t SignExtend24(uint32_t v) { return int32_t(v << 8) >> 8; }

inline float Int32ToFloat(uint32_t v) { return float(int32_t(v)) * kScale32; }

// memcpy reinterprets the assembled bit pattern as a float without an aliasing cast, so NaNs and
// infinities in the file pass through unchanged.
inline float BitsToFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline float DecodeOne(const uint8_t* p, SampleCoding coding) {
  switch (coding) {
    // Offset binary: byte 0 gives -128, which is -1.0, and byte 255 gives 127/128.
    case SampleCoding::kUnsigned8: return float(int(p[0]) - 128) * kScale8;
    case SampleCoding::kSigned8: return float(int8_t(p[0])) * kScale8;
    // The bytes are joined as unsigned first and then read as signed, so 0x8000 decodes to -1.0.
    // The BE case only swaps which byte is high.
    case SampleCoding::kInt16LE: return float(int16_t(uint16_t(p[0] | p[1] << 8))) * kScale16;
    case SampleCoding::kInt16BE: return float(int16_t(uint16_t(p[1] | p[0] << 8))) * kScale16;
    case SampleCoding::kInt24LE:
      return float(SignExtend24(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16)) *
             kScale24;
    case SampleCoding::kInt24BE:
      return float(SignExtend24(uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16)) *
             kScale24;
    case SampleCoding::kInt32LE:
      return Int32ToFloat(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                          uint32_t(p[3]) << 24);
    case SampleCoding::kInt32BE:
      return Int32ToFloat(uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 |
                          uint32_t(p[0]) << 24);
    case SampleCoding::kFloat32LE:
      return BitsToFloat(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                         uint32_t(p[3]) << 24);
    case SampleCoding::kFloat32BE:
      return BitsToFloat(uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 |
                         uint32_t(p[0]) << 24);
  }
  // Reached only for a value outside the enumeration.
  return 0.0f;
}

template <SampleCoding C>
void DecodeLoop(const uint8_t* source, uint32_t channels, size_t frames, float* planar) {
  const size_t width = size_t(SampleCodingBytes(C));
  const size_t stride = width * channels;
  for (uint32_t c = 0; c < channels; ++c) {
    // Channel c starts c x width bytes into each frame, and frame k is k x stride further on. For
    // example, with 24-bit stereo the stride is 6, so channel 1 of frame 2 is at byte 3 + 12 = 15.
    const uint8_t* p = source + c * width;
    float* out = planar + size_t(c) * frames;
    for (size_t k = 0; k < frames; ++k) out[k] = DecodeOne(p + k * stride, C);
  }
}

inline int32_t RoundClamp(float x, double scale, double lo, double hi) {
  // NaN is caught first because it fails both clamp comparisons, and converting it to int32_t
  // would be undefined.
  if (std::isnan(x)) return 0;
  // floor(v + 0.5) rounds halves upward. At 16 bits, 1.0 gives 32768, which is clamped to 32767,
  // and -1.0 gives -32768. Clamping in double before the cast also brings infinities into range.
  double v = std::floor(double(x) * scale + 0.5);
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return int32_t(v);
}

}  // namespace

int SampleCodingBytes(SampleCoding coding) {
  switch (coding) {
    case SampleCoding::kUnsigned8:
    case SampleCoding::kSigned8: return 1;
    case SampleCoding::kInt16LE:
    case SampleCoding::kInt16BE: return 2;
    case SampleCoding::kInt24LE:
    case SampleCoding::kInt24BE: return 3;
    case SampleCoding::kInt32LE:
    case SampleCoding::kInt32BE:
    case SampleCoding::kFloat32LE:
    case SampleCoding::kFloat32BE: return 4;
  }
  // Fallback width for a value outside the enumeration.
  return 1;
}

void DecodeInterleaved(const uint8_t* source, SampleCoding coding, uint32_t channels,
                       size_t frames, float* planar) {
  // One instantiation per coding keeps the switch out of the inner loop.
  switch (coding) {
    case SampleCoding::kUnsigned8: return DecodeLoop<SampleCoding::kUnsigned8>(source, channels, frames, planar);
    case SampleCoding::kSigned8: return DecodeLoop<SampleCoding::kSigned8>(source, channels, frames, planar);
    case SampleCoding::kInt16LE: return DecodeLoop<SampleCoding::kInt16LE>(source, channels, frames, planar);
    case SampleCoding::kInt16BE: return DecodeLoop<SampleCoding::kInt16BE>(source, channels, frames, planar);
    case SampleCoding::kInt24LE: return DecodeLoop<SampleCoding::kInt24LE>(source, channels, frames, planar);
    case SampleCoding::kInt24BE: return DecodeLoop<SampleCoding::kInt24BE>(source, channels, frames, planar);
    case SampleCoding::kInt32LE: return DecodeLoop<SampleCoding::kInt32LE>(source, channels, frames, planar);
    case SampleCoding::kInt32BE: return DecodeLoop<SampleCoding::kInt32BE>(source, channels, frames, planar);
    case SampleCoding::kFloat32LE: return DecodeLoop<SampleCoding::kFloat32LE>(source, channels, frames, planar);
    case SampleCoding::kFloat32BE: return DecodeLoop<SampleCoding::kFloat32BE>(source, channels, frames, planar);
  }
}

void EncodeInterleavedLE(const float* planar, uint32_t channels, size_t frames, float scale,
                         int bytes, uint8_t* destination) {
  const size_t stride = size_t(bytes) * channels;
  for (uint32_t c = 0; c < channels; ++c) {
    const float* in = planar + size_t(c) * frames;
    uint8_t* p = destination + size_t(c) * size_t(bytes);
    for (size_t k = 0; k < frames; ++k, p += stride) {
      const float x = in[k] * scale;
      if (bytes == 2) {
        // A negative result converted to uint32_t keeps its two's-complement bits, so the two
        // bytes written form the 16-bit pattern; for example, -1 gives FF FF.
        const uint32_t v = uint32_t(RoundClamp(x, 32768.0, -32768.0, 32767.0));
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
      } else if (bytes == 3) {
        const uint32_t v = uint32_t(RoundClamp(x, 8388608.0, -8388608.0, 8388607.0));
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
      } else {
        // Every width other than 2 or 3 stores the scaled float's bit pattern, low byte first.
        uint32_t v;
        std::memcpy(&v, &x, sizeof v);
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
      }
    }
  }
}
