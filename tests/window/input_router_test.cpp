// SDL's window events become the editor's input events: kinds, device-pixel coordinates,
// modifiers, double clicks, wheel notches, keys and text, a locked pointer, a leave that
// waits for the release.
#include "hosts/plendor_window/input_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a mouse-motion event with an absolute position, a relative movement and a button mask;
// every other field is zeroed by `e{}`. The steps below pass SDL_BUTTON_LMASK in `state` when they
// expect a drag rather than a move.
SDL_Event Motion(int x, int y, int xrel, int yrel, Uint32 state) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  e.motion.state = state;
  return e;
}

// `clicks` defaults to 1. The steps expect 2 to come out as a double click and 3 to come out as a
// plain press again.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.clicks = clicks;
  return e;
}

// Fills both the precise and the integer wheel amount, so the router sees matching values
// whichever one it reads; 1.5f gives an integer y of 1.
SDL_Event Wheel(float y, Uint32 direction, int mouseX, int mouseY) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = y;
  e.wheel.y = int(y);
  e.wheel.direction = direction;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  return e;
}

// Only the key code is set. The modifiers come from the second argument of Route, not from the
// event.
SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// The fields of one editor event that ExpectEvents compares; `key` and `text` are checked only in
// the keys test.
struct Expected {
  uint32_t kind, modifiers;
  float x, y, dx, dy, delta;
};

// The count is asserted first so that `events[i]` is read only for events that were routed. A
// failed ASSERT returns from this helper alone, so the calling loop goes on with its next step.
// Floats are compared with EXPECT_FLOAT_EQ, within a few units in the last place.
void ExpectEvents(const RoutedEvents& got, const std::vector<Expected>& want, const std::string& what) {
  ASSERT_EQ(got.count, int(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const PvEditorEvent& e = got.events[i];
    EXPECT_EQ(e.kind, want[i].kind) << what << " #" << i;
    EXPECT_EQ(e.modifiers, want[i].modifiers) << what << " #" << i;
    EXPECT_FLOAT_EQ(e.x, want[i].x) << what << " #" << i;
    EXPECT_FLOAT_EQ(e.y, want[i].y) << what << " #" << i;
    EXPECT_FLOAT_EQ(e.dx, want[i].dx) << what << " #" << i;
    EXPECT_FLOAT_EQ(e.dy, want[i].dy) << what << " #" << i;
    EXPECT_FLOAT_EQ(e.delta, want[i].delta) << what << " #" << i;
  }
}

struct Step {
  const char* what;
  SDL_Event event;
  // An int rather than SDL_Keymod, so that flags can be OR'd in the table (KMOD_CTRL | KMOD_ALT is
  // an int); it is cast back at Route.
  int keys;  // SDL_Keymod flags
  std::vector<Expected> expected;
};

// One gesture at screen scale 2 (a HiDPI screen): window units become device pixels.
TEST(InputRouter, AGestureBecomesTheEditorsEventsInDevicePixels) {
  // Worked numbers at scale 2: Motion(10, 20) gives (20, 40); the drag's xrel 3 and yrel -2 give
  // dx 6 and dy -4. A plain move expects dx and dy to be 0 even though its xrel is 1. The wheel at
  // (30, 40) gives (60, 80); the flipped wheel's 1 becomes -1. Leave reports (0, 0), and the
  // following enter reports (60, 80), the last position.
  const std::vector<Step> steps = {
      {"move", Motion(10, 20, 1, 1, 0), KMOD_NONE, {{kPvEventMove, 0, 20, 40, 0, 0, 0}}},
      {"move with Shift", Motion(11, 20, 1, 0, 0), KMOD_LSHIFT, {{kPvEventMove, kPvModShift, 22, 40, 0, 0, 0}}},
      {"left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 20), KMOD_NONE,
       {{kPvEventDown, kPvModLeft, 22, 40, 0, 0, 0}}},
      {"drag with Control and Alt", Motion(14, 18, 3, -2, SDL_BUTTON_LMASK), KMOD_CTRL | KMOD_ALT,
       {{kPvEventDrag, kPvModLeft | kPvModControl | kPvModAlt, 28, 36, 6, -4, 0}}},
      {"release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 14, 18), KMOD_NONE,
       {{kPvEventUp, kPvModLeft, 28, 36, 0, 0, 0}}},
      {"right press: the right flag, not Control", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 6), KMOD_NONE,
       {{kPvEventDown, kPvModRight, 10, 12, 0, 0, 0}}},
      {"right release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6), KMOD_NONE,
       {{kPvEventUp, kPvModRight, 10, 12, 0, 0, 0}}},
      {"Control and a left press stay a left press", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6), KMOD_LCTRL,
       {{kPvEventDown, kPvModLeft | kPvModControl, 10, 12, 0, 0, 0}}},
      {"release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), KMOD_NONE,
       {{kPvEventUp, kPvModLeft, 10, 12, 0, 0, 0}}},
      {"second click of a series", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, 2), KMOD_NONE,
       {{kPvEventDoubleClick, kPvModLeft, 10, 12, 0, 0, 0}}},
      {"its release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6, 2), KMOD_NONE,
       {{kPvEventUp, kPvModLeft, 10, 12, 0, 0, 0}}},
      {"third click starts again", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6, 3), KMOD_NONE,
       {{kPvEventDown, kPvModLeft, 10, 12, 0, 0, 0}}},
      {"its release", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6, 3), KMOD_NONE,
       {{kPvEventUp, kPvModLeft, 10, 12, 0, 0, 0}}},
      {"middle button: nothing", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6), KMOD_NONE, {}},
      {"wheel away from the user", Wheel(1.5f, SDL_MOUSEWHEEL_NORMAL, 30, 40), KMOD_LSHIFT,
       {{kPvEventWheel, kPvModShift, 60, 80, 0, 0, 1.5f}}},
      {"natural scrolling is turned back", Wheel(1.f, SDL_MOUSEWHEEL_FLIPPED, 30, 40), KMOD_NONE,
       {{kPvEventWheel, 0, 60, 80, 0, 0, -1.f}}},
      {"sideways wheel: nothing", Wheel(0.f, SDL_MOUSEWHEEL_NORMAL, 30, 40), KMOD_NONE, {}},
      {"leave", Window(SDL_WINDOWEVENT_LEAVE), KMOD_NONE, {{kPvEventLeave, 0, 0, 0, 0, 0, 0}}},
      {"enter at the last position", Window(SDL_WINDOWEVENT_ENTER), KMOD_NONE,
       {{kPvEventEnter, 0, 60, 80, 0, 0, 0}}},
  };
  // One router serves every step, so what it holds (buttons down, the click series, the last
  // position) carries from step to step. Reordering the table changes the expected results.
  InputRouter router;
  router.SetScreenScale(2.f);
  for (const auto& s : steps) ExpectEvents(router.Route(s.event, SDL_Keymod(s.keys)), s.expected, s.what);
}

