// The saved-state container: round trip, layout against an independent reader, and every
// truncated or corrupt container refused with nothing applied.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "state/locale_free_number.h"
#include "state/state_container.h"
#include "tests/state_io/state_fixture.h"
#include "tests/support/oracle.h"

namespace {

using stateio::Bytes;
using stateio::HostedPlug;
using stateio::Snapshot;

// A curve unlike the default, with values a text format would not keep exactly.
void PatchCurve(IByteChunk& chunk, int64_t start, std::vector<double>& freqs, std::vector<double>& values) {
  // Finds the curve through the parsed layout and overwrites it in place. The n frequencies start
  // at layout.curveFrequencies and the n levels follow 8*n bytes later, both as raw doubles. The
  // chosen values are returned through freqs and values so the caller can compare them bit for
  // bit.
  StateContainerLayout layout;
  ASSERT_TRUE(ParseStateContainer(chunk, start, layout));
  ASSERT_TRUE(layout.hasCurve);
  const size_t n = size_t(layout.curvePoints);
  freqs.resize(n);
  values.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // Each frequency is the one before times a fixed ratio, plus 1e-13*i, so the low bits differ
    // from a plain geometric series; i=0 gives exactly 10.0.
    freqs[i] = 10.0 * std::pow(1.0594630943592953, double(i)) + 1e-13 * double(i);
    // The smallest subnormal and negative zero are the cases a decimal text would round or lose
    // the sign of; the other points are ordinary fractions.
    values[i] = i == 0 ? std::numeric_limits<double>::denorm_min() : i == 1 ? -0.0 : std::sin(double(i)) / 3.0;
  }
  // The chunk already holds 16*n bytes of curve at these offsets because the layout was parsed
  // from it, so the copies stay inside the chunk.
  std::memcpy(chunk.Data() + layout.curveFrequencies, freqs.data(), 8 * n);
  std::memcpy(chunk.Data() + layout.curveFrequencies + 8 * int64_t(n), values.data(), 8 * n);
}

// memcmp compares bits, so -0.0 and 0.0 count as different here, unlike with ==. Only the
// frequency count is asserted before both comparisons.
void ExpectCurveBits(const ReferenceSpectrum& ref, const std::vector<double>& freqs, const std::vector<double>& values) {
  ASSERT_EQ(ref.mFrequencies.size(), freqs.size());
  EXPECT_EQ(std::memcmp(ref.mFrequencies.data(), freqs.data(), 8 * freqs.size()), 0);
  EXPECT_EQ(std::memcmp(ref.mValues.data(), values.data(), 8 * values.size()), 0);
}

// For four seeds: serialize, swap in the exact curve, restore into a fresh plug-in, then serialize
// again. The byte comparison at the end shows that writing is deterministic and that the restored
// state writes back exactly what was read.
TEST(StateContainer, RoundTripRestoresEveryParameterAndTheCurveBitForBit) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    HostedPlug a;
    stateio::Randomise(*a, seed);
    const std::vector<double> written = Snapshot(*a);
    IByteChunk chunk;
    ASSERT_TRUE(a->SerializeState(chunk));
    std::vector<double> freqs, values;
    PatchCurve(chunk, 0, freqs, values);

    HostedPlug b;
    ASSERT_TRUE(b->UnserializeState(chunk, 0));
    stateio::ExpectSameValues(*b, written);
    ExpectCurveBits(b->Reference(), freqs, values);

    // Written once more, the state is the same bytes.
    IByteChunk again;
    ASSERT_TRUE(b->SerializeState(again));
    EXPECT_EQ(Bytes(again), Bytes(chunk)) << "seed " << seed;
  }
}

// The prefix is 26 characters plus its terminating NUL, so the container starts at byte 27.
// ReadState returns the position just past the container, here the chunk's size, not the number of
// bytes read.
TEST(StateContainer, ReadsAContainerAtAnOffset) {
  HostedPlug a;
  stateio::Randomise(*a, 7);
  IByteChunk chunk;
  const char prefix[] = "some other state before it";
  chunk.PutBytes(prefix, 27);
  ASSERT_TRUE(a->WriteState(chunk));
  std::vector<double> freqs, values;
  PatchCurve(chunk, 27, freqs, values);

  HostedPlug b;
  EXPECT_EQ(b->ReadState(chunk, 27), int(chunk.Size()));
  stateio::ExpectSameValues(*b, Snapshot(*a));
  ExpectCurveBits(b->Reference(), freqs, values);
  // At the wrong start nothing is read.
  EXPECT_EQ(b->ReadState(chunk, 0), 0);
  EXPECT_EQ(b->ReadState(chunk, 26), 0);
}

