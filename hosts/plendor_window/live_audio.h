// Real-time playback of a BlockPlayer, on the best output there is, and what becomes of it:
// the desktop's PulseAudio server (PipeWire's too) when one runs, since it tells each
// dropout; else SDL's default device (SDL_AUDIODRIVER, when set to another driver than
// pulseaudio, goes straight there). The first opening waits for the device (at most a few
// seconds for a server that does not answer, and only until `stop` is true: the session
// then ends without a device, and nothing is said); from then on Poll, on the main thread,
// follows it without waiting for a device: each dropout is said as it is known, and while
// there is no device the default one is tried again every second, in the same order, until
// one plays, which is said. With no device at the start (a desktop's sound server comes up
// after its session's first programs) the audio is rendered unheard meanwhile, paced by
// the clock (which pauses while a device is tried: outputs take turns with the player); a
// device that goes away while it plays is said to be lost, and nothing is rendered until
// the same kind of device plays again. The audio never waits for the window. Everything
// is said through `say`, a line at a time, on the main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/plendor_window/audio_output.h"
#include "hosts/plendor_window/block_player.h"

class LiveAudio {
  using Clock = std::chrono::steady_clock;

 public:
  using Say = std::function<void(const std::string&)>;

  LiveAudio(BlockPlayer& player, unsigned block, Say say, const std::function<bool()>& stop = {});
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
  void Use(std::unique_ptr<AudioOutput> output, Kind kind, const std::string& said);
  // Drops the output (counting its dropouts) and looks for a device from `next` on.
  void LookAgain(Clock::time_point next);
  void FollowTrial();
  void SayDropouts();

  BlockPlayer& mPlayer;
  unsigned mBlock;
  Say mSay;
  std::vector<Kind> mKinds;      // tried in this order while there is no device
  size_t mTrialKind = 0;         // of mKinds
  Kind mKind = Kind::Clock;      // of the device that plays; Clock while there is none
  bool mStandIn = false;         // the clock renders while no device plays (none has yet)
  std::unique_ptr<AudioOutput> mOutput;  // none, or the clock, while there is no device
  std::unique_ptr<AudioOutput> mTrial;   // a device being opened
  Clock::time_point mTrialStart{}, mNextTrial{};
  uint64_t mStartFrame = 0;       // the player's frames before the output started
  uint64_t mEarlierDropouts = 0;  // of the outputs before
  bool mKnowsDropouts = true;
};
