// The PresetXMLTree document: every host parameter's plain value by name, with the maker,
// the product, the version and a preset name. The saved state and the preset files carry
// it; IXMLParameters writes and reads it inside a state chunk.
//
// Reading is in two steps so that nothing is applied from a document that turns out bad:
// ParsePresetXml checks the whole text into a PresetXmlContent, ApplyPresetXml then writes
// the parameter objects. Values are printed and read independently of the C locale.
// Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/plug/byte_chunk.h"
#include "state/named_preset_params.h"

class IPlugAU;

struct PresetXmlContent {
  enum Verdict {
    kBad,      // not a settings document: parse error, a piece missing, a stray element,
               // a value that is not a finite number
    kForeign,  // a well-formed document of another maker or product: apply nothing
    kOurs,
  };
  Verdict verdict = kBad;
  // Why a document is not ours, in plain words for a message box; empty for kOurs.
  std::string problem = "not a preset file";
  std::string presetName;  // valid UTF-8: each byte that was not became U+FFFD
  // (parameter index, value as read) in document order; unknown names are left out.
  std::vector<std::pair<int, double>> values;
};

// The printed document (four-space indent, "\n") with the given value for every parameter
// (one per host parameter, in index order) and preset name; empty when printing fails.
std::string BuildPresetXmlText(const IPlugAU& plugin, const double* values, const std::string& presetName);

// Parses and checks a document. `acceptedNames` (null-terminated, may be null) lists product
// names accepted besides the plug-in's own.
PresetXmlContent ParsePresetXml(const IPlugAU& plugin, const char* text, size_t length,
                                const char* const* acceptedNames);

// Stores the values of an accepted document: each parameter's previous value takes its
// current one, the new value is rounded to the step and limited to the range. With
// `namedOnly`, only parameters listed in `table` change.
void ApplyPresetXmlValues(IPlugAU& plugin, const PresetXmlContent& content, bool namedOnly,
                          const NamedPresetParam* table);

class IXMLParameters {
 public:
  // Appends the i32 text length and the text of the document built from the live values,
  // named after preset slot 0 (empty without a slot). False, nothing appended, when the
  // printed text is empty.
  static bool WriteStateXml(const IPlugAU& plugin, IByteChunk& chunk);
  // The same from the caller's values (one per parameter) and preset name.
  static bool WritePresetXml(const IPlugAU& plugin, const double* values, IByteChunk& chunk,
                             const char* presetName);
  // Reads the length and text at `position` and applies a document of this product: the
  // preset name to slot 0 (cut at 255 bytes), the values as ApplyPresetXmlValues does.
  // Returns position + 4 + L, or 0 with nothing applied. The replay of the parameters is
  // the caller's (the framework does it after a restore).
  static int ReadStateXml(IPlugAU& plugin, const IByteChunk& chunk, int64_t position, bool namedOnly,
                          const NamedPresetParam* table);
};
