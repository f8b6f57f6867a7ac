// The window's loop on the main thread: 60 times a second the plug-in's idle tick, a
// redraw, a copy of what changed into the window and a present; in between, every input
// event goes to the editor through the router, or to the host's own file prompt while one
// is open (the editor then gets nothing and the window keeps its last picture). It follows
// the plug-in's size requests and pointer hiding and locking, captures the mouse while a
// button is down, pauses and resumes the audio on Space while the editor does not want the
// keyboard, answers file prompts (zenity, else the typed prompt) and opens URLs, and
// follows the audio output (live_audio.h) once a frame, prompts open or not.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "hosts/common/editor_session.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_window/block_player.h"
#include "hosts/plendor_window/editor_window.h"
#include "hosts/plendor_window/input_router.h"
#include "hosts/plendor_window/live_audio.h"
#include "hosts/plendor_window/url_opener.h"
#include "hosts/plendor_window/window_options.h"

class WindowLoop {
  using Clock = std::chrono::steady_clock;

 public:
  WindowLoop(PluginInstance& plugin, EditorWindow& window, BlockPlayer& player, const WindowOptions& options);
  ~WindowLoop();

  // Opens the editor at the window's screen scale and shows its first picture. Throws
  // std::runtime_error when the plug-in cannot open it.
  void OpenEditor();
  // Until the window is closed, a quit signal, or --seconds.
  void Run(LiveAudio& audio);
  void CloseEditor();

  // Figures of the run.
  int Ticks() const { return mTicks; }
  int Presents() const { return mPresents; }
  double Seconds() const { return mSeconds; }
  double CpuSeconds() const { return mCpuSeconds; }

 private:
  void Handle(const SDL_Event& e);
  void Send(const RoutedEvents& routed);
  void Drop(const char* path);
  // Draws a frame; with `screenshot`, one asked for before its input was read, writes it.
  void Frame(bool first, bool screenshot);
  // Handles every event waiting (after `first`, when one was waited for).
  void HandleWaiting(const SDL_Event* first = nullptr);
  void FollowPointerState();
  void PutBackBeforeTheEdge(int x, int y);
  // Releases, for the editor, buttons that came up while a prompt had the window.
  void ReleaseLostButtons();
  bool Prompt(uint32_t action, const std::string& folder, const std::string& extensions, std::string& path);
  // While a prompt is open: keeps the window alive; false when it should close.
  bool KeepWaiting();
  void PresentNow();

  PluginInstance& mPlugin;
  EditorWindow& mWindow;
  BlockPlayer& mPlayer;
  const WindowOptions& mOptions;
  std::unique_ptr<EditorSession> mSession;
  LiveAudio* mAudio = nullptr;  // during Run
  InputRouter mRouter;
  UrlOpener mUrls;
  float mScreenScale = 1.f;
  int mSeenSizeRequests = 0;
  uint32_t mCursorFlags = 0;
  bool mQuit = false;
  bool mExposed = false;
  bool mSwallowSpace = false;
  bool mInPrompt = false;
  bool mPromptEnded = false;
  // After the pointer is freed: the motions SDL reports until it is back at the lock point.
  Clock::time_point mSettleUntil{};
  int mTicks = 0, mPresents = 0;
  double mSeconds = 0.0, mCpuSeconds = 0.0;
};