// The chunk, with a 3-byte prefix, is passed as hex to an external reader told to start at 3. It
// returns 10 frame fields, then every parameter, then n frequencies and n levels. For n = 134 the
// curve frame size is 8 + 16*134 = 2152.
TEST(StateContainer, IndependentReaderAgreesWithTheLayout) {
  HostedPlug a;
  stateio::Randomise(*a, 11);
  a->GetPreset(0)->name = "Odd length name";
  IByteChunk chunk;
  const uint8_t prefix[3] = {1, 2, 3};
  chunk.PutBytes(prefix, 3);
  ASSERT_TRUE(a->WriteState(chunk));
  std::ostringstream hex;
  for (uint8_t b : Bytes(chunk)) hex << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
  const auto out = testsupport::ParseDoubles(testsupport::RunOracle("state_container_layout.py", {"3"}, hex.str()));

  const ReferenceSpectrum& ref = a->Reference();
  const int n = ref.mNumPoints;
  ASSERT_EQ(n, 134);
  ASSERT_EQ(out.size(), size_t(10 + a->NParams() + 2 * n));
  StateContainerLayout layout;
  ASSERT_TRUE(ParseStateContainer(chunk, 3, layout));
  const double settingsSize = double(layout.xmlLength + 8);
  // The container size excludes its own 8-byte tag-and-size header and the 3 prefix bytes.
  EXPECT_EQ(out[0], double(chunk.Size() - 3 - 8));
  EXPECT_EQ(out[1], 1.0);
  EXPECT_EQ(out[2], settingsSize);
  EXPECT_EQ(out[3], 1.0);
  EXPECT_EQ(out[4], double(layout.xmlLength));
  EXPECT_EQ(out[5], 8.0 + 16.0 * n);
  EXPECT_EQ(out[6], 1.0);
  EXPECT_EQ(out[7], double(n));
  EXPECT_EQ(out[8], double(chunk.Size()));
  EXPECT_EQ(out[9], double(a->NParams()));
  for (int i = 0; i < a->NParams(); ++i)
    EXPECT_NEAR(out[size_t(10 + i)], a->GetParam(i)->Value(), 5e-7) << a->GetParam(i)->Name();
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(out[size_t(10 + a->NParams() + i)], ref.mFrequencies[size_t(i)]);
    EXPECT_EQ(out[size_t(10 + a->NParams() + n + i)], ref.mValues[size_t(i)]);
  }
}

// ---- Refusals ----

struct Probe {
  // Everything a refused read must leave alone: all parameter values, both curve arrays and the
  // first preset's name.
  std::vector<double> params;
  std::vector<double> freqs, values;
  std::string slotName;
};

Probe Capture(PlendorV4& plug) {
  return {Snapshot(plug), plug.Reference().mFrequencies, plug.Reference().mValues, plug.GetPreset(0)->name};
}

void ExpectUnchanged(PlendorV4& plug, const Probe& before, const std::string& what) {
  const Probe now = Capture(plug);
  EXPECT_EQ(now.params, before.params) << what;
  EXPECT_EQ(now.freqs, before.freqs) << what;
  EXPECT_EQ(now.values, before.values) << what;
  EXPECT_EQ(now.slotName, before.slotName) << what;
}

// SetUp writes a valid container from a differently randomised source whose preset is named
// "Other", patches its curve, and keeps its layout and settings text. The untouched target's state
// is captured first, so any part of a read that gets applied shows up in ExpectUnchanged.
class StateRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    HostedPlug source;
    stateio::Randomise(*source, 21);
    source->GetPreset(0)->name = "Other";
    ASSERT_TRUE(source->WriteState(valid));
    std::vector<double> f, v;
    PatchCurve(valid, 0, f, v);
    ASSERT_TRUE(ParseStateContainer(valid, 0, layout));
    xml.assign(reinterpret_cast<const char*>(valid.Data() + layout.xmlText), size_t(layout.xmlLength));
    before = Capture(*target);
  }
  // Wraps any settings text in a fresh container that carries the target's own frequencies with
  // every level set to 0.25. An accepted read is then visible as a curve of 0.25s.
  IByteChunk WithXml(const std::string& text) const {
    IByteChunk chunk;
    ReferenceSpectrum curve = target.plug->Reference();
    curve.mValues.assign(curve.mValues.size(), 0.25);
    AppendStateContainer(chunk, text, &curve);
    return chunk;
  }
  // Replaces the first match only. A missing anchor fails the test and returns the text unchanged,
  // so a case can never silently test the valid text.
  std::string Replaced(const std::string& from, const std::string& to) const {
    std::string text = xml;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  HostedPlug target;
  IByteChunk valid;
  StateContainerLayout layout;
  std::string xml;
  Probe before;
};

