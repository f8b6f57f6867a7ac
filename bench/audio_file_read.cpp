// How long render takes to read an audio file whose header does not size its audio (a
// size of nothing, or one past the end of the file), where the reader finds where the audio
// ends: hostile files of chunk-like records, recordings a streaming writer left unsized with
// metadata after the audio, from 64 KiB to 64 MiB (the time per MiB should stay flat); and a
// cut-off recording of 200 MB against the same recording whole, which the header sizes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hosts/common/audio_file.h"
#include "hosts/common/trailing_chunks.h"

namespace {

void Put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
}

// A WAV header of PCM samples whose data chunk's size is `dataSize`.
std::string WavHeader(uint16_t channels, uint16_t bits, uint32_t dataSize) {
  const uint16_t align = uint16_t(channels * bits / 8);
  std::string wav = "RIFF";
  Put(wav, 0, 4);  // set once the file is whole
  wav += "WAVEfmt ";
  Put(wav, 16, 4);
  Put(wav, 1, 2);
  Put(wav, channels, 2);
  Put(wav, 48000, 4);
  Put(wav, 48000u * align, 4);
  Put(wav, align, 2);
  Put(wav, bits, 2);
  wav += "data";
  Put(wav, dataSize, 4);
  return wav;
}

std::string Finished(std::string wav) {
  const uint32_t riff = uint32_t(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[size_t(4 + i)] = char((riff >> (8 * i)) & 0xff);
  return wav;
}

// Records of a printable tag and a size of nothing, the last one's size past the end: every
// record starts a chain of chunks that runs to the last and fails there.
std::string Hostile(size_t bytes) {
  std::string wav = WavHeader(1, 16, 0);
  for (size_t i = 0; i + 8 < bytes; i += 8) wav += std::string("AAAA\0\0\0\0", 8);
  wav += "AAAA";
  Put(wav, 0x7fffffff, 4);
  return Finished(wav);
}

std::string Noise(size_t bytes, unsigned seed) {
  std::mt19937 rng(seed);
  std::string noise(bytes, '\0');
  for (auto& b : noise) b = char(rng());
  return noise;
}

// 24-bit stereo noise behind a data size of nothing, a LIST chunk after it, as a recorder
// that streams leaves it.
std::string UnsizedRecording(size_t bytes) {
  const std::string info = std::string("INFOISFT\x0e\0\0\0", 12) + std::string("Lavf58.76.100\0", 14);
  std::string wav = WavHeader(2, 24, 0) + Noise(bytes / 6 * 6, 7) + "LIST";
  Put(wav, uint32_t(info.size()), 4);
  return Finished(wav + info);
}

// 24-bit stereo noise whose header promises twice what the file holds.
std::string Recording(size_t bytes, bool cutOff) {
  const uint32_t audio = uint32_t(bytes / 6 * 6);
  return Finished(WavHeader(2, 24, cutOff ? 2 * audio : audio) + Noise(audio, 11));
}

class File {
 public:
  File(const std::string& name, const std::string& bytes) : mPath("/tmp/plendor-bench-" + name) {
    FILE* f = std::fopen(mPath.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
  }
  ~File() { unlink(mPath.c_str()); }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
};

void Report(benchmark::State& state, size_t bytes) {
  const double mib = double(bytes) / (1 << 20);
  state.counters["ms_per_MiB"] =
      benchmark::Counter(double(state.iterations()) * mib * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole read in blocks, as render reads its input.
void Read(benchmark::State& state, const std::string& name, const std::string& bytes) {
  const File file(name, bytes);
  size_t frames = 0;
  std::vector<float> block;
  for (auto _ : state) {
    AudioFileSource source(file.Path());
    block.resize(65536 * size_t(source.Channels()));
    while (source.Read(block.data(), 65536) > 0) {
    }
    frames = source.Frames();
  }
  state.counters["frames"] = double(frames);
  Report(state, bytes.size());
}

// Only the search for where the audio ends (the audio starts at byte 44).
void Scan(benchmark::State& state, const std::string& name, const std::string& bytes) {
  const File file(name, bytes);
  const int fd = open(file.Path().c_str(), O_RDONLY);
  uint64_t end = 0;
  for (auto _ : state) benchmark::DoNotOptimize(end = FirstChunksToTheEnd(fd, 44, bytes.size(), false));
  close(fd);
  state.counters["audio_bytes"] = double(end - 44);
  Report(state, bytes.size());
}

void BM_HostileUnsized(benchmark::State& state) { Read(state, "hostile.wav", Hostile(size_t(state.range(0)))); }
BENCHMARK(BM_HostileUnsized)->RangeMultiplier(2)->Range(64 << 10, 64 << 20)->Unit(benchmark::kMillisecond);

void BM_HostileUnsizedScan(benchmark::State& state) { Scan(state, "hostile.wav", Hostile(size_t(state.range(0)))); }
BENCHMARK(BM_HostileUnsizedScan)->RangeMultiplier(2)->Range(64 << 10, 64 << 20)->Unit(benchmark::kMillisecond);

void BM_RecordingUnsized(benchmark::State& state) {
  Read(state, "unsized.wav", UnsizedRecording(size_t(state.range(0))));
}
BENCHMARK(BM_RecordingUnsized)->RangeMultiplier(2)->Range(64 << 10, 64 << 20)->Unit(benchmark::kMillisecond);

void BM_RecordingUnsizedScan(benchmark::State& state) {
  Scan(state, "unsized.wav", UnsizedRecording(size_t(state.range(0))));
}
BENCHMARK(BM_RecordingUnsizedScan)->RangeMultiplier(2)->Range(64 << 10, 64 << 20)->Unit(benchmark::kMillisecond);

// The cut-off recording against the whole one, whose reading finds nothing to work out.
void BM_Recording200MB(benchmark::State& state) {
  Read(state, "recording.wav", Recording(200000000, state.range(0) != 0));
}
BENCHMARK(BM_Recording200MB)->ArgName("cutOff")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
