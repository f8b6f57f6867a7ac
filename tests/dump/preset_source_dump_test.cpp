// The preset-source dump: its layout, its numbers against the C library's printf in the "C"
// locale (also while the process runs under a decimal-comma locale), places that cannot be
// written, and the dump command of the editor's menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <locale.h>
#include <memory>
#include <random>
#include <sstream>
#include <cctype>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/param_ids.h"
#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "state/named_preset_params.h"
#include "state/preset_library.h"
#include "state/preset_source_dump.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kTabs7 = "\t\t\t\t\t\t\t";

using testsupport::ScopedLocale;

// printf with the "C" locale on this thread only, whatever the process's locale: the oracle
// of the dump's numbers.
template <typename T>
std::string CPrintf(const char* format, T value) {
  const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  const locale_t previous = uselocale(c);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  uselocale(previous);
  freelocale(c);
  return buffer;
}

std::string ExpectedValue(const NamedPresetParam& entry, double value) {
  if (entry.kind == 2 || entry.kind == 3) return CPrintf(entry.format, int(value));
  return CPrintf(entry.format, value);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text after the last line break";
  return lines;
}

struct PlugInTempHome {
  testsupport::ScopedUserDataHome home;
  std::unique_ptr<PlendorV4> plug;
  PlugInTempHome() : plug(std::make_unique<PlendorV4>(InstanceInfo{})) {
    plug->OnHostInitialize();
    plug->OnHostReset();
  }
  std::string DumpPath() const { return home.ProductFolder() + "/preset.txt"; }
  void SetBandOne() {
    plug->GetParam(kFilter_Active)->Set(1.0);
    plug->GetParam(kFilter_Gain)->Set(3.0);
    plug->GetParam(kFilter_Freq)->Set(1000.0);
    plug->GetParam(kFilter_Q)->Set(0.7);
  }
};

const char* const kBandOneLines[] = {
    "\t\t\t\t\t\t\tkFilter_Active+0*FILTER_PARAM,\t\t\t\t1,",
    "\t\t\t\t\t\t\tkFilter_Gain+0*FILTER_PARAM,\t\t\t\t3.00,",
    "\t\t\t\t\t\t\tkFilter_Freq+0*FILTER_PARAM,\t\t\t\t1000.000,",
    "\t\t\t\t\t\t\tkFilter_Q+0*FILTER_PARAM,\t\t\t\t0.700,",
};

// The dump command under the "C" locale and under a decimal-comma one: the band-1 lines
// carry the same numbers, and the file replaces a longer earlier one.
class DumpCommandUnderLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(DumpCommandUnderLocale, BandOneLinesCarryItsValues) {
  PlugInTempHome plug;
  plug.SetBandOne();
  testsupport::WriteFile(plug.DumpPath(), std::string(20000, '@'));

  ScopedLocale locale(GetParam());
  ASSERT_TRUE(locale.Switched()) << "cannot switch to the locale " << GetParam();
  if (std::string(GetParam()) != "C") {
    ASSERT_STREQ(localeconv()->decimal_point, ",") << "the locale does not use a decimal comma";
  }

  plug.plug->HandleParamChange(kCmdDumpPresetSource, kFromEditor, 0);

  const std::string text = ReadFile(plug.DumpPath());
  const std::vector<std::string> lines = Lines(text);
  for (const char* expected : kBandOneLines) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
  EXPECT_EQ(text.find('@'), std::string::npos) << "the earlier dump was not replaced";
}

INSTANTIATE_TEST_SUITE_P(Locales, DumpCommandUnderLocale, ::testing::Values("C", "de_DE.UTF-8"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Layout line by line for random settings under the decimal-comma locale, every value as
// printf with the entry's own format prints it in the "C" locale.
TEST(PresetSourceText, LayoutAndValuesMatchCPrintf) {
  PlugInTempHome plug;
  ScopedLocale locale("de_DE.UTF-8");
  ASSERT_TRUE(locale.Switched()) << "cannot switch to de_DE.UTF-8";

  std::mt19937 random(1612);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < kNumNamedPresetParams; ++i) {
      IParam* p = plug.plug->GetParam(kNamedPresetParams[i].index);
      p->Set(p->Constrain(p->Min() + unit(random) * (p->Max() - p->Min())));
    }
    const std::vector<std::string> lines = Lines(PresetSourceText(*plug.plug, kNamedPresetParams));
    ASSERT_EQ(lines.size(), size_t(kNumNamedPresetParams + 4));
    EXPECT_EQ(lines[0], "mmax_presets++;");
    EXPECT_EQ(lines[1], "MakePresetFromNamedParams(\"xxx\",");
    EXPECT_EQ(lines[2], kTabs7 + "86,");
    for (int i = 0; i < kNumNamedPresetParams; ++i) {
      const NamedPresetParam& entry = kNamedPresetParams[i];
      const double value = plug.plug->GetParam(entry.index)->Value();
      const std::string end = i + 1 < kNumNamedPresetParams ? "," : "";
      EXPECT_EQ(lines[size_t(3 + i)], kTabs7 + entry.constantText + ",\t\t\t\t" + ExpectedValue(entry, value) + end);
    }
    EXPECT_EQ(lines.back(), kTabs7 + ");");
  }
}

