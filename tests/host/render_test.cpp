// plendor-host render, run as a user runs it, on files written and read back with libsndfile.
#include <sndfile.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/component/component_abi.h"
#include "tests/support/hosted_component.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;
using testsupport::SplitLines;
using testsupport::SplitTabs;

struct Audio {
  int rate = 0;
  int format = 0;
  std::vector<std::vector<float>> channels;
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

void WriteAudio(const std::string& path, const Audio& audio) {
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = int(audio.channels.size());
  info.format = audio.format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
  std::vector<float> interleaved;
  for (size_t i = 0; i < audio.Frames(); ++i)
    for (const auto& c : audio.channels) interleaved.push_back(c[i]);
  EXPECT_EQ(sf_writef_float(f, interleaved.data(), sf_count_t(audio.Frames())), sf_count_t(audio.Frames()));
  sf_close(f);
}

Audio ReadAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  Audio audio;
  if (!f) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return audio;
  }
  audio.rate = info.samplerate;
  audio.format = info.format;
  std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(f, interleaved.data(), info.frames);
  sf_close(f);
  audio.channels.assign(size_t(info.channels), std::vector<float>(size_t(info.frames)));
  for (size_t i = 0; i < size_t(info.frames); ++i)
    for (size_t c = 0; c < size_t(info.channels); ++c) audio.channels[c][i] = interleaved[i * size_t(info.channels) + c];
  return audio;
}

// Deterministic noise, different per channel, exactly representable in 16 bits.
Audio Noise(int rate, int channels, size_t frames, int format) {
  Audio a;
  a.rate = rate;
  a.format = format;
  unsigned seed = 12345;
  a.channels.assign(size_t(channels), std::vector<float>(frames));
  for (auto& c : a.channels)
    for (auto& s : c) {
      seed = seed * 1664525u + 1013904223u;
      s = float(int(seed >> 20) - 2048) / 8192.0f;
    }
  return a;
}

Audio Sine(int rate, size_t frames, double hz, float amplitude) {
  Audio a;
  a.rate = rate;
  a.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  a.channels.assign(2, std::vector<float>(frames));
  for (size_t i = 0; i < frames; ++i)
    a.channels[0][i] = a.channels[1][i] = amplitude * float(std::sin(2 * M_PI * hz * double(i) / rate));
  return a;
}

// A stereo 16-bit WAV of silence whose header claims any rate, as a damaged or hostile
// file may (libsndfile writes only rates it likes).
void WriteWavClaimingRate(const std::string& path, uint32_t rate, uint32_t frames) {
  auto le = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
  };
  const uint32_t dataBytes = frames * 4;
  std::string wav = "RIFF";
  le(wav, 36 + dataBytes, 4);
  wav += "WAVEfmt ";
  le(wav, 16, 4);
  le(wav, 1, 2);  // PCM
  le(wav, 2, 2);
  le(wav, rate, 4);
  le(wav, uint32_t(uint64_t(rate) * 4), 4);
  le(wav, 4, 2);
  le(wav, 16, 2);
  wav += "data";
  le(wav, dataBytes, 4);
  wav.append(dataBytes, '\0');
  testsupport::WriteFile(path, wav);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

double RmsDb(const std::vector<float>& x, size_t first, size_t count) {
  double sum = 0;
  for (size_t i = first; i < first + count; ++i) sum += double(x[i]) * x[i];
  return 10 * std::log10(sum / double(count));
}

// The value printed on the line "<key>\t<value>" of the host's output.
double Printed(const std::string& out, const std::string& key) {
  for (const auto& line : SplitLines(out)) {
    const auto fields = SplitTabs(line);
    if (fields.size() == 2 && fields[0] == key) return std::atof(fields[1].c_str());
  }
  ADD_FAILURE() << "no line '" << key << "' in: " << out;
  return NAN;
}

class RenderTest : public ::testing::Test {
 protected:
  CommandResult Host(const std::vector<std::string>& args) {
    return testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", args,
                                   {"XDG_DATA_HOME=" + mHome.Path()});
  }
  std::string Path(const std::string& name) const { return mDir / name; }

  testsupport::TempDir mHome;
  testsupport::TempDir mDir;
};

