// The desktop window that shows the editor's pixel surface (premultiplied ARGB32 in native
// byte order; the editor is opaque, so it is shown as it is). The window manager cannot
// resize it: only FitTo does, when the plug-in asks. Update copies only the region the
// surface reports as redrawn; Present shows the result, and can write what it shows to a
// PNG file. An overlay (the host's own file prompt) may cover the editor for a while.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/plendor_window/sdl_handles.h"
#include "platform/component/component_abi.h"

class EditorWindow {
 public:
  // A hidden window at the editor's smallest size. Throws std::runtime_error with SDL's
  // reason when no window can be made.
  explicit EditorWindow(const char* title);

  // The screen's backing scale: the drawable's size over the window's.
  float ScreenScale() const;
  // The usable area of the display the window is on (the screen less panels and docks), in
  // window units, less the window's frame where the window manager tells it; false when
  // SDL cannot tell.
  bool UsableArea(int* width, int* height) const;
  // Sizes the window to the editor (base size times its own scale, in window units) and the
  // texture to the surface, places it inside the display's usable area (centred when it is
  // first shown, else moved no more than needed), then shows the window.
  void FitTo(const PvEditorSize& size, const PvEditorSurface& surface);
  // Copies the surface's redrawn region into the window's picture; true when there was one.
  bool Update(const PvEditorSurface& surface);

  // Covers the editor with a picture (same format, any size: it is stretched to the
  // window), or uncovers it.
  void SetOverlay(const uint8_t* pixels, int width, int height, int rowBytes);
  void ClearOverlay();
  // The pixels the window shows now (what Present would show), `width` x `height`, rows of
  // width x 4 bytes.
  std::vector<uint8_t> Shown(int* width, int* height);

  // Shows the picture; with a path, also writes the pixels shown to it as PNG (complete or
  // not at all; errors throw std::runtime_error naming the file).
  void Present(const std::string& screenshotPath = "");

  SDL_Window* Window() const { return mWindow.get(); }
  // The X11 window id (0 on another video driver), for tools that drive the window.
  unsigned long NativeId() const;
  int SurfaceWidth() const { return mWidth; }
  int SurfaceHeight() const { return mHeight; }

 private:
  SdlWindow mWindow;
  SdlRenderer mRenderer;
  void Compose();

  void PlaceInside(int width, int height);

  SdlTexture mTexture, mOverlay;
  bool mShown = false;
  bool mOverlayShown = false;
  int mOverlayWidth = 0, mOverlayHeight = 0;
  int mWidth = 0, mHeight = 0;  // the texture's, in device pixels
};
