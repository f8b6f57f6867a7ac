/*
 * WindowLoop runs the editor's window on the main thread. OpenEditor creates the EditorSession and
 * draws the first frame. Run ticks and draws at up to 60 frames a second and waits on SDL events
 * in between. CloseEditor releases pointer capture and shows the cursor before the session goes.
 * Events pass through the input router to the session, and the session's cursor flags drive
 * pointer lock and visibility. File prompts run inside the session's callbacks and keep the audio
 * polled and the window presented while they wait.
 */
#include "hosts/plendor_window/window_loop.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "hosts/common/thread_clock.h"
#include "hosts/plendor_window/path_prompt.h"
#include "hosts/plendor_window/signal_flags.h"
#include "hosts/plendor_window/zenity_prompt.h"

namespace {

constexpr double kFrameRate = 60.0;

struct SdlFreeDeleter {
  void operator()(char* p) const { SDL_free(p); }
};

}  // namespace

WindowLoop::WindowLoop(PluginInstance& plugin, EditorWindow& window, BlockPlayer& player,
                       const WindowOptions& options)
    : mPlugin(plugin), mWindow(window), mPlayer(player), mOptions(options) {}

WindowLoop::~WindowLoop() { CloseEditor(); }

void WindowLoop::OpenEditor() {
  mScreenScale = mWindow.ScreenScale();
  mRouter.SetScreenScale(mScreenScale);
  mSession = std::make_unique<EditorSession>(
      mPlugin, mScreenScale,
      [this](uint32_t action, const std::string& folder, const std::string& extensions, std::string& path) {
        return Prompt(action, folder, extensions, path);
      },
      [this](const std::string& url) { return mUrls.Open(url); });
  mSeenSizeRequests = mSession->SizeRequests();
  // The first frame always fits the window, presents and prints the window line; a screenshot
  // requested before this is taken with it.
  Frame(true, TakeScreenshotRequest());
}

void WindowLoop::CloseEditor() {
  if (!mSession) return;
  if (mCursorFlags != 0) SDL_ShowCursor(SDL_ENABLE);
  SDL_CaptureMouse(SDL_FALSE);
  mSession.reset();
}

void WindowLoop::Run(LiveAudio& audio) {
  mAudio = &audio;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kFrameRate));
  const auto start = Clock::now();
  const int64_t cpuStart = ThreadCpuNanoseconds();
  // With no seconds limit the end is the clock's maximum, which now never reaches.
  const auto end = mOptions.seconds > 0
                       ? start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mOptions.seconds))
                       : Clock::time_point::max();
  auto next = start + period;
  while (!mQuit && !QuitRequested()) {
    const auto now = Clock::now();
    if (now >= end) break;
    if (now >= next) {
      // Input that has arrived goes to the editor before the frame is drawn: a frame, and a
      // screenshot it takes, shows every input made before it, however late the loop runs.
      // The request is taken first, so that input made before it is read after it.
      const bool shot = TakeScreenshotRequest();
      HandleWaiting();
      Frame(false, shot);
      mUrls.Reap();
      next += period;
      // A stall (a prompt, a slow draw) is not made up with a burst of ticks.
      if (Clock::now() > next + period) next = Clock::now() + period;
      continue;
    }
    // A wait under a millisecond rounds down to 0 and is raised to 1, so SDL_WaitEventTimeout
    // never gets a zero timeout.
    const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(1, waitMs))) HandleWaiting(&e);
  }
  mSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  mCpuSeconds = double(ThreadCpuNanoseconds() - cpuStart) * 1e-9;
  mAudio = nullptr;
}

void WindowLoop::HandleWaiting(const SDL_Event* first) {
  SDL_Event e;
  // With no event handled, nothing below runs: lost buttons and cursor flags are looked at only
  // after input.
  bool any = first != nullptr;
  if (first) Handle(*first);
  while (!mQuit && SDL_PollEvent(&e)) {
    Handle(e);
    any = true;
  }
  if (!any) return;
  // After a prompt, any button the router still holds down but SDL no longer reports held is given
  // an up event.
  if (mPromptEnded) ReleaseLostButtons();
  FollowPointerState();
}

