// Feeds arbitrary bytes to AudioFileReader as a WAV/AIFF file and as headerless samples.
// Beyond "no crash, no leak, no undefined behaviour", it checks that a successful read is
// consistent: every sample is readable, a header-only read and a window agree with it, and
// what the writer makes of it reads back with the same shape (appending doubles it), and
// the streaming reader accepts the same files and reads the same samples block by block.
#include <cstddef>
#include <cstdint>

#include <vector>

#include "analysis/audio_file_reader.h"
#include "analysis/audio_file_stream.h"
#include "tests/fuzz/support/memory_file.h"

using fuzzsupport::Fail;

namespace {

bool KnownCode(int code) { return code <= 0 && code >= kAudioFile_ErrAlloc; }

void CheckSamples(AudioFileReader& reader) {
  volatile float sink = 0.0f;
  for (uint32_t c = 0; c < reader.GetNumChannels(); ++c) {
    const float* p = reader.GetChannel(c, false);
    if (!reader.IsReady()) {
      if (p) Fail("a channel without samples");
      continue;
    }
    if (!p) Fail("a ready reader gives no channel");
    for (uint32_t k = 0; k < reader.GetNumFrames(); ++k) sink = sink + p[k];
  }
  if (reader.GetChannel(reader.GetNumChannels(), true) != nullptr) Fail("channel out of range");
  if (reader.IsBusy()) Fail("busy after an invalid channel");
}

void CheckWriteBack(AudioFileReader& reader, const char* outPath) {
  const int written = reader.WriteWav(outPath);
  if (written == kAudioFile_ErrFormat) return;  // a shape a WAV header cannot hold
  if (written != kAudioFile_Ok) Fail("WriteWav of a ready reader");
  AudioFileReader back;
  if (back.Open(outPath, 0, 0, false) != kAudioFile_Ok) Fail("own WAV unreadable");
  if (back.GetNumFrames() != reader.GetNumFrames() || back.GetNumChannels() != reader.GetNumChannels())
    Fail("own WAV changed shape");
  if (reader.AppendToWav(outPath) != kAudioFile_Ok) Fail("append to own WAV");
  if (back.Open(outPath, 0, 0, false) != kAudioFile_Ok) Fail("appended WAV unreadable");
  if (back.GetNumFrames() != 2 * uint64_t(reader.GetNumFrames())) Fail("append did not double");
}

// The stream of the same file: refused exactly when the whole read is, else the same shape
// and, block by block (an odd block length, so that blocks and chunks do not line up), the
// same samples, then the same again after a rewind.
void CheckStream(AudioFileReader& reader, int code, const char* path) {
  AudioFileStream stream;
  const int streamCode = stream.Open(path);
  if ((streamCode == kAudioFile_Ok) != (code == kAudioFile_Ok)) Fail("the stream and the reader disagree");
  if (code != kAudioFile_Ok) return;
  if (stream.GetNumFrames() != reader.GetNumFrames() || stream.GetNumChannels() != reader.GetNumChannels() ||
      stream.GetSampleRate() != reader.GetSampleRate()) {
    Fail("the stream's shape differs");
  }
  constexpr int kBlock = 7;
  const uint32_t channels = stream.GetNumChannels();
  std::vector<std::vector<double>> block(channels, std::vector<double>(kBlock));
  std::vector<double*> out;
  for (auto& b : block) out.push_back(b.data());
  for (int pass = 0; pass < 2; ++pass) {
    uint64_t at = 0;
    int64_t got;
    while ((got = stream.Read(out.data(), kBlock)) > 0) {
      for (uint32_t c = 0; c < channels; ++c) {
        const float* whole = reader.GetChannel(c, false);
        for (int64_t k = 0; k < got; ++k) {
          const double a = block[c][size_t(k)], b = double(whole[at + uint64_t(k)]);
          if (!(a == b || (a != a && b != b))) Fail("the stream read another sample");
        }
      }
      at += uint64_t(got);
    }
    if (got < 0 || at != reader.GetNumFrames()) Fail("the stream did not read every frame");
    if (!stream.Rewind()) Fail("rewind");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::MemoryFile input("audio-input");
  static fuzzsupport::MemoryFile output("audio-output");
  if (!input.Assign(data, size)) return 0;

  AudioFileReader reader;
  const int code = reader.Open(input.Path(), 0, 0, false);
  if (!KnownCode(code)) Fail("unknown result code");
  if (code == kAudioFile_Ok) {
    if (reader.IsReady() != (reader.GetNumFrames() != 0)) Fail("ready flag disagrees with frames");
    if (reader.GetSampleRate() == 0 || reader.GetSampleRate() >= 0x80000000u) Fail("rate accepted");
    CheckSamples(reader);

    AudioFileReader header;
    if (header.Open(input.Path(), 0, 0, true) != kAudioFile_Ok || header.IsReady() ||
        header.GetNumFrames() != reader.GetNumFrames() ||
        header.GetNumChannels() != reader.GetNumChannels()) {
      Fail("header-only read disagrees");
    }
    AudioFileReader window;
    const uint32_t frames = reader.GetNumFrames();
    const uint32_t expected = frames > 1 ? (frames - 1 < 2 ? frames - 1 : 2) : 0;
    if (window.Open(input.Path(), 1, 2, false) != kAudioFile_Ok || window.GetNumFrames() != expected)
      Fail("window read disagrees");
    CheckStream(reader, code, input.Path());
    if (reader.IsReady()) CheckWriteBack(reader, output.Path());
  } else if (reader.GetNumFrames() != 0 || reader.IsReady()) {
    Fail("a failed first read left samples");
  } else {
    CheckStream(reader, code, input.Path());
  }

  // The same bytes as headerless samples, in a layout taken from the first bytes.
  if (size >= 3) {
    AudioFileReader raw;
    const int rawCode = raw.ReadRaw(input.Path(), data[0] % 16, data[1] % 8, uint16_t(1 + data[2] % 3),
                                    int16_t(1 + (data[2] / 3) % 40), 44100, 0, (data[1] & 8) != 0,
                                    (data[1] & 16) != 0);
    if (!KnownCode(rawCode)) Fail("unknown raw result code");
    if (rawCode == kAudioFile_Ok) CheckSamples(raw);
  }
  return 0;
}
