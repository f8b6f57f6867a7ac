// The saved-state container: a RIFF-like frame around the settings document and the
// reference curve. All integers are 32-bit little-endian; offsets from the container's
// first byte:
//    0 "RIFF"   4 container size (bytes from 8 to the end, pad included)   8 version 1
//   12 "QVCM"  16 "QVCS"  20 settings size (= L + 8)  24 settings version 1  28 L
//   32 L bytes of XML text, then a zero pad byte when the settings size is odd
//    P "QVE0"  P+4 curve size (= 8 + 16 N)  P+8 curve version 1  P+12 N
//   P+16 N frequencies, then N values (IEEE doubles)
// The preset records hold the same container without the curve block.
#pragma once

#include <cstdint>
#include <string>

#include "platform/plug/byte_chunk.h"

struct ReferenceSpectrum;

// Appends a container holding `xmlText` (nothing of it when empty: a settings block of size
// 4) and, when `curve` is given, the curve block.
void AppendStateContainer(IByteChunk& chunk, const std::string& xmlText, const ReferenceSpectrum* curve);

// Where the pieces of a container lie; filled by ParseStateContainer only for a frame whose
// every field is consistent and inside the chunk.
struct StateContainerLayout {
  int64_t start = 0;
  int64_t end = 0;         // the container's end (pad included)
  int64_t xmlText = 0;     // first byte of the XML text
  int64_t xmlLength = 0;   // L
  bool hasCurve = false;
  int64_t curveFrequencies = 0;
  int32_t curvePoints = 0;
};

// Checks the frame (tags, versions, every size and both curve arrays inside the chunk)
// with 64-bit positions. False for anything short, inconsistent or out of bounds.
bool ParseStateContainer(const IByteChunk& chunk, int64_t start, StateContainerLayout& layout);
