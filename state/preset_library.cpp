/*
 * Finds the first record not yet filled in a preset list, and copies names into fixed buffers,
 * cutting them back to a whole UTF-8 character so no stored name ends in half a character.
 */
#include "state/preset_library.h"

#include <cstring>

PresetRecord* PresetLibrary::FindUninitializedRecord(const std::vector<std::unique_ptr<PresetRecord>>& list) {
  for (const auto& record : list)
    if (!record->initialized) return record.get();
  return nullptr;
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // text[n] is the first byte left out, which exists because the text is longer than maxBytes; for
  // "aé" (61 C3 A9) with maxBytes 2, text[2] is a continuation byte, so n drops to 1 and "a" is
  // returned.
  size_t n = maxBytes;
  // Back off over continuation bytes (10xxxxxx) so that the cut lands before a lead byte.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

void CopyPresetName(char (&out)[kPresetNameSize], const char* text, size_t maxBytes) {
  if (maxBytes > kPresetNameSize - 1) maxBytes = kPresetNameSize - 1;
  const std::string cut = CutUtf8(text ? text : "", maxBytes);
  std::memcpy(out, cut.data(), cut.size());
  out[cut.size()] = '\0';
}
