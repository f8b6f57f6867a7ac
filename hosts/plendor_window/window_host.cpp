/*
 * RunWindowHost drives one session. The plug-in instance, BlockPlayer, EditorWindow, WindowLoop
 * and LiveAudio all live on its stack, and the session's results are printed to standard output.
 * OpenDisplay and PrintFigures are its helpers.
 */
#include "hosts/plendor_window/window_host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "hosts/common/audio_file.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_window/block_player.h"
#include "hosts/plendor_window/editor_fit.h"
#include "hosts/plendor_window/editor_window.h"
#include "hosts/plendor_window/live_audio.h"
#include "hosts/plendor_window/project_state.h"
#include "hosts/plendor_window/sdl_handles.h"
#include "hosts/plendor_window/signal_flags.h"
#include "hosts/plendor_window/window_loop.h"

namespace {

// Throws with the display's name when neither DISPLAY nor WAYLAND_DISPLAY names a display, or when
// SDL's video fails to start; one catch turns both into the same message.
std::unique_ptr<SdlSubsystem> OpenDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool none = (!x11 || !*x11) && (!wayland || !*wayland);
  try {
    if (none) throw std::runtime_error("neither DISPLAY nor WAYLAND_DISPLAY is set");
    // A desktop's window, never the console's frame buffer, unless asked for.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    return std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO, "SDL");
  } catch (const std::runtime_error& e) {
    // With both variables set, the X11 display is named, since DISPLAY is checked first.
    const std::string where = none ? "" : std::string(" on display '") + (x11 && *x11 ? x11 : wayland) + "'";
    throw std::runtime_error("cannot open a window" + where + ": no display can be reached (" + e.what() + ")");
  }
}

void PrintFigures(const WindowLoop& loop, const BlockPlayer& player, unsigned block) {
  // The rates divide by one second when the loop ran for no time, so there is no division by zero.
  const double seconds = loop.Seconds() > 0 ? loop.Seconds() : 1.0;
  const double audioSeconds = double(player.FramesRendered()) / player.Rate();
  std::printf("seconds\t%.2f\n", loop.Seconds());
  std::printf("idle ticks per second\t%.1f\n", loop.Ticks() / seconds);
  std::printf("pictures shown per second\t%.1f\n", loop.Presents() / seconds);
  std::printf("main thread cpu\t%.1f %%\n", 100.0 * loop.CpuSeconds() / seconds);
  std::printf("audio rendered seconds\t%.2f\n", audioSeconds);
  std::printf("render cpu seconds\t%.6f\n", player.RenderCpuSeconds());
  std::printf("render cpu per audio second\t%.2f %%\n",
              audioSeconds > 0 ? 100.0 * player.RenderCpuSeconds() / audioSeconds : 0.0);
  // The longest buffer is set against the time one block lasts: a block of 512 frames at 48000 Hz
  // lasts 10.667 ms.
  std::printf("longest buffer\t%.3f ms of %.3f ms\n", player.LongestBufferSeconds() * 1e3,
              1e3 * block / player.Rate());
}

}  // namespace

void RunWindowHost(const WindowOptions& o) {
  AudioData audio;
  int channels = o.channels;
  double rate = o.rate;
  if (!o.audioFile.empty()) {
    // A file overrides the options' channels and rate, so the plug-in is set up for the file as
    // read.
    audio = ReadAudioFile(o.audioFile);
    channels = int(audio.channels.size());
    rate = audio.rate;
    const std::string header = HeaderSizeText(o.audioFile, audio);
    if (!header.empty())
      std::fprintf(stderr, "plendor-window: warning: %s%s\n", header.c_str(),
                   audio.Frames() > 0 ? "; the frames read play in a loop" : ": the plug-in runs on silence");
    else if (audio.Frames() == 0)
      std::fprintf(stderr, "plendor-window: '%s' holds no audio frames: the plug-in runs on silence\n",
                   o.audioFile.c_str());
  }

  // The device block depends on the final rate, so it is worked out only after the file is read.
  const unsigned block = DeviceBlock(o, rate);
  PluginInstance plugin(o.plugin);
  plugin.SetHostIdentifier(o.hostName, 1, 0, 0);
  plugin.SetSampleRate(rate);
  plugin.SetMaximumFrames(block);
  plugin.SetChannels(channels);
  plugin.Initialize();
  std::unique_ptr<ProjectState> project;
  if (!o.state.empty()) project = std::make_unique<ProjectState>(plugin, o.state);
  plugin.RunIdle();
  if (!plugin.HasEditor()) throw std::runtime_error(o.plugin + ": the plug-in offers no editor");

  // Ctrl-C, SIGTERM and SIGHUP are ours (signal_flags.h): the loop ends and everything is saved.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The display is opened after the hint above, since SDL reads that hint when a subsystem starts.
  const std::unique_ptr<SdlSubsystem> display = OpenDisplay();
  // The window waits to be shown with QuitRequested as its stop and prints its notice to the error
  // stream; a quit during that wait leaves the window hidden.
  EditorWindow window("PlendorV4", ShowWait{&QuitRequested, [](const std::string& line) {
                                              std::fprintf(stderr, "plendor-window: %s\n", line.c_str());
                                            }});
  int areaWidth = 0, areaHeight = 0;
  FittedEditor fitted;
  // Fitting happens only when the window reports a usable area; otherwise fitted keeps its
  // default, and that default is what KeepChosenSize gets.
  if (window.UsableArea(&areaWidth, &areaHeight)) {
    fitted = FitEditorToArea(plugin, areaWidth, areaHeight);
    if (!fitted.said.empty()) std::printf("%s\n", fitted.said.c_str());
  }
  BlockPlayer player(plugin, audio, channels, rate, block);
  WindowLoop loop(plugin, window, player, o);
  // "0" is what gets printed when the session ends before the audio starts.
  std::string dropouts = "0";
  // A quit signal while the window waited to be shown ends the session before it began.
  if (!QuitRequested()) {
    loop.OpenEditor();
    LiveAudio live(
        player, block,
        [](const std::string& line) {
          std::printf("%s\n", line.c_str());
          std::fflush(stdout);
        },
        &QuitRequested);
    loop.Run(live);
    // The audio stops before the editor closes, and both happen before the state is saved below.
    live.Stop();
    loop.CloseEditor();
    dropouts = live.Dropouts();
  }

  // A failed save is held back until the figures are printed and the plug-in is uninitialised, and
  // is then thrown.
  std::string saveError;
  KeepChosenSize(plugin, fitted);
  if (project) {
    try {
      std::printf("%s\n", project->SaveAtExit().c_str());
    } catch (const std::runtime_error& e) {
      saveError = e.what();
    }
  }
  std::printf("late blocks\t%llu of %llu\n", static_cast<unsigned long long>(player.LateBuffers()),
              static_cast<unsigned long long>(player.Buffers()));
  std::printf("dropouts\t%s\n", dropouts.c_str());
  if (player.FailedRenders() > 0)
    std::printf("failed renders\t%llu\n", static_cast<unsigned long long>(player.FailedRenders()));
  if (o.stats) PrintFigures(loop, player, block);
  std::fflush(stdout);
  plugin.Uninitialize();
  if (!saveError.empty()) throw std::runtime_error(saveError);
}