// No screen scale is set, and the expected coordinates equal the window coordinates. A leave while
// the left button is held yields nothing; the release outside then yields the Up followed by the
// held-back Leave.
TEST(InputRouter, ALeaveDuringADragWaitsForTheRelease) {
  InputRouter router;
  ExpectEvents(router.Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 860, 620), KMOD_NONE),
               {{kPvEventDown, kPvModLeft, 860, 620, 0, 0, 0}}, "press on the corner");
  ExpectEvents(router.Route(Window(SDL_WINDOWEVENT_LEAVE), KMOD_NONE), {}, "leave while held");
  ExpectEvents(router.Route(Motion(990, 700, 130, 80, SDL_BUTTON_LMASK), KMOD_NONE),
               {{kPvEventDrag, kPvModLeft, 990, 700, 130, 80, 0}}, "the drag goes on outside");
  ExpectEvents(router.Route(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 990, 700), KMOD_NONE),
               {{kPvEventUp, kPvModLeft, 990, 700, 0, 0, 0}, {kPvEventLeave, 0, 0, 0, 0, 0, 0}}, "release outside");
  EXPECT_FALSE(router.ButtonsDown());
}

// While locked, the reported position stays at the lock point (100, 50) times 2, which is (200,
// 100). The dy comes from yrel: -7 * 2 = -14. The release at (3, 3) is still reported at the lock
// point.
TEST(InputRouter, ALockedPointerStaysWhereTheLockBeganAndMovesByItsDeltas) {
  InputRouter router;
  router.SetScreenScale(2.f);
  router.Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), KMOD_NONE);
  router.SetLocked(true);
  ExpectEvents(router.Route(Motion(100, 43, 0, -7, SDL_BUTTON_LMASK), KMOD_NONE),
               {{kPvEventDrag, kPvModLeft, 200, 100, 0, -14, 0}}, "locked drag");
  ExpectEvents(router.Route(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 3, 3), KMOD_NONE),
               {{kPvEventUp, kPvModLeft, 200, 100, 0, 0, 0}}, "locked release");
  // LockX and LockY are expected in window units (100, 50), not the device pixels of the events.
  EXPECT_FLOAT_EQ(router.LockX(), 100.f);
  EXPECT_FLOAT_EQ(router.LockY(), 50.f);
  router.SetLocked(false);
  // Once unlocked, the position follows the motion again: 101 * 2 = 202.
  ExpectEvents(router.Route(Motion(101, 50, 1, 0, 0), KMOD_NONE), {{kPvEventMove, 0, 202, 100, 0, 0, 0}},
               "free again");
}

