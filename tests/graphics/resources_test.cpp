// Fonts and bitmaps that cannot be used load empty, say so once on stderr, and draw
// nothing; the resource folder comes from the environment or sits beside the code.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/graphics/graphics_fixture.h"

using namespace gfxtest;
using testsupport::FakeEditorDelegate;

namespace {

int Lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST(Resources, FolderComesFromTheEnvironmentElseBesideTheCode) {
  {
    testsupport::ScopedEnv env;
    env.Set("PLENDOR_RESOURCE_DIR", "/some/where");
    EXPECT_EQ(IGraphics::ResourcePath(), "/some/where");
  }
  testsupport::ScopedEnv env;
  env.Unset("PLENDOR_RESOURCE_DIR");
  // This test links the layer statically: the code is in the test program itself.
  EXPECT_EQ(IGraphics::ResourcePath(), std::string(PLENDOR_BIN_DIR) + "/resources");
}

TEST(Resources, UnusableFilesLoadEmptyWithOneLineEach) {
  testsupport::TempDir dir;
  ResourceDir res(dir.Path());
  WriteStrip(dir / "odd.png", 10, 31, {0x101010});  // 31 rows are not 3 frames
  testsupport::WriteFile(dir / "junk.png", "not a png");
  testsupport::WriteFile(dir / "junk.ttf", "not a font");
  FakeEditorDelegate d;
  IGraphics g(d, 100, 100);
  struct Case {
    const char* file;
    int frames;
  } bitmaps[] = {{"missing.png", 2}, {"junk.png", 1}, {"odd.png", 3}};
  for (const Case& k : bitmaps) {
    testing::internal::CaptureStderr();
    IBitmap b = g.LoadBitmap(k.file, k.frames);
    IBitmap again = g.LoadBitmap(k.file, k.frames);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(b.IsValid()) << k.file;
    EXPECT_EQ(b.W(), 0.f);
    EXPECT_EQ(b.FW(), 0.f);
    EXPECT_EQ(b.FH(), 0.f);
    EXPECT_EQ(b.N(), k.frames);
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(k.file), std::string::npos) << err;
    // Drawing it, and a control built on it, draws nothing and does not fail.
    g.DrawBitmap(b, IRECT(0.f, 0.f, 10.f, 10.f), 2);
    IBKnobControl knob(0.f, 0.f, b, kNoParameter);
    EXPECT_EQ(knob.GetRECT(), IRECT(0.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(knob.FrameForValue(0.5), k.frames > 1 ? 1 + int(0.5 * (k.frames - 1) + 0.5) : 1);
  }
  for (const char* font : {"missing.ttf", "junk.ttf"}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g.LoadFont("F", font));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err), 1) << err;
    EXPECT_NE(err.find(font), std::string::npos) << err;
  }
  g.DrawText(IText(12.f, COLOR_WHITE, "F"), "nothing", IRECT(0.f, 0.f, 100.f, 100.f));
  IRECT r(0.f, 0.f, 100.f, 100.f);
  EXPECT_EQ(g.MeasureText(IText(12.f, COLOR_WHITE, "F"), "nothing", r), 0.f);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(Rgb(testsupport::PixelAt(g, x, y)), 0u);
}

TEST(Resources, BuiltFolderHasTheLayoutsFonts) {
  ResourceDir res;
  FakeEditorDelegate d;
  IGraphics g(d, 10, 10);
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_TRUE(g.LoadFont("Verdana Normal", "verdana.ttf"));
  EXPECT_TRUE(g.LoadFont("Verdana Bold", "verdanab.ttf"));
}
