// The analysis of a recording into the reference curve, on the host's main thread: how
// long a 5-minute 48 kHz stereo recording takes, and the peak memory of a process that
// analyses a 1 GB WAV (the file is streamed, so memory must not follow its length).
// The recordings are written into a temporary folder at start and removed afterwards.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/recording_analysis.h"
#include "analysis/reference_spectrum.h"

namespace {

// A temporary folder for one benchmark's recording; removed with its file.
class TempRecording {
 public:
  TempRecording() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plendor-bench-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) mFolder = buffer.data();
  }
  ~TempRecording() {
    if (!mPath.empty()) std::remove(mPath.c_str());
    if (!mFolder.empty()) rmdir(mFolder.c_str());
  }
  TempRecording(const TempRecording&) = delete;
  TempRecording& operator=(const TempRecording&) = delete;

  // Writes a stereo WAV of `frames` frames: 16-bit PCM or 32-bit float. False when the
  // folder or the file cannot be made.
  bool Write(uint64_t frames, uint32_t rate, bool isFloat) {
    if (mFolder.empty()) return false;
    mPath = mFolder + "/recording.wav";
    FILE* f = std::fopen(mPath.c_str(), "wb");
    if (!f) return false;
    const uint16_t channels = 2, bytes = isFloat ? 4 : 2;
    const uint64_t dataBytes = frames * channels * bytes;
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    PutU32(header + 4, uint32_t(36 + dataBytes));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutU32(header + 16, 16);
    PutU16(header + 20, isFloat ? 3 : 1);
    PutU16(header + 22, channels);
    PutU32(header + 24, rate);
    PutU32(header + 28, rate * channels * bytes);
    PutU16(header + 32, uint16_t(channels * bytes));
    PutU16(header + 34, uint16_t(8 * bytes));
    std::memcpy(header + 36, "data", 4);
    PutU32(header + 40, uint32_t(dataBytes));
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    // Two tones and a little noise, written a block at a time.
    constexpr uint64_t kBlock = 65536;
    std::vector<uint8_t> block(kBlock * channels * bytes);
    uint32_t noise = 12345;
    for (uint64_t at = 0; ok && at < frames; at += kBlock) {
      const uint64_t n = std::min(kBlock, frames - at);
      uint8_t* p = block.data();
      for (uint64_t k = 0; k < n; ++k) {
        const double t = double(at + k) / rate;
        for (int c = 0; c < channels; ++c) {
          noise = noise * 1664525u + 1013904223u;
          const double x = 0.4 * std::sin(2.0 * M_PI * (440.0 + 300.0 * c) * t) +
                           0.05 * (double(noise >> 8) / 16777216.0 - 0.5);
          if (isFloat) {
            const float v = float(x);
            std::memcpy(p, &v, 4);
          } else {
            PutU16(p, uint16_t(int16_t(std::lround(x * 32767.0))));
          }
          p += bytes;
        }
      }
      ok = std::fwrite(block.data(), 1, size_t(p - block.data()), f) == size_t(p - block.data());
    }
    ok = std::fclose(f) == 0 && ok;
    return ok;
  }
  const std::string& Path() const { return mPath; }

 private:
  static void PutU16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
  }
  static void PutU32(uint8_t* p, uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
  }
  std::string mFolder;
  std::string mPath;
};

// The analysis and the conversion into a reference, as the editor runs them.
bool AnalyseIntoReference(const std::string& path) {
  std::string text;
  auto analyser = AnalyseRecording(path.c_str(), text);
  if (!analyser) return false;
  ReferenceSpectrum curve;
  InitReferenceSpectrum(curve, 48000.0);
  return ApplyRecordingToReference(*analyser, curve);
}

// Peak resident memory of this process in kB (VmHWM), or -1.
long PeakResidentKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kb;
}

void BM_ReferenceAnalysis5MinStereo48k(benchmark::State& state) {
  const bool isFloat = state.range(0) != 0;
  TempRecording recording;
  if (!recording.Write(5ull * 60 * 48000, 48000, isFloat)) {
    state.SkipWithError("cannot write the recording");
    return;
  }
  for (auto _ : state) {
    if (!AnalyseIntoReference(recording.Path())) {
      state.SkipWithError("the analysis failed");
      return;
    }
  }
  state.SetLabel(isFloat ? "32-bit float" : "16-bit PCM");
}
BENCHMARK(BM_ReferenceAnalysis5MinStereo48k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The analysis runs in a child process of its own, so that its peak memory is its own:
// the counter peak_MB is the child's VmHWM after the analysis. Goal: below 100 MB.
void BM_ReferenceAnalysisPeakMemory1GB(benchmark::State& state) {
  TempRecording recording;
  const uint64_t frames = (1ull << 30) / 8;  // 1 GiB of 32-bit float stereo
  if (!recording.Write(frames, 48000, true)) {
    state.SkipWithError("cannot write the 1 GB recording");
    return;
  }
  double peakMb = 0.0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      long result = AnalyseIntoReference(recording.Path()) ? PeakResidentKb() : -1;
      const bool sent = write(fds[1], &result, sizeof result) == ssize_t(sizeof result);
      _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    long kb = -1;
    const bool got = child > 0 && read(fds[0], &kb, sizeof kb) == ssize_t(sizeof kb);
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (!got || kb < 0) {
      state.SkipWithError("the analysis in the child failed");
      return;
    }
    peakMb = double(kb) / 1024.0;
  }
  state.counters["peak_MB"] = peakMb;
  state.counters["file_MB"] = double(frames * 8 + 44) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReferenceAnalysisPeakMemory1GB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