void WindowLoop::Frame(bool first, bool screenshot) {
  if (mAudio) mAudio->Poll();
  mSession->Tick();
  ++mTicks;
  const PvEditorSurface s = mSession->Surface();
  // The window is refitted on the first frame, on a new size request, or when the session's
  // surface no longer matches the window's.
  if (first || mSession->SizeRequests() != mSeenSizeRequests || s.width != mWindow.SurfaceWidth() ||
      s.height != mWindow.SurfaceHeight()) {
    mSeenSizeRequests = mSession->SizeRequests();
    mWindow.FitTo(mSession->Size(), s);
  }
  const bool changed = mWindow.Update(s);
  // A screenshot is taken only when a path was given; a request made without a path has already
  // been taken and is dropped.
  const bool shot = screenshot && !mOptions.screenshot.empty();
  if (changed || mExposed || shot || first) {
    if (mExposed) mWindow.ShowAll();
    mWindow.Present(shot ? mOptions.screenshot : "");
    mExposed = false;
    ++mPresents;
  }
  if (first) {
    const PvEditorSize size = mSession->Size();
    std::printf("window\t%lu\t%d x %d\tscale %g\tscreen scale %g\n", mWindow.NativeId(), s.width, s.height,
                double(size.scale), double(size.screenScale));
    std::fflush(stdout);
  }
}

void WindowLoop::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: mQuit = true; return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) mQuit = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        mExposed = true;
      // On entering, the pointer's position is routed as a motion so the router knows it before
      // the first real move; the events that come back are not sent. This is skipped while the
      // pointer is locked.
      if (e.window.event == SDL_WINDOWEVENT_ENTER && !mRouter.Locked()) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        mRouter.Route(motion, SDL_GetModState());  // only to learn the position
      }
      break;
    case SDL_DROPFILE: {
      // SDL hands over the dropped name for the receiver to free; the unique_ptr frees it on every
      // path.
      const std::unique_ptr<char, SdlFreeDeleter> path(e.drop.file);
      if (path) Drop(path.get());
      return;
    }
    case SDL_DROPTEXT: {
      const std::unique_ptr<char, SdlFreeDeleter> text(e.drop.file);
      return;
    }
    case SDL_KEYDOWN:
      // Space plays and pauses unless a text field, menu or message box has the keyboard.
      if (e.key.keysym.sym == SDLK_SPACE && (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0 &&
          !mSession->WantsKeyboard()) {
        // The space that played or paused also arrives as a text event; mSwallowSpace drops that
        // one. Repeats are swallowed too but do not toggle again.
        mSwallowSpace = true;
        if (e.key.repeat == 0) {
          mPlayer.SetPaused(!mPlayer.Paused());
          std::printf("%s\n", mPlayer.Paused() ? "paused" : "playing");
          std::fflush(stdout);
        }
        return;
      }
      break;
    case SDL_MOUSEMOTION:
      // Where SDL thought the freed pointer was is not where the user sees it.
      if (Clock::now() < mSettleUntil) {
        if (e.motion.x != int(mRouter.LockX()) || e.motion.y != int(mRouter.LockY())) return;
        mSettleUntil = {};
      }
      break;
    case SDL_TEXTINPUT:
      if (mSwallowSpace && e.text.text[0] == ' ' && e.text.text[1] == '\0') {
        mSwallowSpace = false;
        return;
      }
      break;
    default: break;
  }
  // Any other key or text cancels the swallow, so a space typed later goes through.
  if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT) mSwallowSpace = false;
  Send(mRouter.Route(e, SDL_GetModState()));
  if (e.type == SDL_MOUSEMOTION && mRouter.Locked()) PutBackBeforeTheEdge(e.motion.x, e.motion.y);
}

// A locked pointer that reached the screen's edge would move no further: it goes back to
// the lock point first.
void WindowLoop::PutBackBeforeTheEdge(int x, int y) {
  // With a 32-pixel margin on a screen 1920 wide at x 0, a locked pointer at a global x of 1888 or
  // more is warped back.
  constexpr int kMargin = 32;
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(mWindow.Window()), &screen) != 0) return;
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(mWindow.Window(), &wx, &wy);
  const int gx = wx + x, gy = wy + y;
  if (gx >= screen.x + kMargin && gx < screen.x + screen.w - kMargin && gy >= screen.y + kMargin &&
      gy < screen.y + screen.h - kMargin)
    return;
  SDL_WarpMouseInWindow(mWindow.Window(), int(mRouter.LockX()), int(mRouter.LockY()));
  mRouter.PointerPutBack();
}

void WindowLoop::Send(const RoutedEvents& routed) {
  for (int i = 0; i < routed.count && mSession; ++i) {
    const PvEditorEvent& ev = routed.events[i];
    // The mouse stays with the window while a button is down, so that a drag (the corner
    // resizer's too) goes on outside it.
    if (ev.kind == kPvEventDown || ev.kind == kPvEventDoubleClick) SDL_CaptureMouse(SDL_TRUE);
    mSession->SendDeviceEvent(ev);
    // Capture ends only when the router has no button down after this up.
    if (ev.kind == kPvEventUp && !mRouter.ButtonsDown()) SDL_CaptureMouse(SDL_FALSE);
  }
}

