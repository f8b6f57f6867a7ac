// The build and test scripts keep to the parallelism a user sets on a shared machine
// (CMAKE_BUILD_PARALLEL_LEVEL for builds, CTEST_PARALLEL_LEVEL for tests) and use every
// core when nothing is set. Each script runs from a copy of tools/ beside stand-ins for
// cmake, ctest and nproc that only write down how they were called.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RunCommand;
using testsupport::SplitLines;
using testsupport::TempDir;
using testsupport::WriteFile;

constexpr const char* kCores = "13";  // what the stand-in nproc reports

void WriteProgram(const std::string& path, const std::string& text) {
  WriteFile(path, text);
  chmod(path.c_str(), 0755);
}

// A folder with the scripts and the stand-ins; `log` collects one line per call.
class ScriptRig {
 public:
  ScriptRig() {
    for (const char* dir : {"tools", "bin"}) mkdir((mRoot / dir).c_str(), 0755);
    for (const char* script : {"build.sh", "test.sh", "tsan.sh", "fuzz.sh"}) {
      const auto copy = RunCommand("/bin/cp", {std::string(PLENDOR_SOURCE_DIR) + "/tools/" + script, mRoot / "tools"});
      EXPECT_EQ(copy.exitCode, 0) << copy.err;
    }
    // cmake makes the build folder it is given, as a configure step would.
    const std::string record = "echo \"$(basename \"$0\") $*\" >> \"" + Log() + "\"\n";
    WriteProgram(mRoot / "bin/cmake",
                 "#!/bin/sh\n" + record + "prev=\nfor a; do [ \"$prev\" = -B ] && mkdir -p \"$a\"; prev=$a; done\nexit 0\n");
    WriteProgram(mRoot / "bin/ctest", "#!/bin/sh\n" + record + "exit 0\n");
    WriteProgram(mRoot / "bin/nproc", std::string("#!/bin/sh\necho ") + kCores + "\n");
  }

  // Runs a script with only the given variables set (and PATH); the calls it made.
  std::vector<std::string> Run(const std::string& script, const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
    std::vector<std::string> command = {"-i", "PATH=" + (mRoot / "bin") + ":/usr/bin:/bin", "HOME=" + mRoot.Path()};
    command.insert(command.end(), env.begin(), env.end());
    command.push_back("bash");
    command.push_back(mRoot / ("tools/" + script));
    command.insert(command.end(), args.begin(), args.end());
    RunCommand("/usr/bin/env", command);  // stops where a stand-in cannot go on: the calls are what counts
    const auto log = RunCommand("/bin/cat", {Log()});
    RunCommand("/bin/rm", {"-f", Log()});
    return SplitLines(log.out);
  }

 private:
  std::string Log() const { return mRoot / "calls.log"; }
  TempDir mRoot;
};

// The value given to -j in the first call of `tool` whose arguments contain `marker`.
std::string JobsOf(const std::vector<std::string>& calls, const std::string& tool, const std::string& marker) {
  for (const std::string& call : calls) {
    if (call.rfind(tool + " ", 0) != 0 || call.find(marker) == std::string::npos) continue;
    const size_t j = call.find(" -j ");
    if (j == std::string::npos) return "(no -j)";
    const size_t start = j + 4;
    return call.substr(start, call.find(' ', start) - start);
  }
  return "(not called)";
}

TEST(BuildScripts, KeepToTheParallelismTheUserSets) {
  const struct {
    const char* script;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* buildJobs;  // cmake --build -j
    const char* testJobs;   // ctest -j (nullptr: the script runs no tests)
  } cases[] = {
      {"build.sh", {"release"}, {}, kCores, nullptr},
      {"build.sh", {"asan"}, {"CMAKE_BUILD_PARALLEL_LEVEL=2"}, "2", nullptr},
      {"test.sh", {}, {}, kCores, kCores},
      {"test.sh", {}, {"CMAKE_BUILD_PARALLEL_LEVEL=2"}, "2", "2"},
      {"test.sh", {}, {"CMAKE_BUILD_PARALLEL_LEVEL=2", "CTEST_PARALLEL_LEVEL=5"}, "2", "5"},
      {"test.sh", {}, {"CTEST_PARALLEL_LEVEL=3"}, kCores, "3"},
      {"tsan.sh", {}, {"CMAKE_BUILD_PARALLEL_LEVEL=2"}, "2", nullptr},
      {"tsan.sh", {}, {"CMAKE_BUILD_PARALLEL_LEVEL=2", "JOBS=4"}, "4", nullptr},
      {"fuzz.sh", {"0"}, {"CMAKE_BUILD_PARALLEL_LEVEL=2"}, "2", nullptr},
      {"fuzz.sh", {"0"}, {"CMAKE_BUILD_PARALLEL_LEVEL=2", "FUZZ_JOBS=4"}, "4", nullptr},
  };
  ScriptRig rig;
  for (const auto& c : cases) {
    std::string set;
    for (const std::string& e : c.env) set += " " + e;
    SCOPED_TRACE(std::string(c.script) + " with" + (set.empty() ? " nothing set" : set));
    const std::vector<std::string> calls = rig.Run(c.script, c.args, c.env);
    EXPECT_EQ(JobsOf(calls, "cmake", "--build"), c.buildJobs);
    if (c.testJobs) {
      EXPECT_EQ(JobsOf(calls, "ctest", ""), c.testJobs);
    }
  }
}

}  // namespace
