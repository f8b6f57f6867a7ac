// Allocation failures of the reader: the temporary file buffer (-10, old samples kept) and
// the sample array (-11, left empty). They need an address space too small for the file's
// samples, so the test runs its disabled twin in a fresh copy of this executable, where the
// cap cannot disturb other tests and AddressSanitizer returns null instead of aborting.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "analysis/audio_file_reader.h"
#include "tests/reader/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace readertest;

constexpr uint64_t kMiB = 1 << 20;

// A mono 8-bit WAV whose data are `bytes` zeros, kept sparse on disk.
std::string SparseWav(const testsupport::TempDir& dir, const std::string& name, uint64_t bytes) {
  const std::string path = dir / name;
  const std::string header = "RIFF" + LE32(uint32_t(36 + bytes)) + "WAVE" +
                             WavChunk("fmt ", FmtBody(1, 1, 8000, 8)) + "data" + LE32(uint32_t(bytes));
  testsupport::WriteFile(path, header);
  if (truncate(path.c_str(), off_t(header.size() + bytes)) != 0) ADD_FAILURE() << "truncate " << path;
  return path;
}

TEST(ReaderAlloc, FailuresGiveTheirCodes) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("ASAN_OPTIONS", "allocator_may_return_null=1:quarantine_size_mb=0:detect_leaks=0", 1);
    execl("/proc/self/exe", "tests_reader", "--gtest_also_run_disabled_tests",
          "--gtest_filter=ReaderAlloc.DISABLED_UnderAddressSpaceCap", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ReaderAlloc, DISABLED_UnderAddressSpaceCap) {
  testsupport::TempDir dir;
  const std::string small = SparseWav(dir, "small.wav", 16);
  const std::string medium = SparseWav(dir, "medium.wav", 32 * kMiB);  // buffer fits, floats do not
  const std::string large = SparseWav(dir, "large.wav", 96 * kMiB);    // not even the buffer

  AudioFileReader reader;
  ASSERT_EQ(reader.Open(small.c_str(), 0, 0, false), kAudioFile_Ok);
  long pages = 0;
  {
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
  }
  ASSERT_GT(pages, 0);
  const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 64 * kMiB;
  const struct rlimit limit = {cap, cap};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);

  EXPECT_EQ(reader.Open(large.c_str(), 0, 0, false), kAudioFile_ErrReadAlloc);
  EXPECT_TRUE(reader.IsReady());  // the failure came before the samples were replaced
  EXPECT_EQ(reader.GetNumFrames(), 16u);

  EXPECT_EQ(reader.Open(medium.c_str(), 0, 0, false), kAudioFile_ErrAlloc);
  EXPECT_FALSE(reader.IsReady());
  EXPECT_EQ(reader.GetNumFrames(), 0u);
  EXPECT_EQ(reader.GetChannel(0, false), nullptr);

  EXPECT_EQ(reader.Resize(0x40000000u, 2, 16, 44100, 0), kAudioFile_ErrAlloc);
  EXPECT_EQ(reader.GetNumFrames(), 0u);
  EXPECT_FALSE(reader.IsReady());
}

}  // namespace
