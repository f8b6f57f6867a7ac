// Presets and saved states through the command-line host, run as a user runs it: the
// plug-in is reached only through its component interface.
#include <sndfile.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;
using testsupport::SplitLines;
using testsupport::SplitTabs;

// The order the host's "presets" command prints the factory presets in, before any folder preset.
const std::vector<std::string> kFactoryNames = {
    "Init",           "Master:Side:Cut Low,Lift High", "Master:Brickwall 20k",       "Master:Telephone",
    "Master:AM Radio", "Master:Karaoke",               "Master:Vinyl",               "Track:Hum 50Hz",
    "Track:Hum 60Hz", "Track:Kick",                    "Track:A-Weighting",          "Track:Stereo Panning",
    "Track:IDM Blocker SR@96kHz", "Track:Vocal",       "Track:Drums",                "Track:Stereo Enhancer",
};

// One parameter by its display name, such as "Gain 3", and the value to write for it.
struct Param {
  std::string name;
  double value;
};

// A preset file as the plug-in writes one.
std::string PresetXml(const std::string& product, const std::string& presetName, const std::vector<Param>& params,
                      const std::string& maker = "Quorvane") {
  // Vendor, product and preset name are spliced in unescaped; tests change the product or vendor
  // to see which files are accepted.
  std::string xml = "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n    <PluginVendor>" + maker +
                    "</PluginVendor>\n    <PluginName>" + product +
                    "</PluginName>\n    <PluginVersion>v4.4.16</PluginVersion>\n    <Preset name=\"" + presetName +
                    "\">\n        <Parameter>\n";
  for (const auto& p : params) {
    char val[64];
    // "%f" writes six decimals, e.g. 0.7 becomes "0.700000" and -3.25 becomes "-3.250000", which
    // is why values read back are compared within 5e-7.
    std::snprintf(val, sizeof val, "%f", p.value);
    xml += "            <Param name=\"" + p.name + "\" val=\"" + val + "\" />\n";
  }
  return xml + "        </Parameter>\n    </Preset>\n</PresetXMLTree>\n";
}

