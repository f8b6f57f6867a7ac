// The command-line host, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;
using testsupport::SplitLines;
using testsupport::SplitTabs;

// Each test gets a fresh temporary folder as XDG_DATA_HOME, so whatever the host keeps there
// starts empty and is not shared between tests.
class HostTest : public ::testing::Test {
 protected:
  // Runs the built plendor-host with these arguments and returns its exit code, stdout and stderr.
  CommandResult Host(const std::vector<std::string>& args) {
    return testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", args,
                                   {"XDG_DATA_HOME=" + mHome.Path()});
  }
  testsupport::TempDir mHome;
};

// params prints one line per parameter, 158 in all, each with seven tab-separated fields, the
// first being the index. Fields 3 to 5 read as range and default, for example 10, 48000 and 30 for
// Freq 1.
TEST_F(HostTest, ParamsListsEveryHostParameter) {
  const CommandResult r = Host({"params"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = SplitLines(r.out);
  ASSERT_EQ(lines.size(), 158u);
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    rows.push_back(SplitTabs(lines[i]));
    ASSERT_EQ(rows.back().size(), 7u) << lines[i];
    EXPECT_EQ(rows.back()[0], std::to_string(i));
  }
  EXPECT_EQ(rows[13][1], "Active 1");
  EXPECT_EQ(rows[108][1], "Solo 12");
  EXPECT_EQ(rows[19][1], "Q 1");
  EXPECT_EQ(rows[19][5], "0.7071067811865476");
  const char* freqs[] = {"30", "50", "80", "100", "250", "500", "1000", "2000", "4000", "8000", "14000", "18000"};
  // Band b's Freq row is 18 + 8 * b, so the bands lie eight parameters apart: band 1 at 18 and
  // band 12 at 106, with its Q one row after its Freq.
  for (int b = 0; b < 12; ++b) {
    const auto& row = rows[size_t(18 + 8 * b)];
    EXPECT_EQ(row[1], "Freq " + std::to_string(b + 1));
    EXPECT_EQ(row[2], "Band " + std::to_string(b + 1));
    EXPECT_EQ(row[3], "10");
    EXPECT_EQ(row[4], "48000");
    EXPECT_EQ(row[5], freqs[b]);
  }
  EXPECT_EQ(rows[16][6], " 6 dB");
  EXPECT_EQ(rows[116][6], "3000");
  EXPECT_EQ(rows[153][6], "7");
}

// set prints a first line of four tab-separated fields: the third is the value stored and the
// fourth is the parameter's own text for it. "1k2" reads as 1200, and values outside the range are
// clamped, so "100k" gives 48000 and "1" gives 10.
TEST_F(HostTest, SetTakesTypedTextThroughTheParametersOwnParsing) {
  const struct {
    const char* spec;
    const char* value;
    const char* text;
  } cases[] = {
      {"Freq 3=1k2", "1200", "1200.000"},
      {"Freq 3=12k5", "12500", "12500.000"},
      {"Freq 3=1.5k", "1500", "1500.000"},
      {"Freq 3=100k", "48000", "48000.000"},
      {"Freq 3=1", "10", "10.000"},
      {"Type 1=D - Peak", "9", "D - Peak"},
      {"Slope 2= 6 dB", "0", " 6 dB"},
      // A number typed for a list picks the entry with that index, or the entry that reads
      // as it when no entry has that index.
      {"Active 1=1", "1", "on"},
      {"OS Mode=1", "1", "2x"},
      {"Type 1=15", "15", "D - Band Pass"},
      {"Slope 2=0", "0", " 6 dB"},
      {"Slope 2=1", "1", "12 dB"},
      {"Slope 2=24", "3", "24 dB"},
      {"Slope 2=96.0", "15", "96 dB"},
      {"OS Mode=4", "2", "4x"},
      {"Current filter nr=12", "11", "12"},  // the entry's own text first
      {"Gain 4=-3.456", "-3.456", "-3.46"},  // real parameters are not stepped
      {"Analyzer Speed=AVG", "9999", "AVG"},
      {"Q 1=k5", "100", "100.000"},
      // List entries whatever their padding, and a number with the parameter's own unit.
      {"Slope 3=6 dB", "0", " 6 dB"},
      {"Slope 3=  12 dB ", "1", "12 dB"},
      {"Freq 3=1200 Hz", "1200", "1200.000"},
      {"Freq 3=1200Hz", "1200", "1200.000"},
      {"Freq 3=1.2 kHz", "1200", "1200.000"},
      {"Freq 3=1k2 Hz", "1200", "1200.000"},
      {"Gain 3=6 dB", "6", "6.00"},
      {"Gain 3=-3.5dB", "-3.5", "-3.50"},
      {"Analyzer Speed=250 ms", "250", "250"},
      {"Gain 3=+2", "2", "2.00"},
      // As people type: names and entries in any letter case, spaces round "=".
      {"gain 3=6", "6", "6.00"},
      {"GAIN 3=6 DB", "6", "6.00"},
      {"Gain 3 = 6", "6", "6.00"},
      {" freq 3 =1.2 khz", "1200", "1200.000"},
      {"Active 4=On", "1", "on"},
      {"Type 1=a - peak", "0", "A - Peak"},
      {"OS Mode=4X", "2", "4x"},
      {"os mode = off", "0", "Off"},
  };
  // Each case is a separate host run, so one setting never carries over into the next.
  for (const auto& c : cases) {
    const CommandResult r = Host({"set", c.spec});
    ASSERT_EQ(r.exitCode, 0) << c.spec << ": " << r.err;
    const auto fields = SplitTabs(SplitLines(r.out).at(0));
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[2], c.value) << c.spec;
    EXPECT_EQ(fields[3], c.text) << c.spec;
  }
}

