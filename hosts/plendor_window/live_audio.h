// Real-time playback of a BlockPlayer, on the best output there is, and what becomes of it:
// the desktop's PulseAudio server (PipeWire's too) when one runs, since it tells each
// dropout; else SDL's default device (SDL_AUDIODRIVER, when set to another driver than
// pulseaudio, goes straight there); else a thread paced by the clock, unheard. The first
// opening waits for the device (at most a few seconds for a server that does not answer);
// from then on Poll, on the main thread, follows it without ever waiting: each dropout is
// said as it is known, a device that goes away is said to be lost (nothing is rendered
// while there is none), the same kind of device is tried again every second, and the
// user is told when it plays again. The audio never waits for the window. Everything is
// said through `say`, a line at a time, on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hosts/plendor_window/audio_output.h"
#include "hosts/plendor_window/block_player.h"

class LiveAudio {
  using Clock = std::chrono::steady_clock;

 public:
  using Say = std::function<void(const std::string&)>;

  LiveAudio(BlockPlayer& player, unsigned block, Say say);
  ~LiveAudio();
  LiveAudio(const LiveAudio&) = delete;
  LiveAudio& operator=(const LiveAudio&) = delete;

  void Poll();
  // Ends the audio and says the dropouts not yet said.
  void Stop();
  // The number of dropouts so far, "0" without a device, or "not known (why)".
  std::string Dropouts() const;

 private:
  enum class Kind { Pulse, Sdl, Clock };
  std::unique_ptr<AudioOutput> Make(Kind kind);
  void Use(std::unique_ptr<AudioOutput> output);
  void FollowTrial();
  void SayDropouts();

  BlockPlayer& mPlayer;
  unsigned mBlock;
  Say mSay;
  Kind mKind = Kind::Clock;
  std::unique_ptr<AudioOutput> mOutput;  // none while the device is lost
  std::unique_ptr<AudioOutput> mTrial;   // a device being opened again
  Clock::time_point mTrialStart{}, mNextTrial{};
  uint64_t mStartFrame = 0;       // the player's frames before the output started
  uint64_t mEarlierDropouts = 0;  // of the outputs lost before
  bool mKnowsDropouts = true;
};
