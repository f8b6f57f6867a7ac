// Showing a window without waiting for ever. On X11, SDL_ShowWindow asks the window
// manager to map the window and then waits, without limit and deaf to signals, until it
// has; a window manager that lost the request (one still starting up may) or never answers
// would hold the host there. ShowWindow makes the request itself and waits until the
// window is mapped, asking again every second (a window manager that lost a request
// answers a later one) and asking `stop` at every step; once, after a few seconds of
// waiting, it says through `say` which display's window manager has not shown the window,
// and goes on waiting. Only a mapped window goes to SDL_ShowWindow, which then returns at
// once. On another video driver, SDL_ShowWindow is called straight away. Main thread only.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

struct ShowWait {
  std::function<bool()> stop;                    // none: waits until the window is shown
  std::function<void(const std::string&)> say;   // none: says nothing
};

// True once the window is shown (at once when it was); false when `stop` ended the wait,
// the window still hidden.
bool ShowWindow(SDL_Window* window, const ShowWait& wait);
