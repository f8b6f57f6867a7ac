/*
 * Shows the editor's pixel surface through SDL's window surface. FitTo sizes, places and shows the
 * window and records the surface's size, marking the picture stale. Update copies the redrawn
 * region (all of it when stale) into the window surface, or into mUnder while an overlay covers
 * it. Each change to the window surface is added to mPending through Touch, and Present flushes
 * only that rectangle. Screen notices when SDL has made the window surface again and then drops
 * the saved picture and the pending rectangle, so the next Update copies everything.
 */
#include "hosts/plendor_window/editor_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "hosts/common/png_file.h"

namespace {

constexpr int kBaseWidth = 872, kBaseHeight = 632;  // the editor's smallest size

// Adds SDL's own reason to the message; never returns.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// Pixels of the editor's format seen as an SDL surface (no copy), copied as they are.
SdlSurface View(const uint8_t* pixels, int width, int height, int rowBytes) {
  // The surface borrows `pixels`, so they must outlive it; the const_cast only satisfies SDL's
  // signature, since the view is only read from.
  SdlSurface v(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels), width, height, 32, rowBytes,
                                                  SDL_PIXELFORMAT_ARGB8888));
  if (!v) Fail("cannot read the editor's picture");
  // No blending: a blit copies the pixels, alpha included, instead of compositing them onto the
  // target.
  SDL_SetSurfaceBlendMode(v.get(), SDL_BLENDMODE_NONE);
  return v;
}

// All of `from` into all of `to`, stretched when their sizes differ.
void CopyAll(SDL_Surface* from, SDL_Surface* to) {
  // The source may be the window surface or mUnder, so its blend mode is set here as well.
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  if (from->w == to->w && from->h == to->h)
    SDL_BlitSurface(from, nullptr, to, nullptr);
  else
    SDL_BlitScaled(from, nullptr, to, nullptr);
}

}  // namespace

// The window starts hidden; Show shows it later, waiting as mWait says.
EditorWindow::EditorWindow(const char* title, ShowWait wait) : mWait(std::move(wait)) {
  mWindow.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kBaseWidth, kBaseHeight,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!mWindow) Fail("cannot open a window");
  // On X11 the server's own window buffer, not one drawn through a texture: only the
  // changed rectangles travel to the screen. Elsewhere SDL may have no buffer but a texture.
  const char* driver = SDL_GetCurrentVideoDriver();
  // Set before the first SDL_GetWindowSurface, where SDL decides how to make the framebuffer; at
  // default priority an environment setting of the same hint still wins.
  if (driver && std::strcmp(driver, "x11") == 0)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Fails here rather than on the first draw.
  if (!SDL_GetWindowSurface(mWindow.get())) Fail("cannot draw into the window");
}

float EditorWindow::ScreenScale() const {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(mWindow.get(), &w, &h);
  SDL_GetWindowSizeInPixels(mWindow.get(), &dw, &dh);
  // A zero size, as before the window has one, gives a scale of 1; otherwise, for example, a
  // 1600-pixel drawable in an 800-unit window gives 2.
  if (w <= 0 || dw <= 0) return 1.f;
  return float(dw) / float(w);
}

void EditorWindow::FitTo(const PvEditorSize& size, const PvEditorSurface& surface) {
  // Every pixel of the surface, one for one: a pixel the editor's edge only begins is in it.
  const double screen = size.screenScale > 0.f ? double(size.screenScale) : 1.0;
  // Rounds up. At a screen scale of 2, a 1308-pixel surface gives 654 units and 1309 gives 655;
  // the 1e-6 keeps an exact quotient carrying a rounding error from gaining a unit. Equal minimum
  // and maximum sizes stop the window manager from resizing the window.
  const int w = int(std::ceil(surface.width / screen - 1e-6)), h = int(std::ceil(surface.height / screen - 1e-6));
  SDL_SetWindowMinimumSize(mWindow.get(), w, h);
  SDL_SetWindowMaximumSize(mWindow.get(), w, h);
  SDL_SetWindowSize(mWindow.get(), w, h);
  PlaceInside(w, h);
  // A new surface size makes the saved picture under an overlay useless, and the next Update
  // copies the whole picture.
  if (surface.width != mWidth || surface.height != mHeight) {
    mUnder.reset();
    mOverlayShown = false;
    mWidth = surface.width;
    mHeight = surface.height;
    mStale = true;
  }
  Show();
}

