// The desktop window that shows the editor's pixel surface (premultiplied ARGB32 in native
// byte order; the editor is opaque, so it is shown as it is). The window manager cannot
// resize it: only FitTo does, when the plug-in asks. The pictures go into the window's own
// surface (SDL's framebuffer, no renderer): Update copies only the region the surface
// reports as redrawn, and Present puts only what changed since the last Present on the
// screen (all of it after an exposure), and can write what it shows to a PNG file. An overlay
// (the host's own file prompt) may cover the editor for a while. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/plendor_window/sdl_handles.h"
#include "hosts/plendor_window/show_window.h"
#include "platform/component/component_abi.h"

class EditorWindow {
 public:
  // A hidden window at the editor's smallest size, shown as `wait` says (show_window.h).
  // Throws std::runtime_error with SDL's reason when no window can be made.
  explicit EditorWindow(const char* title, ShowWait wait = {});

  // The screen's backing scale: the drawable's size over the window's.
  float ScreenScale() const;
  // The usable area of the display the window is on (the screen less panels and docks), in
  // window units, less the window's frame; false when SDL cannot tell, or when the wait's
  // `stop` ended the wait for the window to be shown. A window manager frames a window only
  // once it is shown: a hidden window is shown first, at its size.
  bool UsableArea(int* width, int* height);
  // Sizes the window to the editor's surface (its device pixels over the screen's scale, in
  // window units: the editor's size times its own scale, rounded up), places it inside the
  // display's usable area with its frame (centred the first time, else moved no more than
  // needed), then shows the window (unless the wait's `stop` ends the wait first).
  void FitTo(const PvEditorSize& size, const PvEditorSurface& surface);
  // Copies the surface's redrawn region into the window's picture; true when there was one.
  bool Update(const PvEditorSurface& surface);

  // Covers the editor with a picture (same format, any size: it is stretched to the
  // window), or uncovers it; Present shows the change.
  void SetOverlay(const uint8_t* pixels, int width, int height, int rowBytes);
  void ClearOverlay();
  // The pixels the window shows now (what Present would show), `width` x `height`, rows of
  // width x 4 bytes.
  std::vector<uint8_t> Shown(int* width, int* height);

  // Shows what changed, or the whole picture when nothing did (an exposure); with a path,
  // also writes the pixels shown to it as PNG (complete or
  // not at all; errors throw std::runtime_error naming the file).
  void Present(const std::string& screenshotPath = "");
  // The next Present shows the whole picture: the window was exposed.
  void ShowAll();

  SDL_Window* Window() const { return mWindow.get(); }
  // The X11 window id (0 on another video driver), for tools that drive the window.
  unsigned long NativeId() const;
  int SurfaceWidth() const { return mWidth; }
  int SurfaceHeight() const { return mHeight; }

 private:
  // The window's surface, made again by SDL when the window's size changed (its pixels
  // then need the whole picture).
  SDL_Surface* Screen();
  void Touch(const SDL_Rect& r);
  void PlaceInside(int width, int height);
  bool Show();

  SdlWindow mWindow;
  ShowWait mWait;
  SDL_Surface* mScreen = nullptr;  // SDL's, valid until the window's size changes
  int mScreenW = 0, mScreenH = 0;
  SdlSurface mUnder;               // the editor's picture while the overlay covers it
  bool mShown = false;
  bool mPlaced = false;
  bool mOverlayShown = false;
  bool mStale = true;              // the next Update copies the whole surface
  SDL_Rect mPending{0, 0, 0, 0};   // changed since the last Present
  int mWidth = 0, mHeight = 0;     // the editor surface's, in device pixels
};
