// What the window tests drive plendor-window with: a virtual display of their own (Xvfb on
// a free display number), the window host as a child process, xdotool for the pointer and
// keys, the X library to read the window's size and to close it as a window manager does,
// and the host's own screenshots (SIGUSR1) read back as pixels. Every wait is for an event,
// with a limit only a hang reaches.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/plendor_window/child_process.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace windowtest {

using Clock = std::chrono::steady_clock;

// Waits for what a test expects to happen, for as long as only a hang would take
// (testsupport::kHangLimit): a busy machine can make a window take half a minute to come up.
inline bool WaitFor(const std::function<bool()>& done) { return testsupport::WaitUntil(done); }

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Xvfb on the first free display number; DISPLAY points at it while the object lives.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen = "2800x2000x24") {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return;
    ChildProcess::Setup setup;
    setup.captureOutput = true;
    setup.silenceErrors = true;
    mServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, setup);
    WaitFor([this] { return !mServer->Poll() || mServer->Output().find('\n') != std::string::npos; });
    const std::string out = mServer->Output();
    if (out.find('\n') == std::string::npos) return;
    mName = ":" + out.substr(0, out.find('\n'));
    mEnv.Set("DISPLAY", mName);
    mEnv.Unset("WAYLAND_DISPLAY");
    mEnv.Set("SDL_AUDIODRIVER", "dummy");
    // Under AddressSanitizer, no leak check of the host process: the X libraries that SDL
    // loads and unloads at exit leave allocations whose frames cannot be named, so nothing
    // could tell theirs from ours. Memory errors still stop it; its parts are leak-checked
    // in this executable.
    mEnv.Set("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1");
  }
  // Empty when no display could be started.
  const std::string& Name() const { return mName; }

 private:
  std::unique_ptr<ChildProcess> mServer;
  testsupport::ScopedEnv mEnv;
  std::string mName;
};

// Whether `property` of `window` is set (to one item at least, of any type).
inline bool HasProperty(Display* display, unsigned long window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool has = XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1, False,
                                      AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
                   type != None && items > 0;
  if (data) XFree(data);
  return has;
}

// A window manager on the display of DISPLAY while the object lives, once it manages
// windows: openbox, which frames windows as on a desktop (its cache and configuration in a
// folder of its own), or the one that loses map requests (map_dropping_wm.c), every one
// or each window's first. One that has only just started may not answer a map request
// yet (openbox sometimes loses one then): before it is taken as running, it has to take
// the root window's map requests, and a small window of the fixture's own is mapped, the
// request made again every second, until the window manager has shown it, or said that it
// got the request.
class WindowManager {
 public:
  enum class Kind { Openbox, DropFirstMap, DropEveryMap };
  explicit WindowManager(Kind kind = Kind::Openbox) {
    std::vector<std::string> argv;
    if (kind == Kind::Openbox) {
      const std::string openbox = FindProgram("openbox");
      if (openbox.empty()) {
        mWhyNot = "openbox is not installed (tools/setup.sh installs it)";
        return;
      }
      argv = {openbox, "--sm-disable"};
    } else {
      argv = {PLENDOR_MAP_DROPPING_WM, kind == Kind::DropFirstMap ? "--drop-first" : "--drop-all"};
    }
    {
      testsupport::ScopedEnv env;
      env.Set("XDG_CACHE_HOME", mDir.Path());
      env.Set("XDG_CONFIG_HOME", mDir.Path());
      ChildProcess::Setup setup;
      setup.silenceErrors = true;
      setup.captureOutput = true;  // openbox's messages, unread; the other's requests
      mProcess = std::make_unique<ChildProcess>(argv, setup);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      mWhyNot = "no display for the window manager";
      return;
    }
    if (!ManagesAWindow(display)) mWhyNot = argv[0] + (mProcess->Poll() ? " manages no window" : " ended");
    XCloseDisplay(display);
  }
  // Empty once it runs.
  const std::string& WhyNot() const { return mWhyNot; }
  // What it printed: for map_dropping_wm, each map request it got and what it did.
  const std::string& Output() {
    mProcess->Poll();
    return mProcess->Output();
  }