// A locked drag from (100, 50): the pointer's positions as the device sets them, or -1 where
// the host puts the pointer back at the lock point; the drag's vertical movement expected at
// each position (device pixels, screen scale 2).
struct LockedDrag {
  const char* what;
  std::vector<int> ys;
  std::vector<float> dys;
};

// The motions carry xrel and yrel of 0, so any dy must come from the change in absolute y. Worked
// numbers: in the first case, 50 to 45 gives -5 * 2 = -10, then 40 gives -10, then 47 gives +14.
// After a put-back, 50 gives 0 because the reference is the lock point again. In the last case,
// the table fixes -4 for the jump from 50 to 8, not the plain difference.
TEST(InputRouter, ALockedDragCarriesThePointersMovementWhateverTheDeviceAndThePutBack) {
  const std::vector<LockedDrag> drags = {
      {"a mouse's relative motion", {45, 40, 47}, {-10, -10, 14}},
      {"absolute motion (a tablet, a remote desktop, xdotool mousemove)", {0, 30}, {-100, 60}},
      {"a mouse put back before the edge", {10, -1, 50, 45}, {-80, 0, -10}},
      {"absolute motion put back before the edge", {10, -1, 50, 8, 6}, {-80, 0, -4, -4}},
  };
  for (const auto& d : drags) {
    // A new router for each drag, so the cases share no lock or position.
    InputRouter router;
    router.SetScreenScale(2.f);
    router.Route(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), KMOD_NONE);
    router.SetLocked(true);
    std::vector<float> dys;
    for (int y : d.ys) {
      // A put-back routes no event and yields no dy, so `dys` has one entry fewer than `ys` for
      // each -1.
      if (y < 0) {
        router.PointerPutBack();
        continue;
      }
      const RoutedEvents r = router.Route(Motion(100, y, 0, 0, SDL_BUTTON_LMASK), KMOD_NONE);
      ASSERT_EQ(r.count, 1) << d.what;
      EXPECT_EQ(r.events[0].kind, uint32_t(kPvEventDrag)) << d.what;
      // Every locked drag must report y at the lock point, 50 * 2 = 100.
      EXPECT_FLOAT_EQ(r.events[0].y, 100.f) << d.what << ": the locked drag's position moved";
      dys.push_back(r.events[0].dy);
    }
    EXPECT_EQ(dys, d.dys) << d.what;
  }
}

TEST(InputRouter, KeysTheEditorKnowsAndTypedText) {
  const struct {
    SDL_Keycode sdl;
    bool known;
    uint32_t key;
  } keys[] = {{SDLK_BACKSPACE, true, kPvKeyBackspace}, {SDLK_TAB, true, kPvKeyTab},
              {SDLK_RETURN, true, kPvKeyReturn},       {SDLK_KP_ENTER, true, kPvKeyReturn},
              {SDLK_ESCAPE, true, kPvKeyEscape},       {SDLK_LEFT, true, kPvKeyLeft},
              {SDLK_RIGHT, true, kPvKeyRight},         {SDLK_UP, true, kPvKeyUp},
              {SDLK_DOWN, true, kPvKeyDown},           {SDLK_HOME, true, kPvKeyHome},
              {SDLK_END, true, kPvKeyEnd},             {SDLK_DELETE, true, kPvKeyDelete},
              {SDLK_a, false, 0},                      {SDLK_F1, false, 0}};
  InputRouter router;
  for (const auto& k : keys) {
    // Every key is routed with left Shift and expects kPvModShift. The unknown keys (a letter, F1)
    // must yield no event at all.
    const RoutedEvents r = router.Route(Key(k.sdl), KMOD_LSHIFT);
    ASSERT_EQ(r.count, k.known ? 1 : 0) << SDL_GetKeyName(k.sdl);
    if (!k.known) continue;
    EXPECT_EQ(r.events[0].kind, uint32_t(kPvEventKey));
    EXPECT_EQ(r.events[0].key, k.key) << SDL_GetKeyName(k.sdl);
    EXPECT_EQ(r.events[0].modifiers, uint32_t(kPvModShift));
  }
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // snprintf copies into SDL's fixed-size text buffer, bounded by its size. The non-ASCII bytes
  // must pass through byte for byte, which EXPECT_STREQ checks.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "1k2\xC3\xA9");
  const RoutedEvents r = router.Route(text, KMOD_NONE);
  ASSERT_EQ(r.count, 1);
  EXPECT_EQ(r.events[0].kind, uint32_t(kPvEventText));
  EXPECT_STREQ(r.events[0].text, "1k2\xC3\xA9");
}

}  // namespace
