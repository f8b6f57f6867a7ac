/*
 * Shows an SDL window without SDL's unbounded wait on X11. Where SDL runs on X11, the window is
 * mapped here by polling its map state and sending the map request again; SDL_ShowWindow is called
 * only on a mapped window.
 */
#include "hosts/plendor_window/show_window.h"

#include <SDL_syswm.h>

#include <chrono>
#include <thread>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using Clock = std::chrono::steady_clock;

constexpr auto kAskAgainEvery = std::chrono::seconds(1);
constexpr auto kSayAfter = std::chrono::seconds(5);
constexpr auto kLookEvery = std::chrono::milliseconds(10);

// As SDL tells a mapped window: one the window manager has not mapped yet is IsUnmapped.
bool Mapped(Display* display, Window window) {
  XWindowAttributes a{};
  // XGetWindowAttributes returns 0 when it fails, which counts as not mapped, so the loop goes on
  // asking.
  return XGetWindowAttributes(display, window, &a) != 0 && a.map_state != IsUnmapped;
}

// Nothing is taken from SDL's event queue: the map's events stay there for SDL.
bool MapUntilShown(Display* display, Window window, const ShowWait& wait) {
  const auto start = Clock::now();
  // nextAsk starts at the start time, so the first pass sends the map request at once.
  auto nextAsk = start;
  bool said = false;
  while (!Mapped(display, window)) {
    if (wait.stop && wait.stop()) return false;
    const auto now = Clock::now();
    if (now >= nextAsk) {
      XMapRaised(display, window);
      XFlush(display);
      nextAsk = now + kAskAgainEvery;
    }
    // said keeps the message to one: with a look every 10 ms, every later pass is also past the 5
    // s mark.
    if (!said && now - start >= kSayAfter) {
      said = true;
      if (wait.say)
        wait.say("the window manager of display '" + std::string(XDisplayString(display)) +
                 "' has not shown the window after " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kSayAfter).count()) +
                 " s of asking; still asking (Ctrl-C ends the session)");
    }
    std::this_thread::sleep_for(kLookEvery);
  }
  return true;
}
#endif

}  // namespace

bool ShowWindow(SDL_Window* window, const ShowWait& wait) {
  // A window SDL already marks as shown needs no map request and no wait.
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      !MapUntilShown(info.info.x11.display, info.info.x11.window, wait))
    return false;
#endif
  SDL_ShowWindow(window);
  return true;
}