bool EditorWindow::Show() {
  // A failed show, when the wait was stopped, is tried again on the next call.
  if (!mShown) mShown = ShowWindow(mWindow.get(), mWait);
  return mShown;
}

SDL_Surface* EditorWindow::Screen() {
  SDL_Surface* s = SDL_GetWindowSurface(mWindow.get());
  if (!s) return nullptr;
  // SDL makes a new surface when the window's size changes. Its pixels then hold nothing of the
  // editor, so the whole picture is copied again, and the old pending rectangle and saved picture
  // no longer match it.
  if (s != mScreen || s->w != mScreenW || s->h != mScreenH) {
    mScreen = s;
    mScreenW = s->w;
    mScreenH = s->h;
    mUnder.reset();
    mOverlayShown = false;
    mStale = true;
    mPending = SDL_Rect{0, 0, 0, 0};
  }
  return s;
}

void EditorWindow::Touch(const SDL_Rect& r) {
  // An empty pending rectangle is replaced; otherwise both are joined, so {0,0,10,10} and
  // {20,20,5,5} give {0,0,25,25}.
  if (mPending.w <= 0 || mPending.h <= 0)
    mPending = r;
  else
    SDL_UnionRect(&mPending, &r, &mPending);
}

namespace {

// The usable bounds of the window's display and the window's frame (0 where unknown).
bool Area(SDL_Window* window, SDL_Rect* area, int* top, int* left, int* bottom, int* right) {
  // False when the display or its usable bounds are unknown. A frame SDL cannot report counts as
  // zero, so placement still goes ahead, ignoring the frame.
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, area) != 0 || area->w <= 0 || area->h <= 0) return false;
  if (SDL_GetWindowBordersSize(window, top, left, bottom, right) != 0) *top = *left = *bottom = *right = 0;
  return true;
}

}  // namespace

bool EditorWindow::UsableArea(int* width, int* height) {
  // The window manager frames the window only once it is shown, so the frame's size is known only
  // afterwards.
  if (!mShown) {
    if (!Show()) return false;
    // Shown once mapped; the frame's size came before, as an event.
    SDL_PumpEvents();
  }
  SDL_Rect area{};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!Area(mWindow.get(), &area, &top, &left, &bottom, &right)) return false;
  *width = area.w - left - right;
  *height = area.h - top - bottom;
  return true;
}

void EditorWindow::PlaceInside(int width, int height) {
  SDL_Rect area{};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!Area(mWindow.get(), &area, &top, &left, &bottom, &right)) return;
  // x0 and y0 are the first positions that keep the frame inside the area. For example, with an
  // area at x 0 that is 1920 wide, 2-unit sides and a 1000-unit window, x0 is 2 and x1 is 918.
  const int x0 = area.x + left, y0 = area.y + top;
  const int x1 = area.x + area.w - right - width, y1 = area.y + area.h - bottom - height;  // the last fitting
  int x = 0, y = 0;
  if (!mPlaced) {
    mPlaced = true;
    // Centred the first time (460 in that example); a window larger than the area goes to x0 and
    // y0.
    x = x0 + std::max(0, x1 - x0) / 2;
    y = y0 + std::max(0, y1 - y0) / 2;
  } else {
    SDL_GetWindowPosition(mWindow.get(), &x, &y);
    // The top-left corner wins when the window is larger than the area: the title bar stays
    // in reach.
    x = std::max(x0, std::min(x, x1));
    y = std::max(y0, std::min(y, y1));
  }
  SDL_SetWindowPosition(mWindow.get(), x, y);
}