// Every bad input must give a non-zero exit and nothing on stdout. Messages are matched as
// substrings, so a case may name only part of the message.
TEST_F(HostTest, BadInputGivesAClearMessageAndAFailingExit) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--plugin", "/no/such/PlendorV4.so", "params"}, "cannot load plug-in '/no/such/PlendorV4.so'"},
      {{"set", "Frequency 3=1k"},
       "no parameter named 'Frequency 3': did you mean 'Freq 3'? (plendor-host params lists every name)"},
      {{"set", "gain 33=1"}, "no parameter named 'gain 33': did you mean 'Gain 3'?"},
      {{"set", " = 1"}, "' = 1' is not NAME=TEXT"},
      {{"set", "Gian 3=1"}, "no parameter named 'Gian 3': did you mean 'Gain 3'?"},
      // A number that reads as one entry and is the index of another is neither.
      {{"set", "Slope 1=12"},
       "'12' for parameter 'Slope 1' could be '12 dB' (the entry that reads 12) or '78 dB' (the entry of index 12): "
       "give the entry's text"},
      {{"set", "Slope 1=6"}, "could be '6 dB' (the entry that reads 6) or '42 dB' (the entry of index 6)"},
      {{"set", "OS Mode=2"}, "could be '2x' (the entry that reads 2) or '4x' (the entry of index 2)"},
      {{"set", "Slope 1=100"}, "'100' is no value of parameter 'Slope 1'"},
      // The argument at fault is named.
      {{"render", "in.wav", "out.wav", "Gain 4=6 dB"},
       "render takes an input and an output file (render IN OUT): 'Gain 4=6 dB' is one too many; "
       "to set a parameter: --set \"Gain 4=6 dB\""},
      {{"render", "-q", "in.wav", "out.wav"}, "unknown option '-q'"},
      {{"state-save", "a.state", "b.state"}, "state-save takes one file (state-save FILE): 'b.state' is one too many"},
      {{"info", "now"}, "info takes no arguments: 'now' is one too many"},
      {{"Gain 4=6", "info"}, "unknown command 'Gain 4=6'; to set a parameter: --set \"Gain 4=6\""},
      {{"set", "Freq 3=abc"}, "'abc' is no value of parameter 'Freq 3'"},
      {{"set", "Type 3=E - Peak"}, "'E - Peak' is no value of parameter 'Type 3'"},
      {{"set", "Type 1=30"}, "'30' is no value of parameter 'Type 1': give one of 'A - Peak', "},
      {{"set", "OS Mode=-1"}, "give one of 'Off', '2x', '4x', or its index 0 to 2"},
      {{"set", "Active 2=1.0"}, "give one of 'off', 'on', or its index 0 to 1"},
      {{"set", "Gain 1=0,5"},
       "'0,5' is no value of parameter 'Gain 1': it is not a number; give a number with '.' as the decimal point"},
      {{"set", "Freq 1=1,2k"}, "'1,2k' is no value of parameter 'Freq 1': it is not a number"},
      // A word with no number before it is no unit: the text is not a number.
      {{"set", "Gain 3=abc"}, "'abc' is no value of parameter 'Gain 3': it is not a number; give a number"},
      {{"set", "Gain 3=six"}, "'six' is no value of parameter 'Gain 3': it is not a number"},
      {{"set", "gain 3=inf"}, "'inf' is no value of parameter 'Gain 3': it is not a number"},
      {{"set", "Freq 3=-nan Hz"}, "'-nan Hz' is no value of parameter 'Freq 3': it is not a number"},
      {{"set", "Freq 1=1000 dB"}, "'1000 dB' is no value of parameter 'Freq 1': its unit is Hz"},
      {{"set", "Gain 1=6 Hz"}, "'6 Hz' is no value of parameter 'Gain 1': its unit is dB"},
      {{"set", "Gain 1=6 kHz"}, "its unit is dB"},
      {{"set", "Q 1=2 dB"}, "'2 dB' is no value of parameter 'Q 1': it takes a number without a unit"},
      {{"set", "Freq 1=Hz"}, "'Hz' is no value of parameter 'Freq 1'"},
      {{"set", "Gain 2=inf"}, "'inf' is no value of parameter 'Gain 2': it is not a number"},
      {{"set", "Freq 3"}, "is not NAME=TEXT"},
      {{"params", "--set", "Gain 1=loud"}, "'loud' is no value of parameter 'Gain 1'"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"--rate", "fast", "params"}, "not a number"},
      {{}, "no command given"},
  };
  // The message text doubles as the failure label, so a failing case says which input it was.
  for (const auto& c : cases) {
    const CommandResult r = Host(c.args);
    EXPECT_NE(r.exitCode, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "stderr: " << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// A number beyond a parameter's range is brought into it, and that is said on stderr as a
// number read as a list entry is; a number at an end of the range is taken quietly.
TEST_F(HostTest, NumbersBeyondTheRangeAreBroughtIntoItAndSaid) {
  // An empty note means stderr must stay empty: a value exactly at an end of the range is taken
  // without a note.
  const struct {
    const char* spec;
    const char* value;
    const char* note;  // "" for none
  } cases[] = {
      {"Gain 3=99", "48", "Gain 3 = 48.00 (99 brought into the range -48 to 48 dB)"},
      {"gain 3=-99 dB", "-48", "Gain 3 = -48.00 (-99 dB brought into the range -48 to 48 dB)"},
      {"Freq 3=100000", "48000", "Freq 3 = 48000.000 (100000 brought into the range 10 to 48000 Hz)"},
      {"Freq 3=100 kHz", "48000", "Freq 3 = 48000.000 (100 kHz brought into the range 10 to 48000 Hz)"},
      {"Freq 3=1", "10", "Freq 3 = 10.000 (1 brought into the range 10 to 48000 Hz)"},
      {"Q 3=0", "0.01", "Q 3 = 0.010 (0 brought into the range 0.01 to 100)"},
      {"Q 3=k5", "100", "Q 3 = 100.000 (k5 brought into the range 0.01 to 100)"},
      {"Gain 3=48", "48", ""},
      {"Freq 3=10 Hz", "10", ""},
      {"Q 3=0.01", "0.01", ""},
  };
  // Each spec runs twice, once through the set command and once as a --set option before info, and
  // both must print the same note.
  for (const auto& c : cases) {
    const std::string note = *c.note ? std::string("plendor-host: ") + c.note + "\n" : "";
    const CommandResult set = Host({"set", c.spec});
    ASSERT_EQ(set.exitCode, 0) << c.spec << ": " << set.err;
    EXPECT_EQ(SplitTabs(SplitLines(set.out).at(0)).at(2), c.value) << c.spec;
    EXPECT_EQ(set.err, note) << c.spec;
    const CommandResult option = Host({"--set", c.spec, "info"});
    ASSERT_EQ(option.exitCode, 0) << c.spec << ": " << option.err;
    EXPECT_EQ(option.err, note) << c.spec;
  }
}

// A file that is not there, or a folder, is said in the same words whichever command read it.
TEST_F(HostTest, AFileThatIsNotThereIsSaidInTheSameWordsEverywhere) {
  // mHome itself serves as the folder case. The whole stderr is compared, with its "plendor-host:
  // " prefix and newline, and the exit code must be exactly 1.
  const std::string missing = mHome / "missing";
  const std::string folder = mHome.Path();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"render", missing, mHome / "out.wav"}, "cannot read audio file '" + missing + "': no such file or folder"},
      {{"state-load", missing}, "cannot open state file '" + missing + "': no such file or folder"},
      {{"--state-in", missing, "info"}, "cannot open state file '" + missing + "': no such file or folder"},
      {{"--preset", missing, "info"}, "cannot open preset file '" + missing + "': no such file or folder"},
      {{"editor", mHome / "out.png", "--events", missing},
       "cannot read event script '" + missing + "': no such file or folder"},
      {{"--plugin", missing, "info"}, "cannot load plug-in '" + missing + "': no such file or folder"},
      {{"editor", mHome / "out.png", "--events", folder}, "cannot read event script '" + folder + "': it is a folder"},
      {{"--plugin", folder, "info"}, "cannot load plug-in '" + folder + "': it is a folder"},
  };
  for (const auto& c : cases) {
    const CommandResult r = Host(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_EQ(r.err, "plendor-host: " + c.message + "\n");
  }
}

