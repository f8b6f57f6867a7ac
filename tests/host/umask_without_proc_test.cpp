// The files the host makes take the umask wherever it runs: also in a sandbox, container or
// chroot without /proc, where the umask cannot be read there. Run in a mount namespace with
// an empty /proc (root, or a user namespace where the system allows one).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs `script` under sh with /proc hidden; the options of unshare that can, or none.
std::vector<std::string> HiddenProc(const std::string& script) {
  const std::string hide = "mount -t tmpfs none /proc && test ! -e /proc/self/status && " + script;
  for (const char* how : {"-m", "-rm"})
    if (testsupport::RunCommand("/usr/bin/unshare", {how, "sh", "-c", "mount -t tmpfs none /proc"}).exitCode == 0)
      return {how, "sh", "-c", hide};
  return {};
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

TEST(UmaskWithoutProc, NewFilesTakeTheUmask) {
  testsupport::TempDir home, dir;
  const std::string host = std::string(PLENDOR_BIN_DIR) + "/plendor-host";
  const std::string plugin = std::string(PLENDOR_BIN_DIR) + "/../lib/PlendorV4.so";
  const struct {
    const char* umask;
    unsigned mode;
  } cases[] = {{"077", 0600}, {"022", 0644}, {"002", 0664}, {"027", 0640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("umask ") + c.umask);
    const std::string state = dir / (std::string("x") + c.umask + ".state");
    const std::string wav = dir / (std::string("o") + c.umask + ".wav");
    const std::string script = std::string("umask ") + c.umask + " && \"$0\" --plugin \"$1\" state-save \"$2\"; a=$?; " +
                               "\"$0\" --plugin \"$1\" render \"$3\" \"$4\" >/dev/null && exit $a";
    std::vector<std::string> args = HiddenProc(script);
    if (args.empty()) GTEST_SKIP() << "no mount namespace can be made here to hide /proc";
    args.insert(args.end(), {host, plugin, state, std::string(PLENDOR_SOURCE_DIR) + "/resources/examples/example.wav", wav});
    const testsupport::CommandResult r = testsupport::RunCommand("/usr/bin/unshare", args, {"XDG_DATA_HOME=" + home.Path()});
#ifndef __SANITIZE_ADDRESS__  // whose leak checker needs /proc as the program ends, after its files are made
    ASSERT_EQ(r.exitCode, 0) << r.err;
#endif
    EXPECT_EQ(ModeOf(state), c.mode);
    EXPECT_EQ(ModeOf(wav), c.mode);
  }
}

}  // namespace