// Every proper prefix, from empty up to one byte short, must be refused by both entry points.
TEST_F(StateRefusal, EveryTruncationIsRefusedWithNothingApplied) {
  for (size_t length = 0; length < valid.Size(); ++length) {
    const IByteChunk cut(valid.Data(), length);
    ASSERT_EQ(target->ReadState(cut, 0), 0) << length;
    ASSERT_FALSE(target->UnserializeState(cut, 0)) << length;
  }
  ExpectUnchanged(*target, before, "truncations");
}

TEST_F(StateRefusal, CorruptFramesAreRefusedWithNothingApplied) {
  struct Patch {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  // The curve frame header is four 4-byte fields (tag, size, version, point count) just before the
  // frequency array, so t is the tag's offset and the count sits at t + 12.
  const size_t t = size_t(layout.curveFrequencies) - 16;
  // The wrapping sizes are chosen so that adding the header in 32 bits overflows: 0xFFFFFFF8 + 8
  // and 0xFFFFFFF0 + 16 both give 0. A huge count of 0x10000001 times 16 bytes keeps only 0x10 in
  // 32 bits. 0x80000000 read as int32 is negative. 135 is one point more than the 134 stored.
  const Patch patches[] = {
      {"RIFF tag", 0, 0x46464952u + 1},
      {"container size wraps", 4, 0xFFFFFFFFu},
      {"container size short", 4, 16},
      {"container size long", 4, uint32_t(valid.Size())},
      {"container version", 8, 2},
      {"QVCM", 12, 0},
      {"QVCS", 16, 0},
      {"settings size 0", 20, 0},
      {"settings size wraps", 20, 0xFFFFFFF8u},
      {"settings size past the container", 20, uint32_t(valid.Size())},
      {"settings version", 24, 0},
      {"text length negative", 28, 0x80000000u},
      {"text length zero", 28, 0},
      {"text length past the settings", 28, uint32_t(layout.xmlLength + 1)},
      {"curve tag", t, 0},
      {"curve size 0", t + 4, 0},
      {"curve size wraps", t + 4, 0xFFFFFFF0u},
      {"curve version", t + 8, 7},
      {"point count negative", t + 12, 0xFFFFFFFFu},
      {"point count huge", t + 12, 0x10000001u},
      {"point count one more", t + 12, 135},
  };
  for (const Patch& p : patches) {
    IByteChunk chunk = valid;
    std::memcpy(chunk.Data() + p.offset, &p.value, 4);
    EXPECT_EQ(target->ReadState(chunk, 0), 0) << p.what;
    ExpectUnchanged(*target, before, p.what);
  }
  // Negative starts, starts at or past the end, and a start one byte inside the container must all
  // return 0.
  for (int start : {-1, -8, int(valid.Size()), int(valid.Size()) + 5, 1})
    EXPECT_EQ(target->ReadState(valid, start), 0) << "start " << start;
  EXPECT_EQ(target->ReadState(IByteChunk(), 0), 0);
  // The curve arrays of a count that fits the curve size but not the chunk.
  IByteChunk shortCurve(valid.Data(), valid.Size() - 8);
  const uint32_t shorter = uint32_t(valid.Size() - 8 - 8);
  std::memcpy(shortCurve.Data() + 4, &shorter, 4);
  EXPECT_EQ(target->ReadState(shortCurve, 0), 0);
  ExpectUnchanged(*target, before, "start and short curve");
}

// Each case changes only the settings text, because WithXml builds the frame. deep nests 200000
// elements.
TEST_F(StateRefusal, BadSettingsTextIsRefusedWithNothingApplied) {
  std::string deep = "<PresetXMLTree version=\"1\">";
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  const std::pair<const char*, std::string> cases[] = {
      {"not XML", "this is not a document"},
      {"cut short", xml.substr(0, xml.size() / 2)},
      {"stray element among the Params", Replaced("<Param name=\"Gain 7\"", "<Other /><Param name=\"Gain 7\"")},
      {"no Param", Replaced("<Param name=\"GUI Scale\"", "<Param2 name=\"GUI Scale\"")},
      {"empty Parameter", xml.substr(0, xml.find("<Parameter>")) + "<Parameter /></Preset></PresetXMLTree>"},
      {"no PluginVersion", Replaced("<PluginVersion>v4.4.16</PluginVersion>", "")},
      {"Preset without a name first", Replaced("<Preset name=", "<Preset x=\"1\" name=")},
      {"deep nesting", deep},
      {"comment", Replaced("<Parameter>", "<Parameter><!-- note -->")},
  };
  for (const auto& [what, text] : cases) {
    const IByteChunk chunk = WithXml(text);
    EXPECT_EQ(target->ReadState(chunk, 0), 0) << what;
    ExpectUnchanged(*target, before, what);
  }
}

TEST_F(StateRefusal, DamagedValuesRefuseTheWholeState) {
  // Once read as the parameters' minima, they set every gain to -48 dB.
  for (const char* damaged : {"nan", "-nan", "inf", "-inf", "1e999", "", "garbage", "-6.5dB", "0,5"}) {
    // The damaged text becomes val, and the original number stays on the element as the attribute
    // "was", so only the parsed value is bad.
    const std::string text = Replaced("<Param name=\"Gain 4\" val=\"", std::string("<Param name=\"Gain 4\" val=\"") +
                                      damaged + "\" was=\"");
    const IByteChunk chunk = WithXml(text);
    EXPECT_EQ(target->ReadState(chunk, 0), 0) << damaged;
    EXPECT_FALSE(target->UnserializeState(chunk, 0)) << damaged;
    ExpectUnchanged(*target, before, damaged);
  }
}

TEST_F(StateRefusal, ACurveThatIsNotAllNumbersRefusesTheWholeState) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Damage {
    const char* what;
    bool frequency;  // else the level
    size_t point;
    double value;
  };
  const Damage damages[] = {
      {"NaN level", false, 7, nan},     {"infinite level", false, 0, inf},
      {"-inf level", false, 133, -inf}, {"NaN frequency", true, 50, nan},
      {"infinite frequency", true, 133, inf},
  };
  const size_t n = size_t(layout.curvePoints);
  for (const Damage& d : damages) {
    IByteChunk chunk = valid;
    // Levels follow all n frequencies; for example, the NaN level at point 7 lands at
    // curveFrequencies + 8*(134 + 7) = curveFrequencies + 1128.
    const int64_t at = layout.curveFrequencies + 8 * int64_t((d.frequency ? 0 : n) + d.point);
    std::memcpy(chunk.Data() + at, &d.value, 8);
    EXPECT_EQ(target->ReadState(chunk, 0), 0) << d.what;
    EXPECT_FALSE(target->UnserializeState(chunk, 0)) << d.what;
    ExpectUnchanged(*target, before, d.what);
  }
}

