/*
 * Writes and reads the state container: a "RIFF" header with size and version, the "QVCM" form
 * tag, a "QVCS" settings block holding the length-prefixed XML text, and optionally a "QVE0" block
 * with the reference curve's point count, frequencies and values. Each size is written as zero and
 * patched once its block is complete, and every block is padded to an even length.
 * ParseStateContainer checks all offsets into a StateContainerLayout, and ReadState validates
 * settings and curve before changing the plug-in.
 */
#include "state/state_container.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/curve_file.h"
#include "analysis/reference_spectrum.h"
#include "core/plendor_v4.h"

// All integers and doubles are written in host order, and this assertion fixes that order to
// little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the container is written in the host's byte order");

namespace {

void PutTag(IByteChunk& chunk, const char (&tag)[5]) { chunk.PutBytes(tag, 4); }

void PatchU32(IByteChunk& chunk, size_t at, uint32_t value) { std::memcpy(chunk.Data() + at, &value, 4); }

// Patches the size field at `at` with the bytes from `at + 4` to the end; pads to even.
void PatchSizeAndPad(IByteChunk& chunk, size_t at) {
  // The size is taken before padding, so it excludes the pad byte, and readers add size & 1 back.
  const uint32_t size = uint32_t(chunk.Size() - (at + 4));
  PatchU32(chunk, at, size);
  if (size & 1) chunk.Put(uint8_t(0));
}

bool TagAt(const IByteChunk& chunk, int64_t pos, const char (&tag)[5]) {
  char read[4];
  return chunk.GetBytes(read, 4, pos) >= 0 && std::memcmp(read, tag, 4) == 0;
}

bool U32At(const IByteChunk& chunk, int64_t pos, uint32_t& value) { return chunk.Get(&value, pos) >= 0; }

}  // namespace

void AppendStateContainer(IByteChunk& chunk, const std::string& xmlText, const ReferenceSpectrum* curve) {
  // `start` is kept because the outer size can only be patched after both inner blocks, pads
  // included, are written.
  const size_t start = chunk.Size();
  PutTag(chunk, "RIFF");
  chunk.Put(uint32_t(0));
  chunk.Put(uint32_t(1));
  PutTag(chunk, "QVCM");
  PutTag(chunk, "QVCS");
  const size_t settingsSize = chunk.Size();
  chunk.Put(uint32_t(0));
  chunk.Put(uint32_t(1));
  // With empty text, the settings block holds only its version (size 4); ParseStateContainer
  // refuses such a container, since it needs a size of at least 8 and a length of at least 1.
  if (!xmlText.empty()) {
    chunk.Put(int32_t(xmlText.size()));
    chunk.PutBytes(xmlText.data(), xmlText.size());
  }
  // For example, 5 bytes of text give a settings size of 4 + 4 + 5 = 13, which is odd, so one pad
  // byte follows.
  PatchSizeAndPad(chunk, settingsSize);
  if (curve) {
    PutTag(chunk, "QVE0");
    const size_t curveSize = chunk.Size();
    chunk.Put(uint32_t(0));
    chunk.Put(uint32_t(1));
    const int32_t n = curve->mNumPoints;
    chunk.Put(n);
    // Both curve vectors must hold at least mNumPoints doubles; the block's size, 8 + 16n, is
    // always even.
    chunk.PutBytes(curve->mFrequencies.data(), sizeof(double) * size_t(n));
    chunk.PutBytes(curve->mValues.data(), sizeof(double) * size_t(n));
    PatchSizeAndPad(chunk, curveSize);
  }
  PatchSizeAndPad(chunk, start + 4);
}