bool EditorWindow::Update(const PvEditorSurface& s) {
  // Nothing is copied before FitTo has recorded this surface's size (mWidth starts at 0), nor
  // after the surface's size has changed.
  if (!s.pixels || s.width != mWidth || s.height != mHeight) return false;
  SDL_Surface* screen = Screen();
  if (!screen) return false;
  // While the overlay is shown, the editor draws into the saved picture, so that ClearOverlay
  // restores an up-to-date picture; the screen keeps the overlay.
  SDL_Surface* to = mOverlayShown && mUnder ? mUnder.get() : screen;
  const SDL_Rect all{0, 0, mWidth, mHeight};
  SDL_Rect r{s.dirtyX, s.dirtyY, s.dirtyWidth, s.dirtyHeight};
  // When stale, the whole picture; otherwise the dirty rectangle clipped to the surface, and false
  // when nothing of it lies inside.
  if (mStale)
    r = all;
  else if (!SDL_IntersectRect(&r, &all, &r))
    return false;
  if (to->w == mWidth && to->h == mHeight) {
    if (SDL_MUSTLOCK(to)) SDL_LockSurface(to);
    // Both offsets point at the region's first pixel: the source has 4 bytes per pixel, the target
    // its format's own count.
    const uint8_t* first = s.pixels + size_t(r.y) * size_t(s.rowBytes) + size_t(r.x) * 4;
    uint8_t* dst = static_cast<uint8_t*>(to->pixels) + size_t(r.y) * size_t(to->pitch) +
                   size_t(r.x) * size_t(to->format->BytesPerPixel);
    const Uint32 format = to->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
      // The same layout (the second ignores the alpha byte): rows copied as they are.
      for (int y = 0; y < r.h; ++y)
        std::memcpy(dst + size_t(y) * size_t(to->pitch), first + size_t(y) * size_t(s.rowBytes), size_t(r.w) * 4);
    } else {
      // Any other window format is converted while it is copied.
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, first, s.rowBytes, format, dst, to->pitch);
    }
    if (SDL_MUSTLOCK(to)) SDL_UnlockSurface(to);
  } else {
    // A screen of another pixel density: the whole picture, stretched.
    const SdlSurface view = View(s.pixels, s.width, s.height, s.rowBytes);
    CopyAll(view.get(), to);
    // Stretching rewrote the whole target.
    r = SDL_Rect{0, 0, to->w, to->h};
  }
  mStale = false;
  // Changes to the saved picture stay unseen until ClearOverlay.
  if (to == screen) Touch(r);
  return true;
}

void EditorWindow::SetOverlay(const uint8_t* pixels, int width, int height, int rowBytes) {
  SDL_Surface* screen = Screen();
  if (!screen) return;
  if (!mOverlayShown) {
    // Only the first overlay saves the editor's picture; later ones only replace what the screen
    // shows.
    mUnder.reset(SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, screen->format->format));
    if (!mUnder) Fail("cannot keep the editor's picture");
    CopyAll(screen, mUnder.get());
  }
  const SdlSurface view = View(pixels, width, height, rowBytes);
  CopyAll(view.get(), screen);
  mOverlayShown = true;
  Touch(SDL_Rect{0, 0, screen->w, screen->h});
}

void EditorWindow::ClearOverlay() {
  if (!mOverlayShown) return;
  mOverlayShown = false;
  SDL_Surface* screen = Screen();
  if (!screen) return;
  // Without a saved picture, which a resize or a new window surface drops, the next Update copies
  // the whole editor surface again.
  if (mUnder) CopyAll(mUnder.get(), screen); else mStale = true;
  mUnder.reset();
  Touch(SDL_Rect{0, 0, screen->w, screen->h});
}

std::vector<uint8_t> EditorWindow::Shown(int* width, int* height) {
  SDL_Surface* screen = Screen();
  if (!screen) Fail("cannot read the window's pixels");
  *width = screen->w;
  *height = screen->h;
  std::vector<uint8_t> pixels(size_t(*width) * size_t(*height) * 4);
  if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
  // Converts whatever format the screen has into ARGB8888 rows of width x 4 bytes.
  const int failed = SDL_ConvertPixels(*width, *height, screen->format->format, screen->pixels, screen->pitch,
                                       SDL_PIXELFORMAT_ARGB8888, pixels.data(), *width * 4);
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  if (failed != 0) Fail("cannot read the window's pixels");
  return pixels;
}

void EditorWindow::Present(const std::string& screenshotPath) {
  if (!screenshotPath.empty()) {
    // The pixels written are those on the window surface, which can include changes that Present
    // has not yet put on screen.
    PngOutput png(screenshotPath);
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = Shown(&w, &h);
    png.Commit(pixels.data(), w, h, w * 4);
  }
  if (!Screen()) return;
  // A pending rectangle updates only that part; with none, as after an exposure with nothing
  // drawn, the whole surface is put on screen.
  if (mPending.w > 0 && mPending.h > 0)
    SDL_UpdateWindowSurfaceRects(mWindow.get(), &mPending, 1);
  else
    SDL_UpdateWindowSurface(mWindow.get());
  mPending = SDL_Rect{0, 0, 0, 0};
}

void EditorWindow::ShowAll() {
  if (SDL_Surface* screen = Screen()) Touch(SDL_Rect{0, 0, screen->w, screen->h});
}

unsigned long EditorWindow::NativeId() const {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo requires the caller's SDL version to be filled in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(mWindow.get(), &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  // Only a build with the X11 driver, running on X11, gives a nonzero id.
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}
