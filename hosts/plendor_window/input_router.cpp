/*
 * Keeps the pointer state that turns SDL events into the editor's events. Route returns at most
 * two events per SDL event, in the order they are sent: motion, presses, releases, wheel, keys,
 * text and window enter and leave. SetLocked and PointerPutBack change how later motion is
 * measured. Positions are in device pixels after scaling by the scale set with SetScreenScale.
 */
#include "hosts/plendor_window/input_router.h"

#include <cmath>

namespace {

// Only the left and right buttons count; Route ignores the others.
uint32_t ButtonFlag(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return kPvModLeft;
  if (button == SDL_BUTTON_RIGHT) return kPvModRight;
  return 0;
}

}  // namespace

// A linear search of twelve entries; keypad Enter maps to the same key as Return.
bool EditorKey(SDL_Keycode key, uint32_t* out) {
  static const struct {
    SDL_Keycode sdl;
    uint32_t editor;
  } kKeys[] = {{SDLK_BACKSPACE, kPvKeyBackspace}, {SDLK_TAB, kPvKeyTab},       {SDLK_RETURN, kPvKeyReturn},
               {SDLK_KP_ENTER, kPvKeyReturn},     {SDLK_ESCAPE, kPvKeyEscape}, {SDLK_LEFT, kPvKeyLeft},
               {SDLK_RIGHT, kPvKeyRight},         {SDLK_UP, kPvKeyUp},         {SDLK_DOWN, kPvKeyDown},
               {SDLK_HOME, kPvKeyHome},           {SDLK_END, kPvKeyEnd},       {SDLK_DELETE, kPvKeyDelete}};
  for (const auto& k : kKeys)
    if (k.sdl == key) {
      *out = k.editor;
      return true;
    }
  return false;
}

// KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both the left and right key.
uint32_t InputRouter::Modifiers(SDL_Keymod keyMods, uint32_t buttons) const {
  uint32_t m = buttons;
  if (keyMods & KMOD_SHIFT) m |= kPvModShift;
  if (keyMods & KMOD_CTRL) m |= kPvModControl;
  if (keyMods & KMOD_ALT) m |= kPvModAlt;
  return m;
}

PvEditorEvent InputRouter::Pointer(uint32_t kind, float x, float y, uint32_t mods) const {
  PvEditorEvent e{};
  e.kind = kind;
  e.modifiers = mods;
  e.x = x;
  e.y = y;
  return e;
}

void InputRouter::SetLocked(bool locked) {
  // Only the change to locked takes the lock point, from the last unlocked position; calling it
  // again while locked keeps the first lock point.
  if (locked && !mLocked) {
    mLockX = mPointerX = mX;
    mLockY = mPointerY = mY;
    mPutBack = false;
  }
  mLocked = locked;
}

void InputRouter::PointerPutBack() {
  // Ignored when the pointer is not locked; remembers where the hidden pointer was before it was
  // moved.
  if (!mLocked) return;
  mBeforeX = mPointerX;
  mBeforeY = mPointerY;
  mPointerX = mLockX;
  mPointerY = mLockY;
  mPutBack = true;
}

RoutedEvents InputRouter::Route(const SDL_Event& e, SDL_Keymod keyMods) {
  RoutedEvents out;
  // Two slots suffice: only a release can add a second event, the deferred leave.
  auto add = [&out](const PvEditorEvent& ev) { out.events[out.count++] = ev; };
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // Motion that SDL makes from touches is not passed on.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      const float px = float(e.motion.x) * mScale, py = float(e.motion.y) * mScale;
      float dx = float(e.motion.xrel) * mScale, dy = float(e.motion.yrel) * mScale;
      if (!mLocked) {
        mX = px;
        mY = py;
      } else {
        // While locked, the movement is measured between the hidden pointer's positions, not taken
        // from SDL's relative values.
        float fromX = mPointerX, fromY = mPointerY;
        // The motion the put-back itself makes (at the lock point) is no movement.
        if (mPutBack && !(px == mLockX && py == mLockY)) {
          mPutBack = false;
          const float nearBefore = std::hypot(px - mBeforeX, py - mBeforeY);
          if (nearBefore < std::hypot(px - mPointerX, py - mPointerY)) {
            fromX = mBeforeX;
            fromY = mBeforeY;
          }
        }
        dx = px - fromX;
        dy = py - fromY;
        mPointerX = px;
        mPointerY = py;
      }
      const float x = mLocked ? mLockX : mX, y = mLocked ? mLockY : mY;
      // Only drags carry the movement; a plain move gives only the position.
      if (mButtons != 0) {
        PvEditorEvent ev = Pointer(kPvEventDrag, x, y, Modifiers(keyMods, mButtons));
        ev.dx = dx;
        ev.dy = dy;
        add(ev);
      } else {
        add(Pointer(kPvEventMove, x, y, Modifiers(keyMods, 0)));
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      const uint32_t b = ButtonFlag(e.button.button);
      // A press from a touch, or of another button, changes nothing.
      if (b == 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
      mButtons |= b;
      if (!mLocked) {
        mX = float(e.button.x) * mScale;
        mY = float(e.button.y) * mScale;
      }
      // Every second click of a series is a double click; the third starts again.
      const bool twice = e.button.clicks >= 2 && e.button.clicks % 2 == 0;
      add(Pointer(twice ? kPvEventDoubleClick : kPvEventDown, mX, mY, Modifiers(keyMods, b)));
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      const uint32_t b = ButtonFlag(e.button.button);
      // A release without a recorded press, such as one whose press came from a touch, is dropped.
      if (b == 0 || (mButtons & b) == 0) break;
      mButtons &= ~b;
      if (!mLocked) {
        mX = float(e.button.x) * mScale;
        mY = float(e.button.y) * mScale;
      }
      const float x = mLocked ? mLockX : mX, y = mLocked ? mLockY : mY;
      add(Pointer(kPvEventUp, x, y, Modifiers(keyMods, b)));
      // The leave deferred while a button was held goes out after the last release.
      if (mButtons == 0 && mLeavePending) {
        mLeavePending = false;
        add(Pointer(kPvEventLeave, 0.f, 0.f, 0));
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A horizontal-only turn has a zero delta and is dropped.
      float delta = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta == 0.f) break;
      if (!mLocked) {
        mX = float(e.wheel.mouseX) * mScale;
        mY = float(e.wheel.mouseY) * mScale;
      }
      PvEditorEvent ev = Pointer(kPvEventWheel, mLocked ? mLockX : mX, mLocked ? mLockY : mY, Modifiers(keyMods, 0));
      ev.delta = delta;
      add(ev);
      break;
    }
    case SDL_KEYDOWN: {
      uint32_t key = 0;
      if (!EditorKey(e.key.keysym.sym, &key)) break;
      PvEditorEvent ev{};
      ev.kind = kPvEventKey;
      ev.key = key;
      ev.modifiers = Modifiers(keyMods, 0);
      add(ev);
      break;
    }
    case SDL_TEXTINPUT: {
      PvEditorEvent ev{};
      ev.kind = kPvEventText;
      ev.text = e.text.text;
      add(ev);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_ENTER) {
        // Coming back in before the release cancels the deferred leave.
        mLeavePending = false;
        add(Pointer(kPvEventEnter, mX, mY, Modifiers(keyMods, mButtons)));
      } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
        if (mButtons != 0) mLeavePending = true;
        else add(Pointer(kPvEventLeave, 0.f, 0.f, 0));
      }
      break;
    default: break;
  }
  return out;
}
