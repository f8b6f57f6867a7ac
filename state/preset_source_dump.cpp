#include "state/preset_source_dump.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/plendor_v4.h"
#include "platform/files/kind_keeping_save.h"
#include "state/preset_library.h"

namespace {

constexpr const char* kIndent = "\t\t\t\t\t\t\t";
constexpr const char* kValueGap = "\t\t\t\t";
constexpr int kMaxPrecision = 100;

struct RealFormat {
  std::chars_format style = std::chars_format::fixed;
  int precision = 6;
};

// Reads "%[flags][width][.precision][length]conversion"; only the precision and the
// conversion matter for the dump's numbers.
RealFormat ParseRealFormat(const char* format) {
  RealFormat result;
  if (!format) return result;
  const char* p = format;
  while (*p && *p != '%') ++p;
  if (*p != '%') return result;
  ++p;
  while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == '.') {
    ++p;
    int precision = 0;
    while (*p >= '0' && *p <= '9') {
      if (precision <= kMaxPrecision) precision = precision * 10 + (*p - '0');
      ++p;
    }
    result.precision = precision > kMaxPrecision ? kMaxPrecision : precision;
  }
  while (*p == 'l' || *p == 'L') ++p;
  switch (*p) {
    case 'e': result.style = std::chars_format::scientific; break;
    case 'g': result.style = std::chars_format::general; break;
    default: result.style = std::chars_format::fixed; break;
  }
  // printf's "%g" takes a precision of 0 as 1.
  if (result.style == std::chars_format::general && result.precision == 0) result.precision = 1;
  return result;
}

// The value as a C cast to int would give it, kept defined for values no int holds.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return int(value);
}

}  // namespace

std::string FormatPresetSourceValue(const NamedPresetParam& entry, double value) {
  // Fixed notation of the largest double runs past 300 digits, plus the decimals.
  char buffer[512];
  std::to_chars_result result{};
  if (entry.kind == 2 || entry.kind == 3) {
    result = std::to_chars(buffer, buffer + sizeof buffer, TruncateToInt(value));
  } else {
    const RealFormat format = ParseRealFormat(entry.format);
    result = std::to_chars(buffer, buffer + sizeof buffer, value, format.style, format.precision);
  }
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string PresetSourceText(const IPlugAU& plugin, const NamedPresetParam* table) {
  int count = 0;
  if (table)
    while (table[count].index >= 0) ++count;

  std::string text = "mmax_presets++;\n";
  text += "MakePresetFromNamedParams(\"xxx\",\n";
  text += kIndent;
  text += std::to_string(count);
  text += count > 0 ? ",\n" : "\n";
  for (int i = 0; i < count; ++i) {
    const NamedPresetParam& entry = table[i];
    const IParam* param = plugin.GetParam(entry.index);
    text += kIndent;
    text += entry.constantText ? entry.constantText : "";
    text += ",";
    text += kValueGap;
    text += FormatPresetSourceValue(entry, param ? param->Value() : 0.0);
    text += i + 1 < count ? ",\n" : "\n";
  }
  text += kIndent;
  text += ");\n";
  return text;
}

void PresetLibrary::PrintPresetSource(FILE* file, const IPlugAU& plugin, const NamedPresetParam* table) {
  if (!file) return;
  const std::string text = PresetSourceText(plugin, table);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void PresetLibrary::WritePresetSource(const IPlugAU& plugin, const NamedPresetParam* table,
                                      const std::string& folder) {
  // Without a data folder the name would land in the file system's root.
  if (folder.empty()) return;
  // Saved as every file of the plug-in is: an earlier dump (or an empty file) is replaced,
  // a file of a kind told apart (a recording, a preset) is left as it is.
  const std::string text = PresetSourceText(plugin, table);
  SaveKeepingKinds(folder + "/preset.txt", FileKind::Other, text.data(), text.size());
}

void PlendorV4::DumpPresetSource() { PresetLibrary::WritePresetSource(*this, kNamedPresetParams, DataFolder()); }