void WindowLoop::Drop(const char* path) {
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(mWindow.Window(), &wx, &wy);
  // The drop point is the global pointer less the window's position, scaled by the screen scale: a
  // pointer at 500 with the window at 100 and a scale of 2 gives 800.
  mSession->DropAtDevice(path, float(gx - wx) * mScreenScale, float(gy - wy) * mScreenScale);
}

void WindowLoop::FollowPointerState() {
  if (!mSession) return;
  const uint32_t flags = mSession->CursorFlags();
  if (flags == mCursorFlags) return;
  const bool lock = (flags & kPvCursorLocked) != 0, wasLocked = (mCursorFlags & kPvCursorLocked) != 0;
  if (lock != wasLocked) {
    // Not SDL's relative mode: it passes on no absolute motion (router: input_router.h).
    mRouter.SetLocked(lock);
    // The pointer comes back where the drag began, as if it had never moved.
    if (!lock) {
      SDL_WarpMouseInWindow(mWindow.Window(), int(mRouter.LockX()), int(mRouter.LockY()));
      mSettleUntil = Clock::now() + std::chrono::milliseconds(100);
    }
  }
  // The cursor is hidden when the session asks for it or when the pointer is locked.
  SDL_ShowCursor((flags & kPvCursorHidden) != 0 || lock ? SDL_DISABLE : SDL_ENABLE);
  mCursorFlags = flags;
}

void WindowLoop::ReleaseLostButtons() {
  mPromptEnded = false;
  const Uint32 held = SDL_GetMouseState(nullptr, nullptr);
  for (const Uint8 button : {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_RIGHT)}) {
    const uint32_t flag = button == SDL_BUTTON_LEFT ? kPvModLeft : kPvModRight;
    // Only the left and right buttons are checked, and a button is released only if the router has
    // it down and SDL no longer reports it held.
    if ((mRouter.Buttons() & flag) == 0 || (held & SDL_BUTTON(button)) != 0) continue;
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = button;
    // The router's position is divided by the screen scale to give the window coordinates an SDL
    // event carries.
    up.button.x = int(mRouter.X() / mScreenScale);
    up.button.y = int(mRouter.Y() / mScreenScale);
    Send(mRouter.Route(up, SDL_GetModState()));
  }
}

void WindowLoop::PresentNow() {
  const bool shot = TakeScreenshotRequest() && !mOptions.screenshot.empty();
  mWindow.ShowAll();
  mWindow.Present(shot ? mOptions.screenshot : "");
}

bool WindowLoop::KeepWaiting() {
  // A quit signal or a window close ends the prompt's wait; a close also sets mQuit, so Run ends
  // once the prompt returns.
  if (QuitRequested()) return false;
  if (mAudio) mAudio->Poll();
  SDL_Event e;
  bool present = false;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      mQuit = true;
      return false;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) present = true;
    if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) SDL_free(e.drop.file);
  }
  if (present) PresentNow();
  else if (TakeScreenshotRequest() && !mOptions.screenshot.empty()) mWindow.Present(mOptions.screenshot);
  return true;
}

bool WindowLoop::Prompt(uint32_t action, const std::string& folder, const std::string& extensions,
                        std::string& path) {
  // A prompt asked for during another prompt is refused at once.
  if (mInPrompt) return false;
  mInPrompt = true;
  // Reset runs on every return and on any exception thrown out. It clears mInPrompt and sets
  // mPromptEnded for the next HandleWaiting.
  struct Reset {
    bool& open;
    bool& ended;
    ~Reset() {
      open = false;
      ended = true;
    }
  } reset{mInPrompt, mPromptEnded};
  // The drag or click that led here is over: the editor sees no more of it.
  SDL_CaptureMouse(SDL_FALSE);
  const std::string zenity = FindProgram("zenity");
  if (!zenity.empty()) {
    try {
      return RunZenity(ZenityArguments(zenity, action, folder, extensions), [this] { return KeepWaiting(); }, path);
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "plendor-window: %s; typing the path instead\n", e.what());
    }
  }
  std::string title = action == kPvFileSave ? "Save to a file" : "Open a file";
  if (!extensions.empty()) title += " (" + extensions + ")";
  // The typed prompt starts with the folder plus a trailing slash, so "/tmp" becomes "/tmp/".
  path = folder.empty() ? "" : folder + (folder.back() == '/' ? "" : "/");
  const PromptEnd end = RunPathPrompt(mWindow, title, path, [this] {
    if (mAudio) mAudio->Poll();
    if (TakeScreenshotRequest() && !mOptions.screenshot.empty()) mWindow.Present(mOptions.screenshot);
    return QuitRequested();
  });
  // Closing the window during the typed prompt ends the session too, and the prompt still returns
  // no path.
  if (end == PromptEnd::WindowClosed) mQuit = true;
  if (end != PromptEnd::Chosen) return false;
  path = InOfferedFolder(path, folder);
  return true;
}