TEST_F(RenderTest, AllBandsOffGivesTheInputBackAsFloatWavInEveryFormat) {
  const struct {
    const char* name;
    int rate;
    int channels;
    int format;
    const char* block;
    bool threaded;
  } cases[] = {
      {"in.wav", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "512", false},
      {"in.aiff", 48000, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "333", false},
      {"in.wav", 96000, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "1000", true},
      {"in.aif", 22050, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "64", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
    const Audio in = Noise(c.rate, c.channels, 20000, c.format);
    WriteAudio(Path(c.name), in);
    std::vector<std::string> args = {"render", Path(c.name), Path("out.wav"), "--block", c.block};
    if (!c.threaded) args.push_back("--deterministic");
    const CommandResult r = Host(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Printed(r.out, "latency"), 0);
    const Audio out = ReadAudio(Path("out.wav"));
    EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(out.rate, c.rate);
    ASSERT_EQ(out.channels.size(), size_t(c.channels));
    ASSERT_EQ(out.Frames(), in.Frames());
    for (size_t ch = 0; ch < in.channels.size(); ++ch)
      for (size_t i = 0; i < in.Frames(); ++i)
        ASSERT_FLOAT_EQ(out.channels[ch][i], in.channels[ch][i]) << "channel " << ch << " frame " << i;
    EXPECT_EQ(testsupport::DirectoryEntries(mDir.Path()), (std::vector<std::string>{c.name, "out.wav"}));
    std::remove(Path(c.name).c_str());
  }
}

TEST_F(RenderTest, SetValuesReachTheAudio) {
  const Audio in = Noise(48000, 2, 30000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  WriteAudio(Path("in.wav"), in);
  const CommandResult r = Host({"render", Path("in.wav"), Path("out.wav"), "--set", "Output Gain=-6", "--deterministic"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Audio out = ReadAudio(Path("out.wav"));
  ASSERT_EQ(out.Frames(), in.Frames());
  const double gain = std::pow(10.0, -6.0 / 20.0);
  for (size_t ch = 0; ch < 2; ++ch)
    for (size_t i = 0; i < in.Frames(); ++i)
      ASSERT_NEAR(out.channels[ch][i], in.channels[ch][i] * gain, 1e-6) << "frame " << i;
}

// The threaded render (idle ticks on the main thread) gives the same audio as ticks between
// blocks: the ticks hand over the latency and change nothing of the sound.
TEST_F(RenderTest, ThreadedRenderEqualsDeterministicRender) {
  const Audio in = Noise(48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  WriteAudio(Path("in.wav"), in);
  const std::vector<std::string> settings = {"--set", "Active 4=on", "--set", "Gain 4=9", "--set", "Q 4=2",
                                             "--set", "Filter Mode=MinimumPhase Eco", "--block", "256"};
  auto render = [&](const std::string& out, bool deterministic) {
    std::vector<std::string> args = {"render", Path("in.wav"), Path(out)};
    args.insert(args.end(), settings.begin(), settings.end());
    if (deterministic) args.push_back("--deterministic");
    const CommandResult r = Host(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadAudio(Path(out));
  };
  const Audio threaded = render("threaded.wav", false);
  const Audio ticked = render("ticked.wav", true);
  ASSERT_EQ(threaded.Frames(), in.Frames());
  EXPECT_EQ(threaded.channels, ticked.channels);
  EXPECT_NE(threaded.channels, in.channels);
}

// Without compensation the output is the input delayed by the printed latency; with it the
// same output starts that much later, keeps the input's length and lines up with the input.
TEST_F(RenderTest, LatencyCompensationDropsThePrintedLatencyFromTheFront) {
  const struct {
    const char* filterMode;
    const char* osMode;
    bool peakAtLatency;  // a symmetric (linear-phase) response peaks at its centre
  } cases[] = {
      {"Zero Latency", "2x", false},
      {"LinearPhase Eco", "Off", true},
      {"MinimumPhase Eco", "Off", false},
  };
  const size_t frames = 24000, impulseAt = 3000;
  Audio in;
  in.rate = 48000;
  in.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  in.channels.assign(2, std::vector<float>(frames, 0.0f));
  in.channels[0][impulseAt] = 0.5f;
  in.channels[1][impulseAt] = -0.25f;
  WriteAudio(Path("in.wav"), in);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filterMode) + ", OS " + c.osMode);
    const std::vector<std::string> common = {"--set", std::string("Filter Mode=") + c.filterMode,
                                             "--set", std::string("OS Mode=") + c.osMode,
                                             "--block", "333", "--deterministic"};
    std::vector<std::string> plain = {"render", Path("in.wav"), Path("plain.wav")};
    plain.insert(plain.end(), common.begin(), common.end());
    std::vector<std::string> compensated = {"render", Path("in.wav"), Path("compensated.wav"), "--latency-compensate"};
    compensated.insert(compensated.end(), common.begin(), common.end());
    const CommandResult r1 = Host(plain);
    const CommandResult r2 = Host(compensated);
    ASSERT_EQ(r1.exitCode, 0) << r1.err;
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const int latency = int(Printed(r1.out, "latency"));
    EXPECT_EQ(Printed(r2.out, "latency"), latency);
    EXPECT_GT(latency, 0);
    ASSERT_LT(size_t(latency) + impulseAt, frames);

    const Audio a = ReadAudio(Path("plain.wav"));
    const Audio b = ReadAudio(Path("compensated.wav"));
    ASSERT_EQ(a.Frames(), frames);
    ASSERT_EQ(b.Frames(), frames);
    for (size_t ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i + size_t(latency) < frames; ++i)
        ASSERT_EQ(b.channels[ch][i], a.channels[ch][i + size_t(latency)]) << "channel " << ch << " frame " << i;
      if (c.peakAtLatency) {
        const auto& x = b.channels[ch];
        const auto peak = std::max_element(x.begin(), x.end(), [](float p, float q) { return std::fabs(p) < std::fabs(q); });
        EXPECT_EQ(size_t(peak - x.begin()), impulseAt) << "channel " << ch;
      }
    }
  }
}

TEST_F(RenderTest, AutomationSweepsTheValueLinearlyOverTheRender) {
  const size_t frames = 96000;
  WriteAudio(Path("in.wav"), Sine(48000, frames, 1000.0, 0.5f));
  const CommandResult r = Host({"render", Path("in.wav"), Path("out.wav"), "--automate", "Output Gain=0:-20",
                                "--deterministic", "--stats"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // An idle tick every 2 blocks of 512 at 48 kHz: every 1024 frames, the first after 1024.
  EXPECT_EQ(Printed(r.out, "idle ticks while rendering"), double((frames - 1) / 1024));
  const Audio out = ReadAudio(Path("out.wav"));
  ASSERT_EQ(out.Frames(), frames);
  const double inputDb = 20 * std::log10(0.5 / std::sqrt(2.0));
  for (const double at : {0.25, 0.5, 0.75}) {
    const size_t middle = size_t(at * frames);
    EXPECT_NEAR(RmsDb(out.channels[0], middle - 1024, 2048) - inputDb, -20 * at, 0.3) << "at " << at;
  }
  EXPECT_NEAR(RmsDb(out.channels[1], 0, 960) - inputDb, 0.0, 0.01);
}

TEST_F(RenderTest, StatsGiveTheRenderTimeAndTheRealTimeFactor) {
  WriteAudio(Path("in.wav"), Noise(48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const CommandResult r = Host({"render", Path("in.wav"), Path("out.wav"), "--stats", "--set", "Active 5=on",
                                "--host", "Reaper"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const double cpu = Printed(r.out, "render cpu seconds");
  const double factor = Printed(r.out, "real-time factor");
  EXPECT_GT(cpu, 0.0);
  EXPECT_NEAR(factor, 1.0 / cpu, 0.05 + 1e-3 / cpu);
}

TEST_F(RenderTest, AnyNameOfAWavIsTaken) {
  const std::string in = Path("in.wav");
  WriteAudio(in, Noise(48000, 1, 480, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  for (const char* name : {"out.WAV", "out.wave", "out", "out.d/x"}) {
    if (std::string(name) == "out.d/x") mkdir(Path("out.d").c_str(), 0755);
    const CommandResult r = Host({"render", in, Path(name)});
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
    EXPECT_EQ(ReadAudio(Path(name)).format, SF_FORMAT_WAV | SF_FORMAT_FLOAT) << name;
  }
}

// A file cut short of what its header promises is rendered as far as it goes, with a
// warning that says how far.
TEST_F(RenderTest, AnInputCutShortOfItsHeaderIsRenderedWithAWarning) {
  constexpr size_t kPromised = 6 * 48000;
  for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                           SF_FORMAT_AIFF | SF_FORMAT_PCM_24}) {
    SCOPED_TRACE(format);
    const std::string whole = Path("whole"), cut = Path("cut"), out = Path("out.wav");
    WriteAudio(whole, Noise(48000, 2, kPromised, format));
    const CommandResult full = Host({"render", whole, out});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(full.err, "");

    std::string bytes;
    {
      FILE* f = std::fopen(whole.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      bytes.resize(1000);
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
      std::fclose(f);
    }
    testsupport::WriteFile(cut, bytes);
    const size_t read = ReadAudio(cut).Frames();  // what libsndfile finds there
    ASSERT_GT(read, 0u);
    ASSERT_LT(read, kPromised);
    const CommandResult r = Host({"render", cut, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "plendor-host: warning: audio file '" + cut + "' is cut off: " + std::to_string(read) +
                         " frames read of the " + std::to_string(kPromised) +
                         " its header promises; the frames read are rendered\n");
    EXPECT_EQ(ReadAudio(out).Frames(), read);
  }
}

std::string ReadBytes(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "cannot read " << path;
    return bytes;
  }
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// A compressed file cut short says in its header more than it holds: what it holds is
// rendered, all of what libsndfile decodes from it, with no warning (its header sizes no
// data chunk).
TEST_F(RenderTest, ACompressedInputCutShortRendersWhatItHolds) {
  for (const int format : {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_VORBIS}) {
    SCOPED_TRACE(format);
    const std::string whole = Path("whole"), cut = Path("cut"), out = Path("out.wav");
    WriteAudio(whole, Noise(48000, 2, 96000, format));
    const std::string bytes = ReadBytes(whole);
    testsupport::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    // What libsndfile decodes, read to its end.
    std::vector<float> decoded;
    SF_INFO info{};
    SNDFILE* f = sf_open(cut.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> chunk(4096 * 2);
    for (sf_count_t n; (n = sf_readf_float(f, chunk.data(), 4096)) > 0;)
      decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + n * 2);
    sf_close(f);
    ASSERT_GT(decoded.size(), 0u);
    ASSERT_LT(decoded.size(), 2u * 96000u);

    const CommandResult r = Host({"render", cut, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Audio got = ReadAudio(out);
    ASSERT_EQ(got.Frames() * 2, decoded.size());
    for (size_t i = 0; i < got.Frames(); ++i)
      for (size_t c = 0; c < 2; ++c) ASSERT_EQ(got.channels[c][i], decoded[i * 2 + c]) << "frame " << i;
  }
}

// Puts a 32-bit size at `at`, in the file's byte order.
void PutSize(std::string& bytes, size_t at, uint32_t size, bool bigEndian) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(size >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// A file as a writer leaves it that cannot go back to its header (writing into a pipe, or
// stopped hard): the sizes as they were before any audio, the audio behind them.
struct Unfinished {
  const char* what;
  int format;
  bool riffSizeToo;  // WAV: the RIFF size left at 0 as well
};

// The audio behind a header that gives it no size is read to the end of the file, with a
// warning that the header's size is wrong; what comes out is what the whole file gives.
TEST_F(RenderTest, AnInputWhoseHeaderGivesItsAudioNoSizeIsReadToItsEndWithAWarning) {
  constexpr size_t kFrames = 4800;
  const Unfinished cases[] = {
      {"16-bit WAV, data size 0", SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
      {"float WAV, RIFF and data sizes 0", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
      {"24-bit AIFF, sound chunk of its 8 header bytes, no frames in COMM", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, false},
  };
  for (const Unfinished& c : cases) {
    SCOPED_TRACE(c.what);
    const bool aiff = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF;
    const std::string whole = Path("whole"), streamed = Path("streamed"), expected = Path("expected.wav"),
                      out = Path("out.wav");
    WriteAudio(whole, Noise(48000, 2, kFrames, c.format));
    ASSERT_EQ(Host({"render", whole, expected}).exitCode, 0);

    std::string bytes = ReadBytes(whole);
    const size_t chunk = bytes.find(aiff ? "SSND" : "data", 12);
    ASSERT_NE(chunk, std::string::npos);
    PutSize(bytes, chunk + 4, aiff ? 8 : 0, aiff);
    if (aiff) PutSize(bytes, bytes.find("COMM") + 10, 0, true);
    if (c.riffSizeToo) PutSize(bytes, 4, 0, false);
    testsupport::WriteFile(streamed, bytes);

    const CommandResult r = Host({"render", streamed, out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "plendor-host: warning: audio file '" + streamed +
                         "' says in its header that it holds no audio, yet " + std::to_string(kFrames) +
                         " frames follow: the header's size is wrong; the frames read are rendered\n");
    const Audio got = ReadAudio(out), want = ReadAudio(expected);
    ASSERT_EQ(got.Frames(), kFrames);
    EXPECT_EQ(got.channels, want.channels);
  }
}

// A chunk as a writer appends it after the audio: its tag, its size in the file's byte
// order, its body and the pad byte that keeps the next chunk on an even byte.
std::string Chunk(const std::string& tag, const std::string& body, bool bigEndian) {
  std::string chunk = tag + std::string(4, '\0') + body + (body.size() % 2 ? std::string(1, '\0') : "");
  PutSize(chunk, 4, uint32_t(body.size()), bigEndian);
  return chunk;
}

// Where the header does not say where the audio ends (a size of nothing, or one past the end
// of the file), the chunks that follow the audio to the end of the file are not audio: the
// render is the one of the whole file. Chunks that follow bytes that are no whole number of
// frames leave the end of the audio untold: the file is refused in words.
TEST_F(RenderTest, ChunksAfterAudioOfNoSizeAreNotAudio) {
  const std::string info = "INFO" + Chunk("ISFT", std::string("Lavf58.76.100\0", 14), false);
  const struct {
    const char* what;
    int format;
    int channels;
    size_t frames;
    uint32_t size;          // the sample chunk's size (for AIFF counting its 8 bytes of offset and block size)
    std::string stray;      // bytes between the audio and the chunks
    std::string chunks;     // the chunks after the audio
    const char* refusal;    // "": rendered as the whole file is
  } cases[] = {
      {"float stereo WAV, data size 0, LIST at the end", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 2000, 0, "",
       Chunk("LIST", info, false), ""},
      {"16-bit WAV, data size 0, LIST and id3 at the end", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 4800, 0, "",
       Chunk("LIST", info, false) + Chunk("id3 ", std::string("ID3\4\0\0\0\0\0\0", 10), false), ""},
      {"8-bit mono WAV of odd frames, data size 0, a pad byte and LIST", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 4801, 0,
       std::string(1, '\0'), Chunk("LIST", info, false), ""},
      {"8-bit mono WAV of even frames, data size 0, LIST", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 4800, 0, "",
       Chunk("LIST", info, false), ""},
      {"24-bit AIFF, SSND size 8, ANNO at the end", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 4800, 8, "",
       Chunk("ANNO", "rendered by a recorder", true), ""},
      {"16-bit WAV, a placeholder data size past the end, LIST at the end", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 4800,
       0xFFFFFFFFu, "", Chunk("LIST", info, false), ""},
      {"16-bit stereo WAV, data size 0, two stray bytes and LIST", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 4800, 0,
       std::string(2, '\x7f'), Chunk("LIST", info, false),
       "': its header does not say where its audio ends, and that cannot be told: the chunk 'LIST' at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool aiff = (c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF;
    const std::string whole = Path("whole"), tagged = Path("tagged"), expected = Path("expected.wav"),
                      out = Path("out.wav");
    std::remove(out.c_str());
    WriteAudio(whole, Noise(48000, c.channels, c.frames, c.format));
    ASSERT_EQ(Host({"render", whole, expected}).exitCode, 0);

    // The whole file up to the end of its audio, the header's size replaced, then the chunks.
    std::string bytes = ReadBytes(whole);
    const size_t chunk = bytes.find(aiff ? "SSND" : "data", 12);
    ASSERT_NE(chunk, std::string::npos);
    const int sampleBytes = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 ? 1
                            : (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? 2
                            : (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24 ? 3
                                                                                  : 4;
    const size_t audioAt = chunk + 8 + (aiff ? 8 : 0);
    bytes.resize(audioAt + c.frames * size_t(c.channels * sampleBytes));
    PutSize(bytes, chunk + 4, c.size, aiff);
    if (aiff) PutSize(bytes, bytes.find("COMM") + 10, 0, true);
    bytes += c.stray + c.chunks;
    PutSize(bytes, 4, uint32_t(bytes.size() - 8), aiff);
    testsupport::WriteFile(tagged, bytes);

    const CommandResult r = Host({"render", tagged, out});
    if (*c.refusal) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(r.err.find("plendor-host: cannot read audio file '" + tagged + c.refusal), 0u) << r.err;
      EXPECT_FALSE(testsupport::DirectoryEntries(mDir.Path()).size() > 3u) << "an output was written";
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (c.size == 0 || c.size == 8) {
      EXPECT_EQ(r.err, "plendor-host: warning: audio file '" + tagged +
                           "' says in its header that it holds no audio, yet " + std::to_string(c.frames) +
                           " frames follow: the header's size is wrong; the frames read are rendered\n");
    } else {
      EXPECT_EQ(r.err, "");
    }
    const Audio got = ReadAudio(out), want = ReadAudio(expected);
    ASSERT_EQ(got.Frames(), c.frames);
    EXPECT_EQ(got.channels, want.channels);
  }
}

// The render streams the file through buffers of its own: what comes out is, sample for
// sample, what a host that holds the whole input in memory gets from the plug-in with the
// same blocks, idle ticks and latency compensation, over a file several buffers long.
TEST_F(RenderTest, AStreamedRenderEqualsOneOfTheWholeInputInMemory) {
  constexpr uint32_t kBlock = 333;
  constexpr size_t kFrames = 150001;
  const Audio in = Noise(48000, 2, kFrames, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
  WriteAudio(Path("in.wav"), in);
  const CommandResult r = Host({"render", Path("in.wav"), Path("out.wav"), "--set", "Filter Mode=MinimumPhase Eco",
                                "--set", "Active 4=on", "--set", "Gain 4=9", "--block", std::to_string(kBlock),
                                "--deterministic", "--latency-compensate"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const size_t latency = size_t(Printed(r.out, "latency"));
  ASSERT_GT(latency, 0u);

  testsupport::HostedComponent plugin(PLENDOR_PLUGIN_PATH);
  ASSERT_EQ(plugin.SetHostName("plendor-host"), kPvNoErr);
  ASSERT_EQ(plugin.SetUpToRender(kBlock, 48000), kPvNoErr);
  ASSERT_EQ(plugin.SetParameter(5, 1), kPvNoErr);    // Filter Mode: MinimumPhase Eco
  ASSERT_EQ(plugin.SetParameter(37, 1), kPvNoErr);   // Active 4
  ASSERT_EQ(plugin.SetParameter(41, 9), kPvNoErr);   // Gain 4
  ASSERT_EQ(plugin.SetProperty(kPvPropertyRunIdle, nullptr, 0), kPvNoErr);
  // The input, the latency's silence after it; a tick after every 1/60 s rounded up to blocks.
  const size_t total = kFrames + latency, framesPerTick = 3 * kBlock;
  std::vector<float> input[2], output[2];
  for (int c = 0; c < 2; ++c) {
    input[c] = in.channels[size_t(c)];
    input[c].resize(total, 0.0f);
    output[c].resize(total);
  }
  for (size_t pos = 0; pos < total; pos += kBlock) {
    const uint32_t n = uint32_t(std::min<size_t>(kBlock, total - pos));
    const float* blockIn[2] = {input[0].data() + pos, input[1].data() + pos};
    float* blockOut[2] = {output[0].data() + pos, output[1].data() + pos};
    ASSERT_EQ(plugin.RenderBlock(n, blockIn, blockOut), kPvNoErr);
    if ((pos + n) % framesPerTick == 0 && pos + n < total) {
      ASSERT_EQ(plugin.SetProperty(kPvPropertyRunIdle, nullptr, 0), kPvNoErr);
    }
  }

  const Audio out = ReadAudio(Path("out.wav"));
  ASSERT_EQ(out.Frames(), kFrames);
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(std::equal(out.channels[size_t(c)].begin(), out.channels[size_t(c)].end(), output[c].begin() + long(latency)))
        << "channel " << c;
}

// A read that fails part of the way through the input ends the render, or the editor's, with
// the file and the reason named and nothing written: no output, no state, no picture.
TEST_F(RenderTest, AnInputThatCannotBeReadToItsEndLeavesNothingWritten) {
  const std::string in = Path("in.wav");
  WriteAudio(in, Noise(48000, 2, 200000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  char real[PATH_MAX];
  ASSERT_NE(realpath(in.c_str(), real), nullptr);
  const std::vector<std::string> failingDisk = {"XDG_DATA_HOME=" + mHome.Path(),
                                                std::string("LD_PRELOAD=") + PLENDOR_FAIL_READS_PRELOAD,
                                                std::string("FAIL_READS_PATH=") + real, "FAIL_READS_AFTER=400000"};
  const std::vector<std::string> cases[] = {
      {"render", in, Path("out.wav")},
      {"render", in, Path("out.wav"), "--deterministic", "--state-out", Path("after.state"), "--latency-compensate"},
      {"editor", Path("out.png"), "--render", in},
      {"editor", Path("out.png"), "--render", in, "--deterministic"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const CommandResult r = testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host", args, failingDisk);
    EXPECT_EQ(r.exitCode, 1);
    const std::string said = "plendor-host: cannot read audio file '" + in + "' past frame ";
    EXPECT_EQ(r.err.substr(0, said.size()), said) << r.err;
    const std::string why = " of its 200000: an input/output error\n";
    EXPECT_GT(r.err.size(), why.size());
    if (r.err.size() > why.size()) {
      EXPECT_EQ(r.err.substr(r.err.size() - why.size()), why) << r.err;
    }
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(testsupport::DirectoryEntries(mDir.Path()), std::vector<std::string>{"in.wav"});
  }
}

// A file with no audio in it is refused in words: no empty output, no exit 0.
TEST_F(RenderTest, AnInputWithNoAudioIsRefusedInWords) {
  const std::string wav = Path("empty.wav"), aiff = Path("empty.aiff"), tagged = Path("tagged.wav");
  WriteAudio(wav, Noise(48000, 2, 0, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  WriteAudio(aiff, Noise(48000, 1, 0, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
  // An empty data chunk with a chunk of text after it: the text is not audio.
  std::string bytes = ReadBytes(wav);
  const std::string info("INFOISFT\x06\0\0\0tests\0", 18);
  bytes += "LIST" + std::string(1, char(info.size())) + std::string(3, '\0') + info;
  PutSize(bytes, 4, uint32_t(bytes.size() - 8), false);
  testsupport::WriteFile(tagged, bytes);
  ASSERT_EQ(ReadAudio(tagged).Frames(), 0u);

  mkdir(Path("out").c_str(), 0755);
  for (const std::string& in : {wav, aiff, tagged}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", in, Path("out") + "/out.wav"},
          std::vector<std::string>{"editor", Path("out") + "/out.png", "--render", in}}) {
      const CommandResult r = Host(args);
      EXPECT_EQ(r.exitCode, 1) << args[0] << " " << in;
      EXPECT_EQ(r.err, "plendor-host: audio file '" + in + "' holds no audio frames: there is nothing to render\n");
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(testsupport::DirectoryEntries(Path("out")).empty()) << args[0] << " " << in;
    }
  }
}

// The output piped on: a pipe cannot take a file renamed over it, and the message says so.
TEST_F(RenderTest, APipedStandardOutputIsRefusedForWhatItIs) {
  const std::string in = Path("in.wav");
  WriteAudio(in, Noise(48000, 2, 480, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const CommandResult r = testsupport::RunCommand(
      "/bin/sh", {"-c", "\"$0\" render \"$1\" /dev/stdout | cat >/dev/null", std::string(PLENDOR_BIN_DIR) + "/plendor-host", in},
      {"XDG_DATA_HOME=" + mHome.Path()});
  EXPECT_NE(r.err.find("cannot write '/dev/stdout': it is not a regular file (a save renames a new file over it)"),
            std::string::npos)
      << r.err;
}

TEST_F(RenderTest, BadInputLeavesNoOutputAndNamesTheCulprit) {
  mkdir(Path("in").c_str(), 0755);
  mkdir(Path("out").c_str(), 0755);
  const std::string good = Path("in") + "/good.wav";
  WriteAudio(good, Noise(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::string text = Path("in") + "/notes.wav";
  testsupport::WriteFile(text, "these are words, not sound\n");
  const std::string three = Path("in") + "/three.wav";
  WriteAudio(three, Noise(48000, 3, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::string slow = Path("in") + "/7999.wav";
  WriteWavClaimingRate(slow, 7999, 4800);
  const std::string fast = Path("in") + "/48M.wav";
  WriteWavClaimingRate(fast, 48000000, 4800);
  const std::string absurd = Path("in") + "/absurd.wav";
  WriteWavClaimingRate(absurd, 2147483647u, 4800);
  const std::string missing = Path("in") + "/missing.wav";
  const std::string folder = Path("in");
  const std::string out = Path("out") + "/result.wav";
  const std::string noFolder = Path("no-such-folder") + "/result.wav";
  const std::string pipe = Path("in") + "/pipe.wav";  // nobody writes: a reader that waits never returns
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);

  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"render", missing, out}, "cannot read audio file '" + missing + "'"},
      {{"render", folder, out}, "cannot read audio file '" + folder + "': it is a folder"},
      {{"render", pipe, out}, "cannot read audio file '" + pipe + "': it is not a regular file"},
      {{"render", text, out}, "cannot read audio file '" + text + "'"},
      {{"render", three, out}, "audio file '" + three + "' has 3 channels"},
      {{"render", slow, out}, "sample rate 7999 Hz is outside 8000-768000"},
      {{"render", fast, out}, "sample rate 48000000 Hz is outside 8000-768000"},
      {{"render", absurd, out}, "sample rate 2147483647 Hz is outside 8000-768000"},
      {{"render", good, out, "--set", "Frequency 1=1k"}, "no parameter named 'Frequency 1'"},
      {{"render", good, out, "--set", "Gain 1=loud"}, "'loud' is no value of parameter 'Gain 1'"},
      {{"render", good, out, "--automate", "Loudness=1:2"}, "no parameter named 'Loudness'"},
      {{"render", good, out, "--automate", "Gain 1=3"}, "'Gain 1=3' is not NAME=FROM:TO"},
      {{"render", good, noFolder}, "cannot write '" + noFolder + "'"},
      {{"render", good, Path("out")}, "cannot write '" + Path("out") + "'"},
      {{"render", good}, "render needs an input and an output file"},
      {{"render", good, out, "--rate", "44100"}, "render takes the sample rate and channels from its input file"},
      {{"render", good, out, "--plugin", "/no/such/PlendorV4.so"}, "cannot load plug-in '/no/such/PlendorV4.so'"},
      // It writes WAV only: a name of another format is refused, not filled with WAV data.
      {{"render", good, Path("out") + "/result.flac"},
       "render writes 32-bit float WAV files only: '" + Path("out") + "/result.flac' is named as another format "
       "('.flac'); name it .wav"},
      {{"render", good, Path("out") + "/result.Mp3"}, "is named as another format ('.Mp3')"},
  };
  for (const auto& c : cases) {
    const CommandResult r = Host(c.args);
    EXPECT_NE(r.exitCode, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\nstderr: " << r.err;
    EXPECT_TRUE(testsupport::DirectoryEntries(Path("out")).empty()) << c.message;
    EXPECT_FALSE(Exists(noFolder));
  }
  EXPECT_EQ(testsupport::DirectoryEntries(Path("in")),
            (std::vector<std::string>{"48M.wav", "7999.wav", "absurd.wav", "good.wav", "notes.wav", "pipe.wav",
                                      "three.wav"}));
}

}  // namespace