// Where a number stood for a list entry, the entry used is said (on stderr, so that what a
// command prints on stdout stays as it was).
TEST_F(HostTest, NumbersReadAsListEntriesAreSaid) {
  // Only two notes are expected: Slope 1=24 matches an entry's text, and OS Mode=1 is taken as an
  // index. Gain 1 is a real number and "12 dB" is already an entry's text, so neither is noted.
  const CommandResult r = Host({"--set", "Slope 1=24", "--set", "OS Mode=1", "--set", "Gain 1=3", "--set",
                                "Slope 2=12 dB", "info"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            "plendor-host: Slope 1 = 24 dB (the entry that reads 24)\n"
            "plendor-host: OS Mode = 2x (the entry of index 1)\n");
}

// A stereo 16-bit WAV of silence at 48 kHz, the rate and channels info takes by default.
std::string SilentWav(uint32_t frames) {
  // Appends v little-endian in the given number of bytes.
  auto le = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
  };
  std::string wav = "RIFF";
  // The RIFF size is 36 plus the data bytes. The 36 bytes are "WAVE", the fmt chunk header and its
  // 16-byte body, and the data chunk header. For 4800 frames that is 36 + 19200 = 19236.
  le(wav, 36 + frames * 4, 4);
  wav += "WAVEfmt ";
  // fmt body: size 16, PCM format 1, 2 channels, 48000 Hz, byte rate 48000 * 4 = 192000, block
  // align 4, 16 bits. Each frame is two 2-byte samples, hence frames * 4.
  for (const auto& [value, bytes] : {std::pair{16u, 4}, {1u, 2}, {2u, 2}, {48000u, 4}, {192000u, 4}, {4u, 2}, {16u, 2}})
    le(wav, value, bytes);
  wav += "data";
  le(wav, frames * 4, 4);
  return wav + std::string(frames * 4, '\0');
}