// A document naming another maker or plug-in is still read to the end and its curve is applied
// (levels 0.25), yet no parameter changes.
TEST_F(StateRefusal, ForeignDocumentChangesNoParameterButLoadsTheCurve) {
  for (const auto& [from, to] : {std::pair<std::string, std::string>{">Quorvane<", ">Other Maker<"},
                                 {">PlendorV4<", ">PlendorV3<"}}) {
    const IByteChunk chunk = WithXml(Replaced(from, to));
    EXPECT_EQ(target->ReadState(chunk, 0), int(chunk.Size())) << to;
    EXPECT_EQ(Snapshot(*target), before.params) << to;
    EXPECT_EQ(target->Reference().mValues, std::vector<double>(before.values.size(), 0.25)) << to;
  }
}

// A curve whose point count differs from the target's is skipped, while the settings, including
// the preset name "Other", are applied.
TEST_F(StateRefusal, OtherPointCountKeepsTheCurveButAppliesTheSettings) {
  ReferenceSpectrum curve;
  curve.mNumPoints = 3;
  curve.mFrequencies = {1, 2, 3};
  curve.mValues = {4, 5, 6};
  IByteChunk chunk;
  AppendStateContainer(chunk, xml, &curve);
  EXPECT_EQ(target->ReadState(chunk, 0), int(chunk.Size()));
  EXPECT_NE(Snapshot(*target), before.params);
  EXPECT_EQ(target->Reference().mValues, before.values);
  EXPECT_EQ(target->GetPreset(0)->name, "Other");
}