bool ParseStateContainer(const IByteChunk& chunk, int64_t s, StateContainerLayout& layout) {
  const int64_t size = int64_t(chunk.Size());
  uint32_t containerSize = 0, version = 0, settingsSize = 0, settingsVersion = 0;
  if (s < 0 || !TagAt(chunk, s, "RIFF")) return false;
  if (!U32At(chunk, s + 4, containerSize) || !U32At(chunk, s + 8, version) || version != 1) return false;
  const int64_t end = s + 8 + int64_t(containerSize) + int64_t(containerSize & 1);
  if (end > size) return false;
  if (!TagAt(chunk, s + 12, "QVCM") || !TagAt(chunk, s + 16, "QVCS")) return false;
  if (!U32At(chunk, s + 20, settingsSize) || !U32At(chunk, s + 24, settingsVersion)) return false;
  if (settingsVersion != 1 || settingsSize < 8) return false;
  // The settings end after their pad: for size 13 this is s + 24 + 14.
  const int64_t t = s + 24 + int64_t(settingsSize) + int64_t(settingsSize & 1);
  if (t > end) return false;
  int32_t length = 0;
  // The text must fit inside the settings block; any bytes after it within the block are ignored.
  if (chunk.Get(&length, s + 28) < 0 || length < 1 || 8 + int64_t(length) > int64_t(settingsSize)) return false;

  layout = StateContainerLayout{};
  layout.start = s;
  layout.end = end;
  layout.xmlText = s + 32;
  layout.xmlLength = length;
  // A container without a curve block ends with its settings.
  if (t == end) return true;

  uint32_t curveSize = 0, curveVersion = 0;
  int32_t n = 0;
  if (!TagAt(chunk, t, "QVE0") || !U32At(chunk, t + 4, curveSize) || !U32At(chunk, t + 8, curveVersion))
    return false;
  if (curveVersion != 1 || chunk.Get(&n, t + 12) < 0 || n < 0) return false;
  if (int64_t(curveSize) != 8 + 16 * int64_t(n) || t + 8 + int64_t(curveSize) > end) return false;
  layout.hasCurve = true;
  layout.curveFrequencies = t + 16;
  layout.curvePoints = n;
  return true;
}

bool PlendorV4::WriteState(IByteChunk& chunk) {
  std::vector<double> values(static_cast<size_t>(NParams()));
  for (int i = 0; i < NParams(); ++i) values[size_t(i)] = GetParam(i)->Value();
  const IPreset* slot = GetPreset(0);
  const std::string text = BuildPresetXmlText(*this, values.data(), slot ? slot->name : std::string());
  AppendStateContainer(chunk, text, &mReference);
  // Returns false for empty text, though the container has already been appended.
  return !text.empty();
}

int PlendorV4::ReadState(const IByteChunk& chunk, int startPos) {
  StateContainerLayout layout;
  if (!ParseStateContainer(chunk, startPos, layout) || layout.end > INT32_MAX) return 0;
  const char* text = reinterpret_cast<const char*>(chunk.Data() + layout.xmlText);
  const void* zero = std::memchr(text, 0, size_t(layout.xmlLength));
  const size_t length = zero ? size_t(static_cast<const char*>(zero) - text) : size_t(layout.xmlLength);
  const PresetXmlContent content = ParsePresetXml(*this, text, length, nullptr);
  // A foreign document does not refuse the state: its values are not applied, but a matching curve
  // still loads and the end is returned.
  if (content.verdict == PresetXmlContent::kBad) return 0;
  // A curve that is not all numbers is damage too: it refuses the whole state.
  std::vector<double> frequencies, values;
  // A curve whose point count differs from the current reference is ignored without refusing the
  // state.
  const bool loadsCurve = layout.hasCurve && layout.curvePoints == mReference.mNumPoints;
  if (loadsCurve) {
    const size_t n = size_t(layout.curvePoints);
    frequencies.resize(n);
    values.resize(n);
    std::memcpy(frequencies.data(), chunk.Data() + layout.curveFrequencies, sizeof(double) * n);
    std::memcpy(values.data(), chunk.Data() + layout.curveFrequencies + int64_t(sizeof(double) * n),
                sizeof(double) * n);
    if (!IsValidCurve(frequencies, values)) return 0;
  }

  // Everything is known good from here on.
  if (content.verdict == PresetXmlContent::kOurs) {
    if (IPreset* slot = GetPreset(0)) slot->name = CutUtf8(content.presetName, kPresetNameSize - 1);
    ApplyPresetXmlValues(*this, content, mPresets.mRestoreNamedOnly, mPresets.mNamedParams);
  }
  if (loadsCurve) {
    mReference.mFrequencies = std::move(frequencies);
    mReference.mValues = std::move(values);
  }
  return int(layout.end);
}
