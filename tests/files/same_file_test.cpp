// Two names a user gives are one file when they lead to one: links followed however deep
// (a dangling one to where its file would be made), relative link targets taken from the
// link's folder, folders named two ways.
#include "platform/files/link_chain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace {

TEST(SameFile, NamesAreOneFileWhereTheyLead) {
  testsupport::TempDir dir;
  const std::string d = dir.Path();
  ASSERT_EQ(mkdir((d + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((d + "/other").c_str(), 0755), 0);
  testsupport::WriteFile(d + "/there.wav", "x");
  ASSERT_EQ(link((d + "/there.wav").c_str(), (d + "/hard.wav").c_str()), 0);
  const struct {
    const char* link;    // made in the test's folder
    const char* target;  // what it says
  } links[] = {
      {"st", "o.wav"},                // dangling, relative
      {"chain1", "chain2"},           // a chain of dangling links
      {"chain2", "sub/../o.wav"},
      {"sub/up", "../o.wav"},         // relative to the link's own folder, not the working one
      {"abs", ""},                    // absolute: made below
      {"here", "."},                  // a folder named two ways
      {"sub/same", "../there.wav"},   // a link to a file that is there
      {"loop1", "loop2"},
      {"loop2", "loop1"},
  };
  for (const auto& l : links) {
    const std::string target = *l.target ? l.target : d + "/o.wav";
    ASSERT_EQ(symlink(target.c_str(), (d + "/" + l.link).c_str()), 0) << l.link;
  }
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"st", "o.wav", true},
      {"chain1", "o.wav", true},
      {"sub/up", "o.wav", true},
      {"abs", "./o.wav", true},
      {"here/st", "sub/../o.wav", true},
      {"here/here/chain1", "st", true},
      {"sub/same", "there.wav", true},
      {"hard.wav", "sub/same", true},
      {"st", "other/o.wav", false},
      {"st", "o2.wav", false},
      {"sub/up", "sub/o.wav", false},
      {"st", "there.wav", false},
      {"loop1", "o.wav", false},
  };
  char was[4096];
  ASSERT_NE(getcwd(was, sizeof was), nullptr);
  ASSERT_EQ(chdir(d.c_str()), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " and " << c.b;
    EXPECT_EQ(SameFile(c.b, c.a), c.same) << c.b << " and " << c.a;
    EXPECT_EQ(SameFile(d + "/" + c.a, c.b), c.same) << d << "/" << c.a << " and " << c.b;
  }
  ASSERT_EQ(chdir(was), 0);
}

}  // namespace