TEST_F(StateRefusal, ContainerWithoutCurveAppliesTheSettingsOnly) {
  IByteChunk chunk;
  AppendStateContainer(chunk, xml, nullptr);
  EXPECT_EQ(target->ReadState(chunk, 0), int(chunk.Size()));
  EXPECT_NE(Snapshot(*target), before.params);
  EXPECT_EQ(target->Reference().mValues, before.values);
}

TEST_F(StateRefusal, NamedOnlyRestoreChangesOnlyTheNamedParameters) {
  // Switched back before the snapshot, so nothing after the read runs in named-only mode. Unnamed
  // parameters must keep their values exactly, and more than 40 named ones must change.
  target->Presets().mRestoreNamedOnly = true;
  ASSERT_GT(target->ReadState(valid, 0), 0);
  target->Presets().mRestoreNamedOnly = false;
  const auto now = Snapshot(*target);
  int changed = 0;
  for (int i = 0; i < target->NParams(); ++i) {
    if (!IsNamedPresetParam(kNamedPresetParams, i))
      EXPECT_EQ(now[size_t(i)], before.params[size_t(i)]) << target->GetParam(i)->Name();
    else
      changed += now[size_t(i)] != before.params[size_t(i)];
  }
  EXPECT_GT(changed, 40);
}

TEST(SettingsDocument, ValuesAreStepRoundedAndLimited) {
  HostedPlug plug;
  const int type = kFilter_Type, gain = kFilter_Gain, freq = kFilter_Freq;
  std::vector<double> values = Snapshot(*plug);
  std::string text = BuildPresetXmlText(*plug, values.data(), "x");
  // Rewrites an element from its name to just before "/>", dropping its other attributes and
  // keeping only attr.
  auto set = [&](const char* name, const std::string& attr) {
    const std::string key = std::string("<Param name=\"") + name + "\" val=\"";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << name;
    const size_t end = text.find("/>", at);
    text.replace(at, end - at, std::string("<Param name=\"") + name + "\" " + attr + " ");
  };
  set("Type 1", "val=\"2.6\"");
  set("Gain 1", "val=\"1e9\"");
  set("Freq 1", "");            // no val: 0.0, limited to the minimum
  IByteChunk chunk;
  AppendStateContainer(chunk, text, nullptr);
  ASSERT_GT(plug->ReadState(chunk, 0), 0);
  // 2.6 on a stepped parameter rounds to the nearest step, 3; 1e9 is limited to the maximum.
  EXPECT_EQ(plug->GetParam(type)->Value(), 3.0);
  EXPECT_EQ(plug->GetParam(gain)->Value(), plug->GetParam(gain)->Max());
  EXPECT_EQ(plug->GetParam(freq)->Value(), plug->GetParam(freq)->Min());
}

TEST(SettingsDocument, XmlWriterAndReaderWorkAtAnyPosition) {
  HostedPlug a, b;
  stateio::Randomise(*a, 31);
  IByteChunk chunk;
  // A 4-byte value put first shows that the XML writer appends at any position. It writes a 4-byte
  // length and then the text, so the length plus 8 equals the chunk size.
  chunk.Put(int32_t(12345));
  ASSERT_TRUE(IXMLParameters::WriteStateXml(*a, chunk));
  int32_t length = 0;
  ASSERT_EQ(chunk.Get(&length, 4), 8);
  EXPECT_EQ(size_t(length) + 8, chunk.Size());
  EXPECT_EQ(IXMLParameters::ReadStateXml(*b, chunk, 4, false, kNamedPresetParams), int(chunk.Size()));
  stateio::ExpectSameValues(*b, Snapshot(*a));
  const auto before = Snapshot(*b);
  // At -4 and past the end there is nothing to read; at 0 the prefix 12345 is taken as the length,
  // and at 5 the length is read out of alignment. All must return 0 and change nothing.
  for (int64_t position : {int64_t(-4), int64_t(0), int64_t(5), int64_t(chunk.Size())})
    EXPECT_EQ(IXMLParameters::ReadStateXml(*b, chunk, position, false, kNamedPresetParams), 0) << position;
  IByteChunk cut(chunk.Data(), chunk.Size() - 1);
  EXPECT_EQ(IXMLParameters::ReadStateXml(*b, cut, 4, false, kNamedPresetParams), 0);
  EXPECT_EQ(Snapshot(*b), before);
}

