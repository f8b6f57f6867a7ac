// Curve files (".ref"): a reference curve on disk. Little-endian, fields back to back:
//    0 magic 0xF0F0F001 (uint32)   4 version 1 (uint32)   8 point count n (int32)
//   12 n frequencies (IEEE doubles)   12 + 8n n values (IEEE doubles)
// 134 points make 2156 bytes. The saved state's curve block carries the same fields from
// the version on.
//
// Reading never touches the curve until the whole file has been read and checked; writing
// replaces the target only once every byte is on disk. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/reference_spectrum.h"

constexpr uint32_t kRefFileMagic = 0xF0F0F001u;
constexpr uint32_t kRefFileVersion = 1;

enum class CurveFileResult {
  kOk,
  kCannotOpen,     // missing, unreadable, or not a regular file
  kWrongVersion,   // magic or version
  kWrongLength,    // a point count other than the curve's, or a short read
  kInvalidCurve,   // a frequency or a value that is not a finite number
};

// Loads a curve file into `curve`, whose point count the file must match. On any result
// but kOk the curve is left as it was and `why` (when given) says why in plain words; for a
// file of another kind, what it is ("it is a WAV audio file, not a curve file").
CurveFileResult ReadCurveFile(const char* path, ReferenceSpectrum& curve, std::string* why = nullptr);

// Writes `curve` as a curve file by the rule of replacing_file.h. False when the file could
// not be written completely, or when `path` names something that exists and is neither an
// empty file nor a curve file (kind_keeping_save.h: a recording, a preset, a folder); the
// old file is then untouched, no temporary file is left behind, and `why` (when given) says
// why.
bool WriteCurveFile(const char* path, const ReferenceSpectrum& curve, std::string* why = nullptr);

// The bytes WriteCurveFile writes.
std::vector<uint8_t> EncodeCurveFile(const ReferenceSpectrum& curve);

// A curve the plug-in takes from a file, a saved state or a recording: both arrays of the
// same, non-zero length and every number finite. Nothing more is asked, so that every
// curve the plug-in holds (a state may carry negative levels or falling frequencies)
// saves and loads back.
bool IsValidCurve(const std::vector<double>& frequencies, const std::vector<double>& values);
