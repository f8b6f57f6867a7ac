// Preset files: round trip, the products accepted, all-or-nothing loading, safe saving
// (full disk, non-regular targets), the decimal-comma locale, the menu commands, the
// default preset, the preset makers and the rescan of the user's folder.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

#include "core/ui_command.h"
#include "state/preset_xml.h"
#include "tests/state_io/state_fixture.h"
#include "tests/support/recording_graphics.h"

namespace {

using stateio::HostedPlug;
using stateio::Snapshot;

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or truncates the file and writes the text in binary mode, so line endings are unchanged.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Replaces only the first match. A missing pattern fails the test and returns the text unchanged,
// so a case that lost its edit is reported rather than passing unnoticed.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    // Names that start with a dot and have one or two characters are skipped, which covers "." and
    // "..". A hidden file with a longer name is listed, so a leftover temporary file would show.
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.' || std::string(e->d_name).size() > 2) names.push_back(e->d_name);
    closedir(dir);
  }
  // Sorting makes the result independent of the order readdir returns.
  std::sort(names.begin(), names.end());
  return names;
}

// The plug-in with the editor's preset-menu path under the test's control.
class MenuPlug : public PlendorV4 {
 public:
  MenuPlug() : PlendorV4(InstanceInfo{}) {}
  std::string menuPath;

 protected:
  // Returns the path the test set. The save and load preset commands below use it as their file.
  std::string PresetMenuPath() const override { return menuPath; }
};

struct PresetFiles : ::testing::Test {
  HostedPlug plug;
  // Files go into the product folder of the fixture's temporary data home.
  std::string Path(const std::string& name) const { return plug.home.ProductFolder() + "/" + name; }
};

TEST_F(PresetFiles, SavedPresetLoadsBackEveryParameter) {
  // Seeds 5 and 6 give two different sets of values, so a load that changed nothing would fail
  // ExpectSameValues.
  stateio::Randomise(*plug, 5);
  const auto saved = Snapshot(*plug);
  ASSERT_TRUE(plug->SavePresetFile(*plug, Path("mine.qvp"), "Mine"));
  stateio::Randomise(*plug, 6);
  std::string name;
  ASSERT_TRUE(plug->LoadPresetFile(*plug, Path("mine.qvp"), name, IXMLPreset::kLoadNormal));
  EXPECT_EQ(name, "Mine");
  // Loading also gives preset slot 0 the file's name.
  EXPECT_EQ(plug->GetPreset(0)->name, "Mine");
  stateio::ExpectSameValues(*plug, saved);
}

TEST_F(PresetFiles, ProductsAcceptedAndRefused) {
  ASSERT_TRUE(plug->SavePresetFile(*plug, Path("base.qvp"), "Base"));
  const std::string base = ReadText(Path("base.qvp"));
  // The file turns on band 3, so a successful load shows in that one parameter. The loop forces
  // the band off before each case.
  const std::string bandsOn = Replace(base, "name=\"Active 3\" val=\"0.000000\"", "name=\"Active 3\" val=\"1.000000\"");
  // Each bad value is inserted in front of the old one, and the old one moves into a new "was"
  // attribute. The XML stays well formed, so only the value itself is at fault.
  const struct {
    const char* what;
    std::string text;
    bool loads;
  } cases[] = {
      {"own product", bandsOn, true},
      {"older product", Replace(bandsOn, ">PlendorV4<", ">PlendorV3<"), true},
      {"other product", Replace(bandsOn, ">PlendorV4<", ">PlendorV5<"), false},
      {"other maker", Replace(bandsOn, ">Quorvane<", ">Someone<"), false},
      {"interrupted Param list", Replace(bandsOn, "<Param name=\"Gain 9\"", "<Stop /><Param name=\"Gain 9\""), false},
      {"value not a number", Replace(bandsOn, "name=\"Gain 5\" val=\"", "name=\"Gain 5\" val=\"nan\" was=\""), false},
      {"value infinite", Replace(bandsOn, "name=\"Freq 5\" val=\"", "name=\"Freq 5\" val=\"-inf\" was=\""), false},
      {"value empty", Replace(bandsOn, "name=\"Q 5\" val=\"", "name=\"Q 5\" val=\"\" was=\""), false},
      {"not XML", "garbage", false},
      {"empty file", "", false},
  };
  for (const auto& c : cases) {
    stateio::Randomise(*plug, 9);
    // Band index 2 counts from zero; it is the file's "Active 3".
    plug->GetParam(BandParamIndex(kFilter_Active, 2))->Set(0.0);
    const auto before = Snapshot(*plug);
    WriteText(Path("case.qvp"), c.text);
    std::string name;
    EXPECT_EQ(plug->LoadPresetFile(*plug, Path("case.qvp"), name, IXMLPreset::kLoadNormal), c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(plug->GetParam(BandParamIndex(kFilter_Active, 2))->Value(), 1.0) << c.what;
    } else {
      // A refused file must leave every parameter as it was: loading is all or nothing.
      EXPECT_EQ(Snapshot(*plug), before) << c.what;
    }
  }
  std::string name;
  // A file that does not exist is refused too.
  EXPECT_FALSE(plug->LoadPresetFile(*plug, Path("missing.qvp"), name, IXMLPreset::kLoadNormal));
}