TEST(SettingsDocument, PresetNameIsCutAtAWholeUtf8Character) {
  HostedPlug plug;
  const std::string name = std::string(254, 'a') + "\xC3\xA9" + "tail";  // é straddles byte 255
  std::vector<double> values = Snapshot(*plug);
  IByteChunk chunk;
  AppendStateContainer(chunk, BuildPresetXmlText(*plug, values.data(), name), nullptr);
  ASSERT_GT(plug->ReadState(chunk, 0), 0);
  // 254 bytes plus the 2-byte character make 256, over the 255 limit, so the whole character is
  // dropped.
  EXPECT_EQ(plug->GetPreset(0)->name, std::string(254, 'a'));
  // The limit is 255 bytes. 255 single bytes and 253 + 2 both fit exactly. 253 + 3 = 256 drops the
  // 3-byte sequence, leaving 253; 252 + 4 = 256 drops the 4-byte one, leaving 252.
  const std::pair<std::string, size_t> cuts[] = {
      {std::string(255, 'b'), 255}, {std::string(253, 'b') + "\xC3\xA9", 255},
      {std::string(253, 'b') + "\xE2\x82\xAC", 253}, {std::string(252, 'b') + "\xF0\x9F\x8E\xB5", 256 - 4}};
  for (const auto& [text, length] : cuts) EXPECT_EQ(CutUtf8(text, 255).size(), length);
}

TEST(SettingsDocument, PresetNameThatIsNotUtf8IsRepairedThenCut) {
  HostedPlug plug;
  std::vector<double> values = Snapshot(*plug);
  // 254 bytes, then a Latin-1 byte: its replacement (3 bytes) does not fit in 255.
  const std::pair<std::string, std::string> names[] = {
      {"Tr\xE4" "ck \x80", "Tr\xEF\xBF\xBD" "ck \xEF\xBF\xBD"},
      {std::string(254, 'a') + "\xFF", std::string(254, 'a')},
      {std::string(252, 'a') + "\xFF", std::string(252, 'a') + "\xEF\xBF\xBD"},
  };
  // Each invalid byte becomes the 3-byte replacement before the cut: 252 + 3 = 255 fits, while 254
  // + 3 = 257 does not, so the replacement is dropped.
  for (const auto& [name, kept] : names) {
    IByteChunk chunk;
    AppendStateContainer(chunk, BuildPresetXmlText(*plug, values.data(), name), nullptr);
    ASSERT_GT(plug->ReadState(chunk, 0), 0);
    EXPECT_EQ(plug->GetPreset(0)->name, kept);
  }
}

TEST(LocaleFreeNumbers, FormatAndParseLikeTheCLocale) {
  // The C library's "%f" in the "C" locale is the oracle.
  for (double value : {3.0, -0.5, 0.0000005, 0.0000015, 1234.5678915, -144.0, 9.999e-8, 0.1 + 0.2, -0.0,
                       48000.0, 1e22, 2.5e-7, 0.7071067811865476, HUGE_VAL}) {
    char expected[400];
    std::snprintf(expected, sizeof expected, "%f", value);
    // HUGE_VAL and 1e22 check the widest outputs; 400 bytes hold any %f output of a double.
    EXPECT_EQ(FormatFixed6(value), expected) << value;
  }
  // Surrounding spaces, a leading +, exponents and hex floats are accepted.
  const std::pair<const char*, double> parses[] = {
      {"0.5", 0.5}, {"  -2.25 ", -2.25}, {"+7", 7.0}, {"1e3", 1000.0}, {"0x1p-2", 0.25}};
  for (const auto& [text, value] : parses) {
    double v = 0;
    EXPECT_TRUE(ParseFiniteNumber(text, v)) << text;
    EXPECT_EQ(v, value) << text;
  }
  // On every refusal v keeps its prior 7.0, so a failed parse never writes the output.
  for (const char* damaged : {"", " ", "abc", "-2.25xyz", "0,5", "nan", "-inf", "infinity", "1e999", "1e-999x"}) {
    double v = 7.0;
    EXPECT_FALSE(ParseFiniteNumber(damaged, v)) << damaged;
    EXPECT_EQ(v, 7.0) << damaged;
  }
  double v = 0;
  EXPECT_FALSE(ParseFiniteNumber(nullptr, v));
}

}  // namespace
