// The window's picture on a virtual display: what a Present puts on the screen, read back
// from the X server.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "hosts/plendor_window/editor_window.h"
#include "tests/window/window_driver.h"  // the X library after gtest: its None is a macro

namespace {

constexpr int kW = 872, kH = 632;
constexpr uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu;

// The X server's side of one window: paint over it as another client would, read it back.
class XSide {
 public:
  explicit XSide(unsigned long window) : mDisplay(XOpenDisplay(nullptr)), mWindow(window) {}
  ~XSide() {
    if (mDisplay) XCloseDisplay(mDisplay);
  }
  bool Open() const { return mDisplay != nullptr; }
  void Fill(unsigned long pixel) {
    XSync(mDisplay, False);
    GC gc = XCreateGC(mDisplay, mWindow, 0, nullptr);
    XSetForeground(mDisplay, gc, pixel);
    XFillRectangle(mDisplay, mWindow, gc, 0, 0, kW, kH);
    XFreeGC(mDisplay, gc);
    XSync(mDisplay, False);
  }
  uint32_t At(int x, int y) {
    XSync(mDisplay, False);
    XImage* image = XGetImage(mDisplay, mWindow, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) | 0xff000000u;
    XDestroyImage(image);
    return p;
  }

 private:
  Display* mDisplay;
  unsigned long mWindow;
};

// SDL's video start opens a D-Bus connection it never releases: what it allocates is not
// reported as leaked. The window's own objects are made after it, and are checked.
class VideoWithoutLeakReport {
 public:
  VideoWithoutLeakReport() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    mVideo = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO, "video");
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }

 private:
  std::unique_ptr<SdlSubsystem> mVideo;
};

struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kW) * kH, kRed);
  PvEditorSurface Surface(int x, int y, int w, int h) const {
    return PvEditorSurface{reinterpret_cast<const uint8_t*>(pixels.data()), kW, kH, kW * 4, x, y, w, h};
  }
  void Square(int x0, int y0, int side, uint32_t c) {
    for (int y = y0; y < y0 + side; ++y)
      for (int x = x0; x < x0 + side; ++x) pixels[size_t(y) * kW + size_t(x)] = c;
  }
};

TEST(EditorWindowScreen, APresentPutsOnlyTheRedrawnRectangleOnTheScreenAndAllAfterAnExposure) {
  windowtest::VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  VideoWithoutLeakReport video;
  EditorWindow window("test");
  Picture picture;
  window.FitTo(PvEditorSize{kW, kH, 1.f, 1.f}, picture.Surface(0, 0, kW, kH));
  ASSERT_TRUE(window.Update(picture.Surface(0, 0, kW, kH)));
  window.Present();
  XSide x(window.NativeId());
  ASSERT_TRUE(x.Open());
  ASSERT_TRUE(windowtest::WaitFor([&] { return x.At(10, 10) == kRed; })) << "the window never showed the picture";

  // Another client's paint stands for what a full present would cover again.
  x.Fill(0x0000ffu);
  ASSERT_EQ(x.At(10, 10), kBlue);
  picture.Square(100, 200, 20, kGreen);
  ASSERT_TRUE(window.Update(picture.Surface(100, 200, 20, 20)));
  window.Present();

  struct Probe {
    int x, y;
    uint32_t partial, whole;
  };
  const Probe probes[] = {{105, 205, kGreen, kGreen}, {119, 219, kGreen, kGreen}, {99, 205, kBlue, kRed},
                          {120, 205, kBlue, kRed},   {10, 10, kBlue, kRed},     {kW - 1, kH - 1, kBlue, kRed}};
  for (const Probe& p : probes) EXPECT_EQ(x.At(p.x, p.y), p.partial) << "after the square, at " << p.x << ", " << p.y;

  window.ShowAll();
  window.Present();
  for (const Probe& p : probes) EXPECT_EQ(x.At(p.x, p.y), p.whole) << "after an exposure, at " << p.x << ", " << p.y;
}

}  // namespace
