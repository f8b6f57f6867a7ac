#include "hosts/plendor_window/editor_window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>

#include "hosts/common/png_file.h"

namespace {

constexpr int kBaseWidth = 872, kBaseHeight = 632;  // the editor's smallest size

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

SdlTexture MakeTexture(SDL_Renderer* renderer, int width, int height) {
  SdlTexture t(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!t) Fail("cannot make the editor's picture of " + std::to_string(width) + " x " + std::to_string(height));
  SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
  return t;
}

}  // namespace

EditorWindow::EditorWindow(const char* title) {
  mWindow.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kBaseWidth, kBaseHeight,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!mWindow) Fail("cannot open a window");
  mRenderer.reset(SDL_CreateRenderer(mWindow.get(), -1, 0));
  if (!mRenderer) Fail("cannot draw into the window");
}

float EditorWindow::ScreenScale() const {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(mWindow.get(), &w, &h);
  SDL_GetRendererOutputSize(mRenderer.get(), &dw, &dh);
  if (w <= 0 || dw <= 0) return 1.f;
  return float(dw) / float(w);
}

void EditorWindow::FitTo(const PvEditorSize& size, const PvEditorSurface& surface) {
  const int w = int(std::lround(size.width * size.scale)), h = int(std::lround(size.height * size.scale));
  SDL_SetWindowMinimumSize(mWindow.get(), w, h);
  SDL_SetWindowMaximumSize(mWindow.get(), w, h);
  SDL_SetWindowSize(mWindow.get(), w, h);
  PlaceInside(w, h);
  if (surface.width != mWidth || surface.height != mHeight) {
    mTexture = MakeTexture(mRenderer.get(), surface.width, surface.height);
    mOverlay.reset();
    mOverlayShown = false;
    mWidth = surface.width;
    mHeight = surface.height;
  }
  SDL_ShowWindow(mWindow.get());
  mShown = true;
}

namespace {

// The usable bounds of the window's display and the window's frame (0 where unknown).
bool Area(SDL_Window* window, SDL_Rect* area, int* top, int* left, int* bottom, int* right) {
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, area) != 0 || area->w <= 0 || area->h <= 0) return false;
  if (SDL_GetWindowBordersSize(window, top, left, bottom, right) != 0) *top = *left = *bottom = *right = 0;
  return true;
}

}  // namespace

bool EditorWindow::UsableArea(int* width, int* height) const {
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
  const int x0 = area.x + left, y0 = area.y + top;
  const int x1 = area.x + area.w - right - width, y1 = area.y + area.h - bottom - height;  // the last fitting
  int x = 0, y = 0;
  if (!mShown) {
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
  if (!s.pixels || s.width != mWidth || s.height != mHeight) return false;
  SDL_Rect r{s.dirtyX, s.dirtyY, s.dirtyWidth, s.dirtyHeight};
  SDL_Rect all{0, 0, mWidth, mHeight};
  if (!SDL_IntersectRect(&r, &all, &r)) return false;
  const uint8_t* first = s.pixels + size_t(r.y) * size_t(s.rowBytes) + size_t(r.x) * 4;
  SDL_UpdateTexture(mTexture.get(), &r, first, s.rowBytes);
  return true;
}

void EditorWindow::SetOverlay(const uint8_t* pixels, int width, int height, int rowBytes) {
  if (!mOverlay || width != mOverlayWidth || height != mOverlayHeight) {
    mOverlay = MakeTexture(mRenderer.get(), width, height);
    mOverlayWidth = width;
    mOverlayHeight = height;
  }
  SDL_UpdateTexture(mOverlay.get(), nullptr, pixels, rowBytes);
  mOverlayShown = true;
}

void EditorWindow::ClearOverlay() { mOverlayShown = false; }

void EditorWindow::Compose() {
  SDL_Renderer* r = mRenderer.get();
  SDL_RenderClear(r);
  SDL_Texture* shown = mOverlayShown ? mOverlay.get() : mTexture.get();
  if (shown) SDL_RenderCopy(r, shown, nullptr, nullptr);
}

std::vector<uint8_t> EditorWindow::Shown(int* width, int* height) {
  Compose();
  SDL_GetRendererOutputSize(mRenderer.get(), width, height);
  std::vector<uint8_t> pixels(size_t(*width) * size_t(*height) * 4);
  if (SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), *width * 4) != 0)
    Fail("cannot read the window's pixels");
  return pixels;
}

void EditorWindow::Present(const std::string& screenshotPath) {
  if (!screenshotPath.empty()) {
    PngOutput png(screenshotPath);
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = Shown(&w, &h);
    png.Commit(pixels.data(), w, h, w * 4);
  } else {
    Compose();
  }
  SDL_RenderPresent(mRenderer.get());
}

unsigned long EditorWindow::NativeId() const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(mWindow.get(), &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
  return 0;
}