TEST_F(PresetFiles, NameThatIsNotUtf8IsRepairedWhereverItIsKept) {
  // The name contains bytes that are not valid UTF-8, and the save still succeeds.
  ASSERT_TRUE(plug->SavePresetFile(*plug, Path("latin1.qvp"), "Caf\xE9 \xC3\xA9"));
  // The repaired name must be the same in the returned name, in slot 0 and in the rescanned folder
  // record.
  const std::string repaired = "Caf\xEF\xBF\xBD \xC3\xA9";
  std::string name;
  ASSERT_TRUE(plug->LoadPresetFile(*plug, Path("latin1.qvp"), name, IXMLPreset::kLoadNormal));
  EXPECT_EQ(name, repaired);
  EXPECT_EQ(plug->GetPreset(0)->name, repaired);
  plug->RescanUserPresets();
  // latin1.qvp is the only file in the folder, so the rescan yields one record.
  ASSERT_EQ(plug->Presets().mFolder.size(), 1u);
  EXPECT_EQ(std::string(plug->Presets().mFolder[0]->name), repaired);
}

TEST_F(PresetFiles, MissingBandSettingsFallBackToTheirDefaults) {
  ASSERT_TRUE(plug->SavePresetFile(*plug, Path("base.qvp"), "Base"));
  std::string text = ReadText(Path("base.qvp"));
  // Without the Params of band 12.
  for (const char* p : {"Active 12", "Type 12", "ChMode 12", "Slope 12", "Gain 12", "Freq 12", "Q 12", "Solo 12"}) {
    // Each Param element of band 12 is cut from its start through its closing "/>", so the file
    // has none of that band's settings.
    const size_t at = text.find(std::string("<Param name=\"") + p + "\"");
    ASSERT_NE(at, std::string::npos) << p;
    text.erase(at, text.find("/>", at) + 2 - at);
  }
  WriteText(Path("base.qvp"), text);
  stateio::Randomise(*plug, 3);
  std::string name;
  ASSERT_TRUE(plug->LoadPresetFile(*plug, Path("base.qvp"), name, IXMLPreset::kLoadNormal));
  // Band index 11 is band 12. Its settings were randomised, and each must come back at its
  // default.
  for (int base : {kFilter_Active, kFilter_Type, kFilter_Source, kFilter_Slope, kFilter_Gain, kFilter_Freq, kFilter_Q}) {
    const IParam* p = plug->GetParam(BandParamIndex(base, 11));
    // The recall reads the values back from their six-decimal text.
    EXPECT_NEAR(p->Value(), p->Constrain(p->GetDefault()), 5e-7) << p->Name();
  }
}

