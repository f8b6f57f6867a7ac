// Turns SDL's window events into the editor's input events (component_abi.h): coordinates
// in device pixels of the surface (window units times the screen scale), the buttons and
// the Shift, Control and Alt keys as modifiers (the Control key never stands for the right
// button), a second press in quick succession as a double click, wheel turns in notches
// (positive away from the user), the keys the editor knows and typed text. While the editor
// has the pointer locked, drags keep the position where the lock began and carry only the
// movement: that of the (hidden) pointer from one position to the next, so that a mouse's
// relative motion and a tablet's, a remote desktop's or a virtual machine's absolute motion
// move alike. When the caller puts the pointer back at the lock point (before it is stopped
// by the screen's edge), the next position is taken from there, or, for a device that sets
// the pointer where it wants (it lands nearer where it was than the lock point), from where
// it was. A leave while a button is held waits for the release, as the drag goes on outside
// the window. Plain state, no SDL calls: the caller captures the mouse, hides and moves it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/component/component_abi.h"

struct RoutedEvents {
  int count = 0;
  PvEditorEvent events[2]{};
};

class InputRouter {
 public:
  // `keyMods` is SDL's keyboard state (SDL_GetModState) when the event is handled.
  RoutedEvents Route(const SDL_Event& e, SDL_Keymod keyMods);

  void SetScreenScale(float scale) { mScale = scale; }
  // The pointer locked at its last position, or freed.
  void SetLocked(bool locked);
  bool Locked() const { return mLocked; }
  // The caller put the pointer back at the lock point while it was locked.
  void PointerPutBack();
  // Where the lock began, in window units (to put the pointer back when it is freed).
  float LockX() const { return mLockX / mScale; }
  float LockY() const { return mLockY / mScale; }
  // True while a mouse button is down (the mouse stays captured then).
  bool ButtonsDown() const { return mButtons != 0; }
  uint32_t Buttons() const { return mButtons; }
  // The last pointer position in device pixels.
  float X() const { return mX; }
  float Y() const { return mY; }

 private:
  uint32_t Modifiers(SDL_Keymod keyMods, uint32_t buttons) const;
  PvEditorEvent Pointer(uint32_t kind, float x, float y, uint32_t mods) const;

  float mScale = 1.f;
  float mX = 0.f, mY = 0.f;
  bool mLocked = false;
  float mLockX = 0.f, mLockY = 0.f;
  float mPointerX = 0.f, mPointerY = 0.f;  // the hidden pointer while locked
  bool mPutBack = false;
  float mBeforeX = 0.f, mBeforeY = 0.f;  // where it was when put back
  uint32_t mButtons = 0;  // kPvModLeft | kPvModRight held
  bool mLeavePending = false;
};

// The editor's key for an SDL key; false for keys it does not take (printable ones come as text).
bool EditorKey(SDL_Keycode key, uint32_t* out);