 private:
  bool ManagesAWindow(Display* display) {
    // A window mapped before the manager takes the root's map requests would be shown by
    // the X server alone.
    const bool redirected = WaitFor([&] {
      XWindowAttributes root{};
      XGetWindowAttributes(display, DefaultRootWindow(display), &root);
      return !mProcess->Poll() || (root.all_event_masks & SubstructureRedirectMask) != 0;
    });
    if (!redirected || !mProcess->Poll()) return false;
    XSetWindowAttributes attributes{};
    const Window probe = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 16, 16, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, 0, &attributes);
    char id[32];
    std::snprintf(id, sizeof id, "map request 0x%lx ", probe);
    auto nextAsk = Clock::now();
    const bool managed = WaitFor([&] {
      if (!mProcess->Poll()) return true;
      XWindowAttributes a{};
      XGetWindowAttributes(display, probe, &a);
      if (a.map_state == IsViewable || mProcess->Output().find(id) != std::string::npos) return true;
      if (Clock::now() >= nextAsk) {
        XMapWindow(display, probe);
        XFlush(display);
        nextAsk = Clock::now() + std::chrono::seconds(1);
      }
      return false;
    });
    XDestroyWindow(display, probe);
    XSync(display, False);
    return managed && mProcess->Poll();
  }

  testsupport::TempDir mDir;
  std::unique_ptr<ChildProcess> mProcess;
  std::string mWhyNot;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xffffffu; }
  // How many pixels of the rectangle differ from `other`'s.
  int Differences(const Picture& other, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) != other.At(x, y);
    return n;
  }
  // How many different colours the rectangle holds.
  size_t Colours(int x0, int y0, int x1, int y1) const {
    std::vector<uint32_t> seen;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) seen.push_back(At(x, y));
    std::sort(seen.begin(), seen.end());
    return size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
  }
};

inline Picture ReadPng(const std::string& path) {
  Picture p;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
  }
  cairo_surface_destroy(s);
  return p;
}

// The X side of the window: its size as the X server has it, and the close request a
// window manager sends when the user clicks the close button.
class XWindow {
 public:
  explicit XWindow(unsigned long id) : mDisplay(XOpenDisplay(nullptr)), mId(id) {}
  ~XWindow() {
    if (mDisplay) XCloseDisplay(mDisplay);
  }
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;
  void Size(int* width, int* height) const {
    XWindowAttributes a{};
    XGetWindowAttributes(mDisplay, mId, &a);
    *width = a.width;
    *height = a.height;
  }
  // Where its top-left corner is on the screen.
  void Position(int* x, int* y) const {
    Window child = 0;
    XTranslateCoordinates(mDisplay, mId, DefaultRootWindow(mDisplay), 0, 0, x, y, &child);
  }
  // The window with its frame, as the window manager drew it: the frame's extents around
  // the window (0 without a window manager).
  void Framed(int* x, int* y, int* width, int* height) const {
    long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(mDisplay, mId, XInternAtom(mDisplay, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        items == 4)
      for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    Position(x, y);
    Size(width, height);
    *x -= int(extents[0]);
    *y -= int(extents[2]);
    *width += int(extents[0] + extents[1]);
    *height += int(extents[2] + extents[3]);
  }
  // Whether it is on the screen and, when a window manager runs, framed by it (it places a
  // window before it frames and maps it).
  bool Shown() const {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(mDisplay, mId, &a) || a.map_state != IsViewable) return false;
    return !WindowManagerRuns() || HasProperty(mDisplay, mId, "_NET_FRAME_EXTENTS");
  }
  // Whether the window manager may resize it: the size hints hold minimum = maximum.
  bool FixedSize() const {
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(mDisplay, mId, &hints, &supplied);
    return (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
           hints.min_height == hints.max_height;
  }
  void Close() const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = mId;
    e.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, mId, False, NoEventMask, &e);
    XFlush(mDisplay);
  }

 private:
  bool WindowManagerRuns() const { return HasProperty(mDisplay, DefaultRootWindow(mDisplay), "_NET_SUPPORTING_WM_CHECK"); }

  Display* mDisplay;
  unsigned long mId;
};