// The fork confines the file-size limit and the ignored signal to the child. The child exits 0
// only when the save reports failure.
TEST_F(PresetFiles, FailedSaveOnAFullDiskLeavesTheOldFile) {
  const std::string path = Path("kept.qvp");
  WriteText(path, "the old preset");
  stateio::Randomise(*plug, 8);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 1000-byte limit is low enough that the preset cannot be written in full.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit ends the child without running exit handlers or the test framework's teardown in the
    // copied process.
    _exit(plug->SavePresetFile(*plug, path, "Too big") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the failure";
  // The old content is intact. The folder check below shows that no other file was left.
  EXPECT_EQ(ReadText(path), "the old preset");
  // No temporary file is left behind.
  const auto entries = FolderEntries(plug.home.ProductFolder());
  // Besides kept.qvp, only the AU folder and plugin.ini are allowed in the folder.
  for (const auto& e : entries) EXPECT_TRUE(e == "kept.qvp" || e == "AU" || e == "plugin.ini") << e;
}

TEST_F(PresetFiles, SaveNeverReplacesWhatIsNotARegularFile) {
  ASSERT_EQ(mkdir(Path("folder.qvp").c_str(), 0777), 0);
  // A directory with a preset's name is refused and stays a directory.
  EXPECT_FALSE(plug->SavePresetFile(*plug, Path("folder.qvp"), "x"));
  struct stat info {};
  ASSERT_EQ(lstat(Path("folder.qvp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // A link is followed: its target (an older preset) is replaced and the link stays.
  ASSERT_TRUE(plug->SavePresetFile(*plug, Path("target"), "old"));
  ASSERT_EQ(symlink(Path("target").c_str(), Path("link.qvp").c_str()), 0);
  EXPECT_TRUE(plug->SavePresetFile(*plug, Path("link.qvp"), "x"));
  // The new preset name is in the link's target, and lstat below shows link.qvp is still a link.
  EXPECT_NE(ReadText(Path("target")).find("<Preset name=\"x\">"), std::string::npos);
  ASSERT_EQ(lstat(Path("link.qvp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // A save into a folder that does not exist fails; the folder is not created.
  EXPECT_FALSE(plug->SavePresetFile(*plug, Path("no-such-folder/x.qvp"), "x"));
  // A named pipe is neither waited on nor replaced.
  ASSERT_EQ(mkfifo(Path("pipe.qvp").c_str(), 0666), 0);
  std::string name;
  // A FIFO is neither read nor replaced, and neither call blocks on it.
  EXPECT_FALSE(plug->LoadPresetFile(*plug, Path("pipe.qvp"), name, IXMLPreset::kLoadNormal));
  EXPECT_FALSE(plug->SavePresetFile(*plug, Path("pipe.qvp"), "x"));
  ASSERT_EQ(lstat(Path("pipe.qvp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(PresetFiles, DecimalCommaLocaleReadsBackTheSameValues) {
  // The locale name is copied because the next setlocale call may overwrite the string that this
  // one returned.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not available (tools/setup.sh)";
  char buffer[16];
  // This confirms the locale really prints a decimal comma; otherwise the test would prove
  // nothing.
  std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
  EXPECT_STREQ(buffer, "0,5");
  stateio::Randomise(*plug, 12);
  const auto saved = Snapshot(*plug);
  const bool wrote = plug->SavePresetFile(*plug, Path("komma.qvp"), "Komma");
  stateio::Randomise(*plug, 13);
  std::string name;
  const bool read = plug->LoadPresetFile(*plug, Path("komma.qvp"), name, IXMLPreset::kLoadNormal);
  // The locale is restored before the asserts, so a failure does not leave later tests running in
  // it.
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_TRUE(wrote);
  ASSERT_TRUE(read);
  stateio::ExpectSameValues(*plug, saved);
  // No "0," appears in the file: numbers are written with a point whatever the locale.
  EXPECT_EQ(ReadText(Path("komma.qvp")).find("0,"), std::string::npos);
}

TEST(PresetCommands, SaveTakesItsNameFromThePathAndLoadReadsIt) {
  testsupport::ScopedUserDataHome home;
  MenuPlug plug;
  plug.OnHostInitialize();
  std::vector<testsupport::ShownMessageBox> shown;
  ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(plug, shown));
  const std::string folder = home.ProductFolder();
  // The expected name is the file name without its last extension. A name that is only an
  // extension, such as ".hidden", gives an empty name.
  const std::pair<std::string, std::string> names[] = {
      {folder + "/Warm Vocal.qvp", "Warm Vocal"},
      {folder + "/two.dots.qvp", "two.dots"},
      {folder + "/no extension", "no extension"},
      {folder + "/.hidden", ""},
  };
  for (const auto& [path, expected] : names) {
    plug.menuPath = path;
    // The save command arrives as a parameter change from the editor and writes to menuPath.
    plug.HandleParamChange(kCmdSavePresetFile, kFromEditor, -1);
    // Every slot starts as kUnsetParamValue, and the name starts as "unread", so a read that
    // filled nothing would show.
    std::vector<double> values(size_t(plug.NParams()), kUnsetParamValue);
    std::string name = "unread";
    EXPECT_TRUE(plug.ReadPresetFileValues(plug, path, values, name, false)) << path;
    EXPECT_EQ(name, expected) << path;
  }
  // A dot in a folder name, not in the file name.
  ASSERT_EQ(mkdir((folder + "/dir.d").c_str(), 0777), 0);
  // The dot in "dir.d" must not be taken as the start of an extension.
  plug.menuPath = folder + "/dir.d/plain";
  plug.HandleParamChange(kCmdSavePresetFile, kFromEditor, -1);
  std::vector<double> values;
  std::string name;
  EXPECT_TRUE(plug.ReadPresetFileValues(plug, plug.menuPath, values, name, false));
  EXPECT_EQ(name, "plain");

  plug.GetParam(kOutputGain)->Set(0.0);
  plug.menuPath = folder + "/Warm Vocal.qvp";
  // The gain is raised by 3 after the save, so the load must bring back the saved value and name
  // slot 0 after the file.
  const double gain = plug.GetParam(kFilter_Gain)->Value();
  plug.GetParam(kFilter_Gain)->Set(gain + 3.0);
  plug.HandleParamChange(kCmdLoadPresetFile, kFromEditor, -1);
  EXPECT_EQ(plug.GetParam(kFilter_Gain)->Value(), gain);
  EXPECT_EQ(plug.GetPreset(0)->name, "Warm Vocal");
  plug.CloseEditor();
}

TEST(PresetCommands, DefaultPresetIsReadAtTheNextStart) {
  testsupport::ScopedUserDataHome home;
  {
    MenuPlug plug;
    plug.OnHostInitialize();
    plug.GetParam(BandParamIndex(kFilter_Freq, 4))->Set(1234.5);
    plug.GetParam(kGuiWidth)->Set(1000);
    // Only with the editor open.
    plug.HandleParamChange(kCmdSaveDefaultPreset, kFromEditor, -1);
    // Without an open editor, the command wrote no default preset file.
    EXPECT_NE(access(IXMLPreset::DefaultPresetPath(plug.PresetFolder()).c_str(), F_OK), 0);
    std::vector<testsupport::ShownMessageBox> shown;
    ASSERT_TRUE(testsupport::OpenEditorWithRecordingGraphics(plug, shown));
    plug.HandleParamChange(kCmdSaveDefaultPreset, kFromEditor, -1);
    plug.CloseEditor();
  }
  // A new instance in the same data home reads the default preset when it is built. Band index 4's
  // frequency and the editor width come back, and slot 0 is named "Init".
  PlendorV4 next{InstanceInfo{}};
  EXPECT_EQ(next.GetParam(BandParamIndex(kFilter_Freq, 4))->Value(), 1234.5);
  EXPECT_EQ(next.EditorWidth(), 1000);
  EXPECT_EQ(next.GetPreset(0)->name, "Init");
  EXPECT_TRUE(next.GetPreset(0)->initialized);
}

TEST(PresetMakers, PairsSetTheirParametersAndEverythingElseIsDefault) {
  HostedPlug plug;
  const size_t factoryBefore = plug->Presets().mFactory.size();
  // The second kFilter_Gain pair overrides the first, so the expected value is -2.25.
  // kUnsetParamValue leaves Freq at its default.
  const PresetParamValue pairs[] = {
      {kFilter_Active, 1}, {kFilter_Gain, 4.5}, {kFilter_Gain, -2.25}, {kFilter_Freq, kUnsetParamValue}};
  PresetRecord* record = plug->MakePresetFromNamedParams("Made", 4, pairs);
  // With zero pairs and a null array, every parameter is at its default. This maker keeps tag 7,
  // while the untagged maker sets -1.
  PresetRecord* empty = plug->MakeTaggedPresetFromNamedParams("Empty", 7, 0, nullptr);
  ASSERT_EQ(plug->Presets().mFactory.size(), factoryBefore + 2);
  EXPECT_EQ(record->tag, -1);
  EXPECT_EQ(empty->tag, 7);
  EXPECT_STREQ(record->name, "Made");
  EXPECT_TRUE(record->initialized);

  stateio::Randomise(*plug, 4);
  // The record is copied to slot 0 and restored over randomised values, so each value checked
  // comes from the record.
  plug->CopyPresetToSlot(*record, 0);
  ASSERT_TRUE(plug->RestorePreset(0));
  EXPECT_EQ(plug->GetPreset(0)->name, "Made");
  for (int i = 0; i < plug->NParams(); ++i) {
    const IParam* p = plug->GetParam(i);
    const double expected = i == kFilter_Active ? 1.0 : i == kFilter_Gain ? -2.25 : p->Constrain(p->GetDefault());
    EXPECT_NEAR(p->Value(), expected, 5e-7) << p->Name();
  }
  stateio::Randomise(*plug, 5);
  plug->CopyPresetToSlot(*empty, 0);
  ASSERT_TRUE(plug->RestorePreset(0));
  for (int i = 0; i < plug->NParams(); ++i)
    EXPECT_NEAR(plug->GetParam(i)->Value(), plug->GetParam(i)->Constrain(plug->GetParam(i)->GetDefault()), 5e-7);
}

// The document as TinyXML prints the tree of it: the independent account of the bytes.
std::string PrintedByTinyXml(const IPlugAU& plug, const std::vector<double>& values, const std::string& name) {
  // Builds the same document with TinyXML's own tree and printer. This gives an independent writer
  // to compare BuildPresetXmlText with.
  TiXmlDocument doc;
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
  auto* root = new TiXmlElement("PresetXMLTree");
  root->SetAttribute("version", "1");
  doc.LinkEndChild(root);
  // These texts must equal the vendor, name and version that BuildPresetXmlText writes.
  const char* texts[][2] = {{"PluginVendor", "Quorvane"}, {"PluginName", "PlendorV4"}, {"PluginVersion", "v4.4.16"}};
  for (const auto& t : texts) {
    auto* e = new TiXmlElement(t[0]);
    e->LinkEndChild(new TiXmlText(t[1]));
    root->LinkEndChild(e);
  }
  auto* preset = new TiXmlElement("Preset");
  preset->SetAttribute("name", name.c_str());
  root->LinkEndChild(preset);
  auto* parameters = new TiXmlElement("Parameter");
  preset->LinkEndChild(parameters);
  for (int i = 0; i < plug.NParams(); ++i) {
    auto* param = new TiXmlElement("Param");
    param->SetAttribute("name", plug.GetParam(i)->Name());
    char val[64];
    // %f prints six decimals, the precision the loaders read values back from.
    std::snprintf(val, sizeof val, "%f", values[size_t(i)]);
    param->SetAttribute("val", val);
    parameters->LinkEndChild(param);
  }
  TiXmlPrinter printer;
  // A four-space indent and "\n" line breaks, set to match the plug-in's output.
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  doc.Accept(&printer);
  return printer.Str();
}

TEST(PresetXml, PrintedByteForByteAsTinyXmlPrintsTheDocument) {
  HostedPlug plug;
  stateio::Randomise(*plug, 21);
  const std::vector<double> values = Snapshot(*plug);
  // The names cover both kinds of quote, &, < and >, a tab, multi-byte UTF-8, and text that
  // already looks like an entity reference. Each must come out exactly as TinyXML prints it.
  const std::string names[] = {
      "Init", "", "Say \"hi\"", "it's", "both ' and \"", "a & b < c > d", "tab\there", "Caf\xC3\xA9 \xE2\x99\xAB",
      "&#x41; kept", "&amp; twice",
  };
  for (const std::string& name : names)
    EXPECT_EQ(BuildPresetXmlText(*plug, values.data(), name), PrintedByTinyXml(*plug, values, name)) << name;
}

TEST(PresetLibrary, RescanListsReadablePresetFilesInOrder) {
  HostedPlug plug;
  const std::string folder = plug.home.ProductFolder();
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/b.qvp", "Bee"));
  // a.qvp.bak ends in a different extension and is skipped.
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/a.qvp.bak", "Ay"));
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/C.QVP", "Capitals"));
  const std::string good = ReadText(folder + "/b.qvp");
  // This copy under an older product name is accepted; the one with another maker is refused.
  WriteText(folder + "/c3.qvp", Replace(good, ">PlendorV4<", ">PlendorV3<"));
  WriteText(folder + "/d-foreign.qvp", Replace(good, ">Quorvane<", ">Else<"));
  WriteText(folder + "/e-broken.qvp", good.substr(0, 500));
  // A valid document followed by 1 MiB of spaces; it is refused.
  WriteText(folder + "/f-huge.qvp", good + std::string(1 << 20, ' '));
  ASSERT_EQ(mkdir((folder + "/g.qvp").c_str(), 0777), 0);
  plug->RescanUserPresets();
  std::vector<std::string> names;
  for (const auto& r : plug->Presets().mFolder) names.push_back(r->name);
  // a.qvp.bak ends in another extension; C.QVP in this one, in capitals.
  EXPECT_EQ(names, (std::vector<std::string>{"Capitals", "Bee", "Bee"}));
  for (const auto& r : plug->Presets().mFolder) {
    EXPECT_TRUE(r->initialized);
    EXPECT_EQ(r->tag, -1);
  }
  // The rescan rebuilds the list.
  ASSERT_EQ(unlink((folder + "/b.qvp").c_str()), 0);
  plug->RescanUserPresets();
  EXPECT_EQ(plug->Presets().mFolder.size(), 2u);
  // After a rescan, no record in the folder list is left uninitialised.
  EXPECT_EQ(PresetLibrary::FindUninitializedRecord(plug->Presets().mFolder), nullptr);
}

std::vector<std::string> FolderNames(const PlendorV4& plug) {
  std::vector<std::string> names;
  for (const auto& r : plug.Presets().mFolder) names.push_back(r->name);
  return names;
}

TEST(PresetLibrary, RescanListsEachFileOnceAndReadsOnlyWhatChanged) {
  HostedPlug plug;
  const std::string folder = plug.home.ProductFolder();
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/a.qvp", "Ay"));
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/b.qvp", "Bee"));
  // A relative symlink to a.qvp and a hard link to b.qvp. Each file is still listed once, as the
  // two names below show.
  ASSERT_EQ(symlink("a.qvp", (folder + "/z-link.qvp").c_str()), 0);
  ASSERT_EQ(link((folder + "/b.qvp").c_str(), (folder + "/y-hard.qvp").c_str()), 0);
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/c.qvp.old", "Old"));
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/d.qvpx", "Ex"));
  plug->RescanUserPresets();
  EXPECT_EQ(FolderNames(*plug), (std::vector<std::string>{"Ay", "Bee"}));
  ASSERT_EQ(plug->Presets().mFolder.size(), 2u);
  // The record pointers are kept to check that the next rescan reuses the same records.
  const PresetRecord* ay = plug->Presets().mFolder[0].get();
  const PresetRecord* bee = plug->Presets().mFolder[1].get();

  plug->RescanUserPresets();  // nothing changed: the records are kept, not read again
  ASSERT_EQ(plug->Presets().mFolder.size(), 2u);
  EXPECT_EQ(plug->Presets().mFolder[0].get(), ay);
  EXPECT_EQ(plug->Presets().mFolder[1].get(), bee);

  // Rewritten in place with the same size, and replaced by a save: both read again.
  const std::string a = ReadText(folder + "/a.qvp");
  // "Ay" becomes "Ax", so the size is unchanged, yet the rescan must still read the file again.
  WriteText(folder + "/a.qvp", Replace(a, "name=\"Ay\"", "name=\"Ax\""));
  ASSERT_EQ(unlink((folder + "/y-hard.qvp").c_str()), 0);
  // With the hard link removed, this save replaces b.qvp. c.qvp is new and appears third.
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/b.qvp", "Bea"));
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/c.qvp", "Sea"));
  plug->RescanUserPresets();
  EXPECT_EQ(FolderNames(*plug), (std::vector<std::string>{"Ax", "Bea", "Sea"}));

  // A file refused once is refused again; one that became readable is listed (a save
  // replaces an empty file, never one of another kind).
  WriteText(folder + "/e.qvp", "");
  // The empty file is refused, so the list stays at three. Once a save replaces it, the next
  // rescan lists it.
  plug->RescanUserPresets();
  EXPECT_EQ(FolderNames(*plug).size(), 3u);
  ASSERT_TRUE(plug->SavePresetFile(*plug, folder + "/e.qvp", "Eee"));
  plug->RescanUserPresets();
  EXPECT_EQ(FolderNames(*plug), (std::vector<std::string>{"Ax", "Bea", "Sea", "Eee"}));
}

}  // namespace
