// Every writer of a file the user names saves by one rule: a short temporary name beside the
// target, a symbolic link followed, the old file's permissions kept, and on failure the old
// file left as it was with the reason said.
#include "platform/files/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/curve_file.h"
#include "core/plendor_v4.h"
#include "hosts/common/plugin_state.h"
#include "tests/support/file_permission_checks.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::DirectoryEntries;
using testsupport::TempDir;
using testsupport::WriteFile;

std::string ReadAll(const std::string& path) {
  std::string text;
  ReadSmallFile(path, 1 << 20, text);
  return text;
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return unsigned(info.st_mode & 07777);
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A writer: saves to the path; "" or the reason it gave. `old` is a file of the kind it
// writes, which it may replace.
struct Writer {
  const char* name;
  std::function<std::string(const std::string&)> save;
  std::string old = "old";
};

class Saving : public ::testing::Test {
 protected:
  Saving() : plug(std::make_unique<PlendorV4>(InstanceInfo{})) { InitReferenceSpectrum(curve, 48000.0); }
  ~Saving() override {
    for (const int fd : pipeEnds) close(fd);
  }
  // The write end of a new pipe as a shell hands it over: /proc/self/fd/N, a link that
  // names no file (/dev/stdout piped is one).
  std::string PipeByDescriptor() {
    int ends[2];
    if (pipe(ends) != 0) return "";
    pipeEnds.push_back(ends[0]);
    pipeEnds.push_back(ends[1]);
    return "/proc/self/fd/" + std::to_string(ends[1]);
  }
  std::vector<Writer> Writers() {
    return {
        {"bytes", [](const std::string& p) { return SaveByReplacing(p, "new bytes", 9); }},
        {"preset",
         [this](const std::string& p) {
           std::string why;
           plug->SavePresetFile(*plug, p, "Saved", &why);
           return why;
         },
         "<?xml version=\"1.0\" ?>\n<PresetXMLTree version=\"1\">\n</PresetXMLTree>\n"},
        {"curve",
         [this](const std::string& p) {
           std::string why;
           WriteCurveFile(p.c_str(), curve, &why);
           return why;
         },
         std::string("\x01\xF0\xF0\xF0\x01\0\0\0\x01\0\0\0", 12)},
        // Bytes of no kind a host knows, which replace only such a file (as "old" is).
        {"host state file",
         [](const std::string& p) {
           try {
             WriteWholeFile(p, std::vector<char>{'s', 't'}, {FileKind::Other, {}}, "state file");
           } catch (const std::runtime_error& e) {
             return std::string(e.what());
           }
           return std::string();
         }},
    };
  }
  testsupport::ScopedUserDataHome home;
  std::unique_ptr<PlendorV4> plug;
  std::string old;  // the old file's bytes: the writer's Writer::old
  ReferenceSpectrum curve;
  std::vector<int> pipeEnds;
};

TEST_F(Saving, ReplacesTheTargetAndKeepsWhatTheUserSetUp) {
  struct Case {
    const char* what;
    std::function<std::string(const TempDir&)> prepare;  // returns the path to save to
    std::function<void(const TempDir&, const std::string&)> check;
  };
  const std::string longName = std::string(250, 'n') + ".qvp";  // 254 bytes, one less than the limit
  const Case cases[] = {
      {"a new file of a 254-byte name", [&](const TempDir& d) { return d / longName; },
       [&](const TempDir& d, const std::string&) {
         EXPECT_EQ(DirectoryEntries(d.Path()), std::vector<std::string>{longName});
       }},
      {"an old file of a 254-byte name",
       [&](const TempDir& d) {
         WriteFile(d / longName, old);
         return d / longName;
       },
       [&](const TempDir& d, const std::string& p) {
         EXPECT_NE(ReadAll(p), old);
         EXPECT_EQ(DirectoryEntries(d.Path()), std::vector<std::string>{longName});
       }},
      {"a private old file",
       [&](const TempDir& d) {
         WriteFile(d / "private", old);
         chmod((d / "private").c_str(), 0600);
         return d / "private";
       },
       [](const TempDir&, const std::string& p) { EXPECT_EQ(ModeOf(p), 0600u); }},
      {"an old file open to the group",
       [&](const TempDir& d) {
         WriteFile(d / "shared", old);
         chmod((d / "shared").c_str(), 0664);
         return d / "shared";
       },
       [](const TempDir&, const std::string& p) { EXPECT_EQ(ModeOf(p), 0664u); }},
      {"a link to a file in another folder",
       [&](const TempDir& d) {
         mkdir((d / "real").c_str(), 0777);
         WriteFile(d / "real/target", old);
         chmod((d / "real/target").c_str(), 0600);
         symlink("real/target", (d / "link").c_str());
         return d / "link";
       },
       [&](const TempDir& d, const std::string& p) {
         EXPECT_TRUE(IsLink(p));
         EXPECT_NE(ReadAll(d / "real/target"), old);
         EXPECT_EQ(ModeOf(d / "real/target"), 0600u);
         EXPECT_EQ(DirectoryEntries(d / "real"), std::vector<std::string>{"target"});
       }},
      {"a link to a link to a file not there yet",
       [](const TempDir& d) {
         symlink((d / "second").c_str(), (d / "first").c_str());
         symlink("made", (d / "second").c_str());
         return d / "first";
       },
       [](const TempDir& d, const std::string&) {
         EXPECT_TRUE(IsLink(d / "first"));
         EXPECT_TRUE(IsLink(d / "second"));
         EXPECT_FALSE(ReadAll(d / "made").empty());
       }},
  };
  for (const Writer& writer : Writers()) {
    old = writer.old;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.what);
      TempDir dir;
      const std::string path = c.prepare(dir);
      EXPECT_EQ(writer.save(path), "");
      c.check(dir, path);
    }
  }
}