TEST(PresetSourceText, ShortAndEmptyTables) {
  PlugInTempHome plug;
  plug.SetBandOne();
  const NamedPresetParam twoEntries[] = {
      {"kFilter_Freq+0*FILTER_PARAM", kFilter_Freq, 4, "%.3lf"},
      {"kFilter_Active+0*FILTER_PARAM", kFilter_Active, 2, "%d"},
      {nullptr, -1, 0, nullptr},
  };
  const NamedPresetParam empty[] = {{nullptr, -1, 0, nullptr}};
  const std::string head = "mmax_presets++;\nMakePresetFromNamedParams(\"xxx\",\n";
  const struct {
    const NamedPresetParam* table;
    std::string expected;
  } cases[] = {
      {twoEntries, head + kTabs7 + "2,\n" + kTabs7 + "kFilter_Freq+0*FILTER_PARAM,\t\t\t\t1000.000,\n" + kTabs7 +
                       "kFilter_Active+0*FILTER_PARAM,\t\t\t\t1\n" + kTabs7 + ");\n"},
      {empty, head + kTabs7 + "0\n" + kTabs7 + ");\n"},
      {nullptr, head + kTabs7 + "0\n" + kTabs7 + ");\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(PresetSourceText(*plug.plug, c.table), c.expected);
}

// Integers truncate toward zero; reals round as printf does, ties of exact binary values
// included; other conversions and precisions of the format are honoured.
TEST(FormatPresetSourceValue, MatchesCPrintf) {
  ScopedLocale locale("de_DE.UTF-8");
  ASSERT_TRUE(locale.Switched()) << "cannot switch to de_DE.UTF-8";
  const char* const realFormats[] = {"%.2lf", "%.3lf", "%lf", "%.0f", "%.1e", "%g", "%.4g"};
  std::vector<double> values = {0.0, -0.0, 0.125, 0.375, 2.675, 0.0005, 1.0005, -1.5, -2.9, 2.9,
                                 1e-7, 22000.0, 12345.6785, 1e20, -30.0, 0.1, 999.9995};
  std::mt19937 random(77);
  std::uniform_real_distribution<double> wide(-30000.0, 30000.0);
  for (int i = 0; i < 200; ++i) values.push_back(wide(random));

  for (double value : values) {
    for (int kind : {2, 3}) {
      const NamedPresetParam entry{"k", 0, kind, "%d"};
      if (value > -2147483648.0 && value < 2147483648.0) {
        EXPECT_EQ(FormatPresetSourceValue(entry, value), CPrintf("%d", int(value))) << value;
      }
    }
    for (const char* format : realFormats) {
      const NamedPresetParam entry{"k", 0, 4, format};
      EXPECT_EQ(FormatPresetSourceValue(entry, value), CPrintf(format, value)) << format << " " << value;
    }
  }
}

// A folder below a regular file, a folder that does not exist and no folder at all: nothing
// is written or made, nothing is said.
TEST(WritePresetSource, UnwritablePlacesAreSkippedSilently) {
  PlugInTempHome plug;
  testsupport::TempDir dir;
  const std::string regularFile = dir / "plain";
  testsupport::WriteFile(regularFile, "keep");
  const std::string folders[] = {regularFile + "/below", dir / "missing", dir / "missing/deeper", ""};
  for (const std::string& folder : folders) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    PresetLibrary::WritePresetSource(*plug.plug, kNamedPresetParams, folder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << folder;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << folder;
    if (!folder.empty()) {
      EXPECT_FALSE(Exists(folder)) << folder;
    }
  }
  EXPECT_EQ(ReadFile(regularFile), "keep");
  EXPECT_FALSE(Exists(dir / "missing"));
}

TEST(PrintPresetSource, NoFileDoesNothing) {
  PlugInTempHome plug;
  PresetLibrary::PrintPresetSource(nullptr, *plug.plug, kNamedPresetParams);
}

TEST(WritePresetSource, WritesTheTextIntoPresetTxt) {
  PlugInTempHome plug;
  plug.SetBandOne();
  testsupport::TempDir dir;
  PresetLibrary::WritePresetSource(*plug.plug, kNamedPresetParams, dir.Path());
  EXPECT_EQ(ReadFile(dir / "preset.txt"), PresetSourceText(*plug.plug, kNamedPresetParams));
}

// A file of a kind told apart that happens to bear the dump's name (a preset saved as
// "preset.txt") is never replaced by the dump; an earlier dump is.
TEST(WritePresetSource, NeverReplacesAFileOfAnotherKind) {
  PlugInTempHome plug;
  testsupport::TempDir dir;
  const std::string preset = "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n</PresetXMLTree>\n";
  testsupport::WriteFile(dir / "preset.txt", preset);
  PresetLibrary::WritePresetSource(*plug.plug, kNamedPresetParams, dir.Path());
  EXPECT_EQ(ReadFile(dir / "preset.txt"), preset);
  testsupport::WriteFile(dir / "preset.txt", "an earlier dump\n");
  PresetLibrary::WritePresetSource(*plug.plug, kNamedPresetParams, dir.Path());
  EXPECT_EQ(ReadFile(dir / "preset.txt"), PresetSourceText(*plug.plug, kNamedPresetParams));
}

}  // namespace