// plendor-window running on the virtual display, its output (with its error stream, when
// asked) read as it comes. The constructor returns once the window is on the screen (or
// the host ended), or with `Until::Started` at once.
class WindowHost {
 public:
  enum class Until { WindowShown, Started };
  WindowHost(const std::vector<std::string>& args, const std::string& screenshot, bool withErrors = false,
             Until until = Until::WindowShown)
      : mScreenshot(screenshot) {
    std::vector<std::string> argv{std::string(PLENDOR_BIN_DIR) + "/plendor-window", "--screenshot", screenshot};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess::Setup setup;
    setup.captureOutput = true;
    setup.errorsWithOutput = withErrors;
    mProcess = std::make_unique<ChildProcess>(argv, setup);
    if (until == Until::Started) return;
    WaitFor([this] { return !mProcess->Poll() || Output().find("window\t") != std::string::npos; });
    const size_t at = Output().find("window\t");
    if (at != std::string::npos) mWindow = std::stoul(Output().substr(at + 7));
    // The pointer goes over the window only once it is on the screen, framed and placed
    // where a window manager that runs puts it.
    if (mWindow != 0) {
      const XWindow window(mWindow);
      WaitFor([&] { return !mProcess->Poll() || window.Shown(); });
    }
  }
  ~WindowHost() {
    if (mProcess) mProcess->Signal(SIGTERM);
    WaitFor([this] { return !mProcess->Poll(); });
  }

  unsigned long Window() const { return mWindow; }
  const std::string& Output() const { return mProcess->Output(); }
  bool Running() { return mProcess->Poll(); }

  // xdotool, with the window's id in place of "WIN"; true when it succeeded.
  bool Xdo(std::vector<std::string> args) const {
    for (auto& a : args)
      if (a == "WIN") a = std::to_string(mWindow);
    // Its input reaches the host before it ends (closing its display waits for the X
    // server), and the host handles all input before it draws a frame: a screenshot
    // taken after this shows it, however late the host runs.
    const auto r = testsupport::RunCommand(FindProgram("xdotool"), args);
    return r.exitCode == 0;
  }
  void Click(int x, int y) const {
    Xdo({"mousemove", "--window", "WIN", std::to_string(x), std::to_string(y)});
    Xdo({"click", "1"});
  }
  // Press at (x, y), move by (dx, dy) in `steps` steps, release. The moves are relative
  // motion (a mouse's), or with `absolute` motion to positions in the window (a tablet's,
  // a remote desktop's).
  void Drag(int x, int y, int dx, int dy, int steps = 4, bool absolute = false) const {
    Xdo({"mousemove", "--window", "WIN", std::to_string(x), std::to_string(y)});
    Xdo({"mousedown", "1"});
    for (int i = 1; i <= steps; ++i) {
      if (absolute)
        Xdo({"mousemove", "--window", "WIN", std::to_string(x + dx * i / steps), std::to_string(y + dy * i / steps)});
      else
        Xdo({"mousemove_relative", "--", std::to_string(dx / steps), std::to_string(dy / steps)});
    }
    Xdo({"mouseup", "1"});
  }

  Picture Screenshot() {
    unlink(mScreenshot.c_str());
    mProcess->Signal(SIGUSR1);
    WaitFor([this] { return FileExists(mScreenshot); });
    return ReadPng(mScreenshot);
  }

  // Closes the window as its close button does; the exit code (-1 when it did not end).
  int CloseAndWait() {
    XWindow(mWindow).Close();
    if (!WaitFor([this] { return !mProcess->Poll(); })) return -1;
    return mProcess->ExitCode();
  }
  void Signal(int signal) { mProcess->Signal(signal); }
  int SignalAndWait(int signal) {
    mProcess->Signal(signal);
    if (!WaitFor([this] { return !mProcess->Poll(); })) return -1;
    return mProcess->ExitCode();
  }

 private:
  std::string mScreenshot;
  std::unique_ptr<ChildProcess> mProcess;
  unsigned long mWindow = 0;
};

}  // namespace windowtest