TEST_F(Saving, FailuresLeaveTheOldFileAndSayWhy) {
  struct Case {
    const char* what;
    std::function<std::string(const TempDir&)> prepare;
    const char* reason;  // part of the message
  };
  const Case cases[] = {
      {"the target is a folder",
       [](const TempDir& d) {
         mkdir((d / "folder").c_str(), 0777);
         return d / "folder";
       },
       "it is a folder"},
      {"the folder is missing", [](const TempDir& d) { return d / "missing/x"; }, "the folder does not exist"},
      {"a part of the path is a file",
       [](const TempDir& d) {
         WriteFile(d / "file", "old");
         return d / "file/x";
       },
       "a part of the path is not a folder"},
      {"a name of 256 bytes", [](const TempDir& d) { return d / std::string(256, 'n'); },
       "a name in the path is longer than 255 bytes"},
      {"a link to a named pipe",
       [](const TempDir& d) {
         mkfifo((d / "pipe").c_str(), 0666);
         symlink("pipe", (d / "link").c_str());
         return d / "link";
       },
       "it is not a regular file (a save renames a new file over it)"},
      {"a pipe by its descriptor", [this](const TempDir&) { return PipeByDescriptor(); },
       "it is not a regular file (a save renames a new file over it)"},
  };
  for (const Writer& writer : Writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.what);
      TempDir dir;
      const std::string path = c.prepare(dir);
      const std::vector<std::string> before = DirectoryEntries(dir.Path());
      const std::string why = writer.save(path);
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      EXPECT_EQ(DirectoryEntries(dir.Path()), before);  // nothing left behind
    }
  }
}

// The reason names what refuses: the folder, where a new file must be made beside the old
// one, or the file itself.
TEST_F(Saving, WhatMayNotBeWrittenIsNamed) {
  const struct {
    const char* what;
    unsigned folderMode, fileMode;
    const char* reason;
  } cases[] = {
      {"a writable file in a folder the user may not write", 0555, 0644,
       "permission denied in its folder (a save writes a new file beside the old one and renames it over it)"},
      {"a write-protected file in a writable folder", 0755, 0444, "permission denied: the file is write-protected"},
  };
  for (const Writer& writer : Writers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ": " + c.what);
      TempDir dir;
      std::string why;
      {
        testsupport::FilePermissionChecks checks;
        if (!checks.Active()) GTEST_SKIP() << "this thread cannot give up overriding the permission bits";
        WriteFile(dir / "old", writer.old);
        chmod((dir / "old").c_str(), c.fileMode);
        chmod(dir.Path().c_str(), c.folderMode);
        why = writer.save(dir / "old");
        chmod(dir.Path().c_str(), 0755);
      }
      EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      EXPECT_EQ(ReadAll(dir / "old"), writer.old);
      EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"old"});
    }
  }
}

// The new bytes are private while they are written; the saved file then has the old file's
// permissions, or what a plain create gives a new one (0666 less the umask), whoever writes.
TEST_F(Saving, TheTemporaryFileIsPrivateUntilTheSavedFileTakesItsMode) {
  const struct {
    const char* what;
    int oldMode;  // -1: no old file
    mode_t umask;
    unsigned saved;
  } cases[] = {
      {"a new file, umask 022", -1, 022, 0644},
      {"a new file, umask 027", -1, 027, 0640},
      {"a new file, umask 077", -1, 077, 0600},
      {"a new file, umask 0", -1, 0, 0666},
      {"an old file open to all, umask 077", 0644, 077, 0644},
      {"a private old file, umask 0", 0600, 0, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const mode_t before = umask(c.umask);
    {
      TempDir dir;
      const std::string path = dir / "saved";
      if (c.oldMode >= 0) {
        WriteFile(path, "old");
        chmod(path.c_str(), mode_t(c.oldMode));
      }
      ReplacingFile file(path);
      ASSERT_EQ(file.Error(), "");
      struct stat info {};
      ASSERT_EQ(fstat(file.Fd(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0600u);
      EXPECT_TRUE(file.Write("private", 7));
      EXPECT_EQ(file.Commit(), "");
      EXPECT_EQ(ModeOf(path), c.saved);
    }
    for (const Writer& writer : Writers()) {
      if (c.oldMode >= 0) break;
      SCOPED_TRACE(writer.name);
      TempDir dir;
      EXPECT_EQ(writer.save(dir / "new"), "");
      EXPECT_EQ(ModeOf(dir / "new"), c.saved);
    }
    umask(before);
  }
}

// Every temporary file is listed for a signal's handler to remove: a save that finds the list
// full makes none and says why; once the others are done, saving goes on.
TEST_F(Saving, ASaveBeyondTheListOfUnfinishedSavesMakesNoFile) {
  TempDir dir;
  std::vector<std::unique_ptr<ReplacingFile>> underWay;
  for (int i = 0;; ++i) {
    auto file = std::make_unique<ReplacingFile>(dir / ("file" + std::to_string(i)));
    if (!file->Error().empty()) {
      EXPECT_EQ(file->Error(), "too many files are being saved at once");
      break;
    }
    underWay.push_back(std::move(file));
    ASSERT_LT(i, 1000) << "the list has no end";
  }
  EXPECT_EQ(DirectoryEntries(dir.Path()).size(), underWay.size());  // their temporary files alone
  underWay.clear();
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{});
  EXPECT_EQ(SaveByReplacing(dir / "after", "after", 5), "");
}

}  // namespace