// The latency info reports is the one a host has once the plug-in took its settings, from
// --set, a state, a preset file or a built-in preset: the one render reports and compensates.
TEST_F(HostTest, InfoReportsTheLatencyRenderGets) {
  // 4800 frames of silence are 0.1 seconds at 48 kHz.
  const std::string in = mHome / "in.wav", out = mHome / "out.wav";
  testsupport::WriteFile(in, SilentWav(4800));
  const std::string state = mHome / "fir.state", preset = mHome / "fir.qvp";
  // The state file and the preset file each carry a Filter Mode and OS Mode setting, so the
  // latency also has to be right when settings come from a file rather than from --set.
  ASSERT_EQ(Host({"--set", "Filter Mode=MinimumPhase High", "--set", "OS Mode=2x", "state-save", state}).exitCode, 0);
  testsupport::WriteFile(preset,
                         "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n    <PluginVendor>Quorvane</PluginVendor>\n"
                         "    <PluginName>PlendorV4</PluginName>\n    <PluginVersion>v4.4.16</PluginVersion>\n"
                         "    <Preset name=\"fir\">\n        <Parameter>\n"
                         "            <Param name=\"Filter Mode\" val=\"6.000000\" />\n"
                         "            <Param name=\"OS Mode\" val=\"2.000000\" />\n"
                         "        </Parameter>\n    </Preset>\n</PresetXMLTree>\n");
  const std::vector<std::vector<std::string>> settings = {
      {"--set", "Filter Mode=LinearPhase Max"},
      {"--set", "Filter Mode=MinimumPhase Eco", "--set", "OS Mode=4x"},
      {"--set", "Filter Mode=LinearPhase Eco", "--set", "OS Mode=2x"},
      {"--set", "OS Mode=2x"},
      {"--state-in", state},
      {"--preset", preset},
      {"--factory", "Track:IDM Blocker SR@96kHz"},
  };
  // Each setting runs once before info and once before a deterministic render. Both outputs are
  // scanned for the row whose first field is "latency".
  for (const auto& setting : settings) {
    std::string what;
    for (const auto& word : setting) what += word + " ";
    SCOPED_TRACE(what);
    std::vector<std::string> info = setting, render = setting;
    info.push_back("info");
    render.insert(render.end(), {"render", in, out, "--deterministic"});
    const CommandResult i = Host(info), r = Host(render);
    ASSERT_EQ(i.exitCode, 0) << i.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string infoLatency, renderLatency;
    for (const auto& line : SplitLines(i.out))
      if (SplitTabs(line).at(0) == "latency") infoLatency = SplitTabs(line).at(1);
    for (const auto& line : SplitLines(r.out))
      if (SplitTabs(line).at(0) == "latency") renderLatency = SplitTabs(line).at(1);
    // render must report a latency other than "0", so each setting listed is one that gives the
    // plug-in a latency.
    EXPECT_NE(renderLatency, "0");
    EXPECT_EQ(infoLatency, renderLatency);
  }
}

// --help exits 0 and writes its text to stdout. Each listed word only has to appear somewhere in
// it.
TEST_F(HostTest, HelpListsTheCommands) {
  const CommandResult r = Host({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* word : {"params", "set NAME=TEXT", "Nothing lasts", "info", "render IN OUT", "--plugin", "--latency-compensate", "--automate"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
