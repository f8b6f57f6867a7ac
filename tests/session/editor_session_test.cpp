// A user's session in the editor, through the command-line host's `editor` command and an
// event script: each step's script is the one before it plus the step, run afresh, and the
// parameters the session changed are checked after it. The snapshots stay in
// build/.../session-artefacts for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::CommandResult;

const std::string kArtefacts = std::string(PLENDOR_BIN_DIR) + "/../session-artefacts";

// Parameter name -> value printed by `editor` for what the session changed.
using Changes = std::map<std::string, double>;

class EditorSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { mkdir(kArtefacts.c_str(), 0777); }

  // Runs the script made of every step so far; the picture is kept as NAME.png.
  Changes Step(const std::string& name, const std::string& lines) {
    mScript += "# " + name + "\n" + lines;
    const std::string script = mFiles / (name + ".events");
    std::ofstream(script) << mScript;
    const std::string png = kArtefacts + "/" + name + ".png";
    const CommandResult r = testsupport::RunCommand(std::string(PLENDOR_BIN_DIR) + "/plendor-host",
                                                    {"editor", png, "--events", script},
                                                    {"XDG_DATA_HOME=" + mHome.Path()});
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
    struct stat st {};
    EXPECT_EQ(stat(png.c_str(), &st), 0) << name;
    EXPECT_GT(st.st_size, 10000) << name;
    Changes changes;
    for (const std::string& line : testsupport::SplitLines(r.out)) {
      const auto cells = testsupport::SplitTabs(line);
      if (cells.size() >= 3) changes[cells[1]] = std::stod(cells[2]);
    }
    return changes;
  }
  std::string File(const std::string& name) const { return mFiles / name; }

  testsupport::TempDir mHome, mFiles;
  std::string mScript;
};

TEST_F(EditorSessionTest, OpenDragUndoTypePresetsAndResize) {
  // Open: nothing changes.
  EXPECT_TRUE(Step("01-open", "wait 2\n").empty());

  // Band 7's handle on the display (1 kHz, 0 dB) dragged up and right: gain and frequency
  // rise together, and one undo takes both back.
  Changes c = Step("02-drag-band", "move 504 228\ndown 504 228\ndrag 524 218\ndrag 544 198\nup 544 198\n");
  EXPECT_GT(c["Gain 7"], 3.0);
  EXPECT_GT(c["Freq 7"], 1100.0);
  c = Step("03-undo-drag", "down 305 20\nup 305 20\n");
  EXPECT_EQ(c.count("Gain 7"), 0u);
  EXPECT_EQ(c.count("Freq 7"), 0u);

  // Band 7's gain field dragged up: the band, off until now, turns on.
  c = Step("04-drag-gain", "move 493 588\ndown 493 588\ndrag 493 568\ndrag 493 548\nup 493 548\n");
  EXPECT_GT(c["Gain 7"], 0.0);
  EXPECT_EQ(c["Active 7"], 1.0);

  // Undo, clicked until the history is back at its start, takes back both.
  c = Step("05-undo", "down 305 20\nup 305 20\ndown 305 20\nup 305 20\ndown 305 20\nup 305 20\n"
                      "down 305 20\nup 305 20\n");
  EXPECT_EQ(c.count("Gain 7"), 0u);
  EXPECT_EQ(c.count("Active 7"), 0u);

  // Band 4's frequency field: "1k2" is 1200 Hz, and typing into a band that is off turns it on.
  c = Step("06-type-1k2", "down 285 564\nup 285 564\ndouble 285 564\ntext 1k2\nkey Return\n");
  EXPECT_EQ(c["Freq 4"], 1200.0);  // as typed, not its normalised round trip
  EXPECT_EQ(c["Active 4"], 1.0);

  // A factory preset from the browser's menu: the bands of a telephone line.
  c = Step("07-factory-preset", "down 400 18\nup 400 18\nmenu Factory>Master:Telephone\n");
  EXPECT_EQ(c["Active 1"], 1.0);
  EXPECT_EQ(c["Type 2"], 1.0);
  EXPECT_DOUBLE_EQ(c["Freq 2"], 400.0);
  const Changes preset = c;

  // Saved through the browser's menu, changed, then loaded back.
  const std::string file = File("session.qvp");
  Step("08-save-preset", "prompt " + file + "\ndown 400 18\nup 400 18\nmenu Save preset ...\n");
  std::ifstream saved(file);
  ASSERT_TRUE(saved.good());
  c = Step("09-change", "down 285 564\nup 285 564\ndouble 285 564\ntext 9k\nkey Return\n");
  EXPECT_EQ(c["Freq 4"], 9000.0);
  c = Step("10-load-preset", "prompt " + file + "\ndown 400 18\nup 400 18\nmenu Load preset ...\n");
  for (const auto& [name, value] : preset) EXPECT_DOUBLE_EQ(c[name], value) << name;

  // The corner resizer: its drag takes the editor's corner to the pointer.
  c = Step("11-resize", "down 866 626\ndrag 966 686\nup 966 686\nwait 2\n");
  EXPECT_EQ(c["GUI Width"], 966.0);
  EXPECT_EQ(c["GUI Height"], 686.0);
}

// Band 7's gain field dragged up switches the band on; every way of recalling a preset
// whose band 7 is off then leaves it off: the recall's own replay of the gain is not the
// user turning the field, however recently the field was the one operated.
TEST_F(EditorSessionTest, RecallsApplyWhatTheyCarry) {
  const std::string file = File("init.qvp");
  Step("recall-00-save-init", "prompt " + file + "\ndown 450 18\nup 450 18\nmenu Save preset ...\n");
  ASSERT_TRUE(std::ifstream(file).good());
  const std::string dragGain = "down 477 588\ndrag 477 566\nup 477 566\n";
  const struct {
    const char* name;
    std::string recall;
  } recalls[] = {
      {"recall-01-reset-to-default", "down 450 18\nup 450 18\nmenu Reset to default\n"},
      {"recall-02-browser-arrows", "down 590 18\nup 590 18\ndown 590 18\nup 590 18\n"},  // Brickwall 20k
      {"recall-03-factory-preset", "down 450 18\nup 450 18\nmenu Factory>Master:Brickwall 20k\n"},
      {"recall-04-load-preset", "prompt " + file + "\ndown 450 18\nup 450 18\nmenu Load preset ...\n"},
      {"recall-05-dropped-preset", "drop 450 18 " + file + "\n"},
  };
  mScript.clear();
  Changes c = Step("recall-00-drag-gain", dragGain);
  ASSERT_EQ(c["Active 7"], 1.0);
  for (const auto& r : recalls) {
    mScript.clear();
    c = Step(r.name, dragGain + r.recall);
    EXPECT_EQ(c.count("Active 7"), 0u) << r.name;
    EXPECT_EQ(c.count("Gain 7"), 0u) << r.name;
  }
}

}  // namespace
