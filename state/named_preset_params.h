// The parameters a preset carries by name, the other products whose preset files are
// accepted, and the marker of a value not given in a value array.
//
// A preset recalled from the browser changes only the parameters of kNamedPresetParams:
// the oversampling and filter modes and, per band, everything but the solo switch.
#pragma once

struct NamedPresetParam {
  const char* constantText;  // the parameter's constant as source text, for the preset dump
  int index;                 // host parameter index; -1 ends the table
  int kind;                  // 2 and 3: printed as integers; 4: printed as a real
  const char* format;        // printf format of the value in the preset dump
};

constexpr int kNumNamedPresetParams = 86;

// 86 entries and a terminating entry {nullptr, -1, 0, nullptr}.
extern const NamedPresetParam kNamedPresetParams[kNumNamedPresetParams + 1];

// Null-terminated: product names whose preset files load besides this product's own.
extern const char* const kCompatiblePluginNames[];

// Marks an entry of a value array as not given; compared for exact equality and replaced by
// the parameter's default.
constexpr double kUnsetParamValue = 9.999e-8;

// Whether the index is listed in the table (a terminated table such as kNamedPresetParams).
bool IsNamedPresetParam(const NamedPresetParam* table, int index);
