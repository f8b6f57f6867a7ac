// Real-time playback through a BlockPlayer: SDL's default output device (whatever the
// desktop has: PipeWire, PulseAudio, ALSA, JACK; SDL's dummy driver in CI) runs Fill on
// SDL's audio thread. When no device can be opened, a thread of ours runs Fill paced by
// the clock instead, so that the plug-in still runs in real time, unheard. The audio never
// waits for the window. Stopped (device closed, thread joined) by the destructor.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/plendor_window/block_player.h"
#include "hosts/plendor_window/sdl_handles.h"

class LiveAudio {
 public:
  LiveAudio(BlockPlayer& player, unsigned block);
  ~LiveAudio();
  LiveAudio(const LiveAudio&) = delete;
  LiveAudio& operator=(const LiveAudio&) = delete;

  // One line for the user: the device and driver, or why there is none.
  const std::string& Description() const { return mDescription; }

 private:
  static void Callback(void* self, Uint8* stream, int length);
  void PaceByClock();

  BlockPlayer& mPlayer;
  unsigned mBlock;
  std::string mDescription;
  std::unique_ptr<SdlSubsystem> mAudio;
  std::unique_ptr<SdlAudioDevice> mDevice;
  std::vector<float> mClockBuffer;
  std::atomic<bool> mStop{false};
  std::thread mClockThread;
};
