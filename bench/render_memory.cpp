// The peak memory of `plendor-host render` and `editor --render` against the length of the
// file: one and ten minutes of 48 kHz 24-bit stereo. Each run is a child process, whose
// peak resident memory (ru_maxrss) is the figure; it should not grow with the length.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

const std::string kDir = "/tmp/plendor-bench-render";

void Put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
}

// Noise, written a second at a time.
std::string WriteMinutes(int minutes) {
  const std::string path = kDir + "/" + std::to_string(minutes) + "min.wav";
  const uint32_t frames = 48000u * 60u * uint32_t(minutes), data = frames * 6;
  std::string header = "RIFF";
  Put(header, 36 + data, 4);
  header += "WAVEfmt ";
  for (const auto& [value, bytes] : {std::pair{16u, 4}, {1u, 2}, {2u, 2}, {48000u, 4}, {288000u, 4}, {6u, 2}, {24u, 2}})
    Put(header, value, bytes);
  header += "data";
  Put(header, data, 4);
  std::string second(288000, '\0');
  std::mt19937 rng(1);
  for (auto& b : second) b = char(rng());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(header.data(), 1, header.size(), f);
  for (int s = 0; s < 60 * minutes; ++s) std::fwrite(second.data(), 1, second.size(), f);
  std::fclose(f);
  return path;
}

// The peak resident memory of the host run with `args`, in MB.
double PeakMegabytes(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  const std::string program = PLENDOR_HOST_PATH;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return double(usage.ru_maxrss) / 1024.0;
}

void Run(benchmark::State& state, bool editor) {
  setenv("XDG_DATA_HOME", "/tmp/plendor-bench-home", 1);
  mkdir(kDir.c_str(), 0755);
  const int minutes = int(state.range(0));
  const std::string in = WriteMinutes(minutes);
  double peak = 0;
  for (auto _ : state)
    peak = editor ? PeakMegabytes({"editor", kDir + "/out.png", "--render", in, "--deterministic"})
                  : PeakMegabytes({"render", in, kDir + "/out.wav"});
  state.counters["peak_MB"] = peak;
  for (const std::string& made : {in, kDir + "/out.png", kDir + "/out.wav"}) unlink(made.c_str());
  rmdir(kDir.c_str());
}

void BM_RenderPeakMemory(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_RenderPeakMemory)->ArgName("minutes")->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EditorRenderPeakMemory(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_EditorRenderPeakMemory)->ArgName("minutes")->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