class HostPresets : public ::testing::Test {
 protected:
  // Points XDG_DATA_HOME at this test's own mHome, so the preset folder the host scans holds only
  // files the test wrote there.
  CommandResult Host(const std::vector<std::string>& args) {
    return testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", args,
                                   {"XDG_DATA_HOME=" + mHome.Path()});
  }
  // Every parameter after the host hands the state file back: name -> (value, text).
  std::map<std::string, std::pair<double, std::string>> LoadState(const std::string& path) {
    // "state-load" prints one tab-separated line per parameter; field 1 is the name, field 2 the
    // value and field 3 its text.
    const CommandResult r = Host({"state-load", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, std::pair<double, std::string>> values;
    const auto lines = SplitLines(r.out);
    // Every one of the 158 parameters must be printed.
    EXPECT_EQ(lines.size(), 158u);
    for (const auto& line : lines) {
      const auto f = SplitTabs(line);
      // A line without exactly four fields is skipped, so callers check the map size to catch lost
      // parameters.
      if (f.size() == 4) values[f[1]] = {std::stod(f[2]), f[3]};
    }
    return values;
  }
  // Runs the host with the given options followed by "info", then returns the value of the first
  // two-field line whose key matches; with no such line it records a failure and returns "".
  std::string Info(const std::vector<std::string>& options, const std::string& key) {
    std::vector<std::string> args = options;
    args.push_back("info");
    const CommandResult r = Host(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const auto& line : SplitLines(r.out)) {
      const auto f = SplitTabs(line);
      // f[1] is returned at once, so a repeated key yields its first value.
      if (f.size() == 2 && f[0] == key) return f[1];
    }
    ADD_FAILURE() << "info printed no " << key;
    return "";
  }
  std::string ProductFolder() {
    const std::string folder = mHome.Path() + "/PlendorV4";
    // mkdir's result is ignored so the call also works when the folder already exists.
    mkdir(folder.c_str(), 0777);
    return folder;
  }

  testsupport::TempDir mHome;
  // Input and output files live apart from mHome, so they never show up in the preset folder scan.
  testsupport::TempDir mFiles;
};

TEST_F(HostPresets, ListsTheFactoryPresetsInOrderThenWhatTheRescanAccepts) {
  const std::string folder = ProductFolder();
  testsupport::WriteFile(folder + "/b.qvp", PresetXml("PlendorV4", "Bright", {{"Gain 3", 4}}));
  testsupport::WriteFile(folder + "/b copy.qvp", PresetXml("PlendorV4", "Bright", {{"Gain 3", 5}}));
  // An earlier version's product name is accepted, while c.qvp, naming another product, is left
  // out of the listing, and d.xml is not offered because of its extension.
  testsupport::WriteFile(folder + "/a.qvp", PresetXml("PlendorV3", "Older", {{"Gain 3", 2}}));
  testsupport::WriteFile(folder + "/c.qvp", PresetXml("SomeOtherEq", "Foreign", {{"Gain 3", 2}}));
  testsupport::WriteFile(folder + "/d.xml", PresetXml("PlendorV4", "Not a preset file name", {}));

  const CommandResult r = Host({"presets"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected;
  for (const auto& name : kFactoryNames) expected.push_back("factory\t" + name);
  // Each file by its preset's name and its own, so that two of the same name differ.
  expected.push_back("folder\tOlder\ta.qvp");
  // The folder entries follow their file names: "b copy.qvp" comes before "b.qvp" because a space
  // sorts before '.'.
  expected.push_back("folder\tBright\tb copy.qvp");
  expected.push_back("folder\tBright\tb.qvp");
  EXPECT_EQ(SplitLines(r.out), expected);
}

// The editor's "Save preset ..." answered with a name typed without ".qvp" (in any letter
// case) saves a preset file with it, which the preset list offers, as a user would find it
// again; a name that has it keeps it as typed.
TEST_F(HostPresets, APresetSavedUnderANameWithoutItsExtensionIsListed) {
  const std::string folder = ProductFolder();
  // Each case gives the name typed, the file expected and the preset name expected. ".qvp" is
  // added unless the typed name already ends in it in any letter case: "notes.txt" becomes
  // "notes.txt.qvp", while "Caps.QVP" keeps its file name and loses the extension only in the
  // preset name.
  const struct {
    const char* typed;
    const char* file;
    const char* preset;
  } cases[] = {
      {"MyVocal", "MyVocal.qvp", "MyVocal"},       {"v1.2", "v1.2.qvp", "v1.2"},
      {"notes.txt", "notes.txt.qvp", "notes.txt"}, {"Caps.QVP", "Caps.QVP", "Caps"},
  };
  // The folder already holds an "AU" entry; each case adds one more file, so the expected listing
  // grows across the loop.
  std::vector<std::string> files = {"AU"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The answer to the save prompt is given first, ahead of the menu choice that asks for it.
    testsupport::WriteFile(mFiles / "events.txt", "prompt " + folder + "/" + c.typed +
                                                      "\ndown 400 18\nup 400 18\nmenu Save preset ...\n");
    // Gain 3 is set to 4 so the saved preset carries a non-default value.
    const CommandResult saved = Host({"--set", "Online Update Check=Off", "--set", "Gain 3=4", "editor",
                                      mFiles / "editor.png", "--events", mFiles / "events.txt"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // Beside the default preset's folder.
    files.push_back(c.file);
    std::vector<std::string> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    // The folder must hold exactly the files saved so far plus "AU", nothing more.
    EXPECT_EQ(testsupport::DirectoryEntries(folder), sorted);
    const CommandResult listed = Host({"presets"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const std::vector<std::string> lines = SplitLines(listed.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("folder\t") + c.preset + "\t" + c.file), lines.end())
        << listed.out;
    // And the editor's User menu offers it: chosen there, it is recalled.
    testsupport::WriteFile(mFiles / "recall.txt", std::string("down 400 18\nup 400 18\nmenu User>") + c.preset + "\n");
    const CommandResult recalled =
        Host({"--set", "Online Update Check=Off", "editor", mFiles / "editor.png", "--events", mFiles / "recall.txt"});
    // Only the exit code of the recall is checked.
    EXPECT_EQ(recalled.exitCode, 0) << recalled.err;
  }
}

// A factory preset recalled by name, extra settings on top, the state saved as a host saves
// a project and handed to a fresh instance: every parameter comes back.
TEST_F(HostPresets, FactoryRecallThenStateSavedAndLoadedKeepsEveryParameter) {
  const std::string state = mFiles / "kick.state";
  const std::vector<std::string> sets = {"Output Gain=2.5", "Solo 4=on", "Analyzer Speed=AVG", "Gain 12=-3.25",
                                         "Phase=Invert"};
  // --factory comes before the --set options, so the sets override it; Kick leaves band 12's gain
  // at 0, and it ends up at -3.25.
  std::vector<std::string> args = {"--factory", "Track:Kick"};
  for (const auto& s : sets) args.insert(args.end(), {"--set", s});
  args.insert(args.end(), {"state-save", state});
  const CommandResult saved = Host(args);
  ASSERT_EQ(saved.exitCode, 0) << saved.err;

  // "params" gives every parameter's default in field 5; they start the expected map, and Kick's
  // bands and the sets then overwrite it, so any parameter neither touches must come back at its
  // default.
  const CommandResult params = Host({"params"});
  ASSERT_EQ(params.exitCode, 0) << params.err;
  std::map<std::string, double> expected;
  for (const auto& line : SplitLines(params.out)) {
    const auto f = SplitTabs(line);
    expected[f[1]] = std::stod(f[5]);  // defaults
  }
  // Track:Kick's bands: active, type, source, slope, gain, frequency, Q.
  const double kick[12][7] = {
      {1, 1, 0, 3, 0, 15.1, 0.7},   {1, 0, 0, 0, 6, 70, 0.91},    {1, 8, 0, 1, -30, 230, 1},
      {1, 0, 0, 0, 7, 2400, 1},     {1, 4, 0, 0, -8, 3700, 0.5},  {0, 0, 0, 0, 0, 22000, 0.7},
      {0, 0, 0, 0, 0, 22000, 0.7},  {0, 0, 0, 0, 0, 22000, 0.7},  {0, 0, 0, 0, 0, 22000, 0.7},
      {0, 0, 0, 0, 0, 22000, 0.7},  {0, 0, 0, 0, 0, 22000, 0.7},  {0, 0, 0, 0, 0, 22000, 0.7},
  };
  const char* fields[7] = {"Active", "Type", "ChMode", "Slope", "Gain", "Freq", "Q"};
  for (int b = 0; b < 12; ++b)
    for (int k = 0; k < 7; ++k) expected[std::string(fields[k]) + " " + std::to_string(b + 1)] = kick[b][k];
  // The comma operator does both assignments in one statement.
  expected["OS Mode"] = 0, expected["Filter Mode"] = 0;
  // "Solo 4=on" is stored as 1, and the AVG choice comes back as 9999.
  expected["Output Gain"] = 2.5, expected["Solo 4"] = 1, expected["Analyzer Speed"] = 9999;
  expected["Gain 12"] = -3.25, expected["Phase"] = 1;

  const auto loaded = LoadState(state);
  ASSERT_EQ(loaded.size(), 158u);
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(loaded.count(name)) << name;
    EXPECT_NEAR(loaded.at(name).first, value, 5e-7) << name;
  }
  // Band 3's type 8 reads back as "A - Notch".
  EXPECT_EQ(loaded.at("Type 3").second, "A - Notch");
  // The state keeps the name of the preset that was recalled, and a host run with no options
  // reports "Init".
  EXPECT_EQ(Info({"--state-in", state}, "preset"), "Track:Kick");
  EXPECT_EQ(Info({"--factory", "Master:Vinyl"}, "preset"), "Master:Vinyl");
  EXPECT_EQ(Info({}, "preset"), "Init");
}

// A built-in preset as people type its name: in any letter case, and without its group
// when that names one preset.
TEST_F(HostPresets, FactoryNamesAreTakenAsTyped) {
  const struct {
    const char* typed;
    const char* preset;
  } cases[] = {
      {"init", "Init"},
      {"TRACK:KICK", "Track:Kick"},
      {"telephone", "Master:Telephone"},
      {"Hum 60hz", "Track:Hum 60Hz"},
      {"Master:Vinyl", "Master:Vinyl"},
  };
  // The typed forms are matched regardless of letter case, and a name without its group is
  // accepted when it fits one preset only: "telephone" gives "Master:Telephone".
  for (const auto& c : cases) EXPECT_EQ(Info({"--factory", c.typed}, "preset"), c.preset) << c.typed;
}

// A preset file loaded as the editor's "Load preset ..." does: the bands it does not give
// go back to their defaults, and its other parameters apply too.
TEST_F(HostPresets, PresetFileLoadsWithTheBandsItLacksAtTheirDefaults) {
  const std::string preset = mFiles / "notch.qvp";
  // The file gives only band 3 and the output gain.
  testsupport::WriteFile(preset, PresetXml("PlendorV4", "Notch 440", {{"Active 3", 1}, {"Type 3", 8},
                                                                        {"Freq 3", 440}, {"Output Gain", -1.5}}));
  const std::string before = mFiles / "before.state", state = mFiles / "notch.state";
  // The earlier state has band 7 on with a gain of 5, both of which the preset load must put back
  // to their defaults.
  ASSERT_EQ(Host({"--set", "Active 7=on", "--set", "Gain 7=5", "state-save", before}).exitCode, 0);
  // --state-in is applied first, then --preset on top of it.
  const CommandResult saved = Host({"--state-in", before, "--preset", preset, "state-save", state});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  const auto loaded = LoadState(state);
  ASSERT_EQ(loaded.size(), 158u);
  EXPECT_EQ(loaded.at("Active 3").first, 1.0);
  EXPECT_EQ(loaded.at("Type 3").second, "A - Notch");
  EXPECT_EQ(loaded.at("Freq 3").first, 440.0);
  EXPECT_EQ(loaded.at("Output Gain").first, -1.5);
  EXPECT_EQ(loaded.at("Active 7").first, 0.0);  // set before the load, reset by it
  EXPECT_EQ(loaded.at("Gain 7").first, 0.0);
  // The reported name comes from the file's Preset name attribute, not its file name.
  EXPECT_EQ(Info({"--preset", preset}, "preset"), "Notch 440");

  const std::string older = mFiles / "older.qvp";
  // A preset written under an earlier product name loads as well.
  testsupport::WriteFile(older, PresetXml("PlendorV3", "Older", {{"Active 2", 1}}));
  const std::string olderState = mFiles / "older.state";
  ASSERT_EQ(Host({"--preset", older, "state-save", olderState}).exitCode, 0);
  EXPECT_EQ(LoadState(olderState).at("Active 2").first, 1.0);
}

// ---- Rendering through a factory preset ----

void WriteStereo(const std::string& path, int rate, const std::vector<float>& samples) {
  // Each sample is written to both channels as a float WAV, one frame per sample.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // An ASSERT in a void function only returns from it; the test itself goes on.
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  std::vector<float> interleaved;
  for (float v : samples) interleaved.insert(interleaved.end(), {v, v});
  sf_writef_float(f, interleaved.data(), sf_count_t(samples.size()));
  sf_close(f);
}

// Keeps the first channel of each frame; if the file cannot be opened it returns an empty vector,
// which then fails the caller's size check.
std::vector<float> ReadLeft(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return {};
  }
  std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(f, interleaved.data(), info.frames);
  sf_close(f);
  std::vector<float> left;
  for (size_t i = 0; i < interleaved.size(); i += size_t(info.channels)) left.push_back(interleaved[i]);
  return left;
}

// Amplitude of one frequency over the second half (the filters have settled there).
double Amplitude(const std::vector<float>& x, double frequency, int rate) {
  // A single-bin DFT over the second half: for a sinusoid of amplitude A at that frequency, 2 *
  // |sum| / N gives about A.
  std::complex<double> sum = 0.0;
  // With one second at 48 kHz the half is 24000 samples, so 50 Hz spans 1200 whole cycles and 1000
  // Hz 12000, and neither leaks into the other's bin.
  const size_t start = x.size() / 2;
  for (size_t n = start; n < x.size(); ++n) sum += double(x[n]) * std::polar(1.0, -2.0 * M_PI * frequency * double(n) / rate);
  return 2.0 * std::abs(sum) / double(x.size() - start);
}

TEST_F(HostPresets, RenderThroughAFactoryPresetRemovesTheHumAndSavesItsState) {
  const int rate = 48000;
  // One second of a 50 Hz hum and a 1000 Hz tone, each at amplitude 0.25.
  std::vector<float> input(static_cast<size_t>(rate));
  for (size_t n = 0; n < input.size(); ++n)
    input[n] = float(0.25 * std::sin(2 * M_PI * 50.0 * double(n) / rate) + 0.25 * std::sin(2 * M_PI * 1000.0 * double(n) / rate));
  const std::string in = mFiles / "hum.wav", out = mFiles / "out.wav", state = mFiles / "render.state";
  WriteStereo(in, rate, input);
  // The render is run with "--deterministic", and --state-out also writes the state used.
  const CommandResult r = Host({"render", in, out, "--factory", "Track:Hum 50Hz", "--deterministic", "--state-out", state});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<float> rendered = ReadLeft(out);
  ASSERT_EQ(rendered.size(), input.size());
  // 0.25 * 0.01 is 1% of the hum's input amplitude.
  EXPECT_LT(Amplitude(rendered, 50.0, rate), 0.25 * 0.01);  // below -40 dB
  // The 1000 Hz tone must pass within 1% of its amplitude.
  EXPECT_NEAR(Amplitude(rendered, 1000.0, rate), 0.25, 0.25 * 0.01);
  const auto loaded = LoadState(state);
  ASSERT_EQ(loaded.size(), 158u);
  EXPECT_EQ(loaded.at("Type 2").second, "A - Notch");
  // The preset puts the notch on band 2 at exactly 50 Hz.
  EXPECT_EQ(loaded.at("Freq 2").first, 50.0);
}

// ---- Bad input: a clear message, a non-zero exit, no output ----

TEST_F(HostPresets, BadFilesAndNamesAreRefusedClearly) {
  const std::string foreign = mFiles / "foreign.qvp", garbage = mFiles / "garbage.state", good = mFiles / "good.state";
  testsupport::WriteFile(foreign, PresetXml("SomeOtherEq", "Foreign", {{"Active 1", 1}}));
  testsupport::WriteFile(garbage, "RIFF this is not a state");
  // A good state is written first so a truncated copy of real state bytes can be made from it.
  ASSERT_EQ(Host({"state-save", good}).exitCode, 0);
  std::string truncated;
  {
    FILE* f = std::fopen(good.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) truncated.append(buf, n);
    std::fclose(f);
  }
  // The copy keeps only the first half of those bytes.
  truncated.resize(truncated.size() / 2);
  const std::string half = mFiles / "half.state";
  testsupport::WriteFile(half, truncated);
  const std::string missing = mFiles / "missing";
  const std::string wav = mFiles / "short.wav";
  // 4800 frames, a tenth of a second, for the render that must fail on its preset name.
  WriteStereo(wav, 48000, std::vector<float>(4800, 0.1f));
  const std::string out = mFiles / "never.wav";
  const std::string preset = mFiles / "mine.qvp";
  testsupport::WriteFile(preset, PresetXml("PlendorV4", "Mine", {{"Active 1", 1}}));

  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--factory", "No Such Preset", "info"}, "no factory preset named 'No Such Preset'"},
      {{"--factory", "Telefone", "info"}, "no factory preset named 'Telefone': did you mean 'Master:Telephone'?"},
      {{"--factory", "hum", "info"}, "no factory preset named 'hum': did you mean 'Track:Hum 50Hz' or 'Track:Hum 60Hz'?"},
      {{"--preset", missing + ".qvp", "info"}, "cannot open preset file"},
      {{"--preset", foreign, "info"}, "refused the preset file"},
      {{"state-load", missing}, "cannot open state file"},
      {{"state-load", garbage}, "refused the state in '" + garbage + "': not a state it can read, or damaged\n"},
      {{"state-load", preset}, "'" + preset + "' is a preset file, not a state of this plug-in: --preset loads it"},
      {{"--state-in", preset, "info"}, "is a preset file, not a state of this plug-in: --preset loads it"},
      {{"--state-in", half, "info"}, "refused the state"},
      {{"state-save", mFiles / "no-such-folder/x.state"}, "cannot write state file"},
      {{"render", wav, out, "--factory", "No Such Preset"}, "no factory preset named"},
      {{"state-load"}, "state-load needs one file"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    const CommandResult r = Host(c.args);
    EXPECT_NE(r.exitCode, 0) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
  }
  // stat fails when never.wav does not exist, which shows the failed render created no output.
  struct stat st {};
  EXPECT_NE(stat(out.c_str(), &st), 0) << "no output file after a failed render";
}

// A file given where another kind is wanted is said for what it is, with what takes it,
// whichever command met it; nothing is written and no error number is shown.
TEST_F(HostPresets, FilesOfAnotherKindAreSaidForWhatTheyAreAndWhatTakesThem) {
  const std::string wav = mFiles / "short.wav", big = mFiles / "long.wav", state = mFiles / "song.state",
                    preset = mFiles / "mine.qvp", empty = mFiles / "empty", out = mFiles / "out.wav";
  WriteStereo(wav, 48000, std::vector<float>(4800, 0.1f));
  // 200000 frames.
  WriteStereo(big, 48000, std::vector<float>(200000, 0.1f));  // past a preset's size limit
  ASSERT_EQ(Host({"state-save", state}).exitCode, 0);
  testsupport::WriteFile(preset, PresetXml("PlendorV4", "Mine", {{"Active 1", 1}}));
  testsupport::WriteFile(empty, "");
  const std::string isWav = "' is a WAV audio file, not ";
  const std::string isState = "' is a state of this plug-in, not ";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--preset", wav, "info"}, "'" + wav + isWav + "a preset file: render reads it\n"},
      {{"--preset", big, "info"}, "'" + big + isWav + "a preset file: render reads it\n"},
      {{"--preset", state, "info"}, "'" + state + isState + "a preset file: --state-in loads it\n"},
      {{"state-load", wav}, "'" + wav + isWav + "a state of this plug-in: render reads it\n"},
      {{"--state-in", big, "info"}, "'" + big + isWav + "a state of this plug-in: render reads it\n"},
      {{"render", state, out}, "'" + state + isState + "an audio file: --state-in loads it\n"},
      {{"render", preset, out}, "'" + preset + "' is a preset file, not an audio file: --preset loads it\n"},
      {{"render", empty, out}, "'" + empty + "' is an empty file, not an audio file\n"},
      {{"editor", mFiles / "out.png", "--events", wav}, "'" + wav + isWav + "an event script: render reads it\n"},
      {{"editor", mFiles / "out.png", "--render", state}, "'" + state + isState + "an audio file: --state-in loads it\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    const CommandResult r = Host(c.args);
    // The exit code here must be exactly 1, and stderr must match in full, prefix and newline
    // included.
    EXPECT_EQ(r.exitCode, 1) << shown;
    EXPECT_EQ(r.err, "plendor-host: " + c.message) << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
  // Only the five inputs may remain: neither out.wav nor out.png was written by any case.
  EXPECT_EQ(testsupport::DirectoryEntries(mFiles.Path()),
            (std::vector<std::string>{"empty", "long.wav", "mine.qvp", "short.wav", "song.state"}));
}

}  // namespace
