// Playback through the PulseAudio server of the desktop (PipeWire's PulseAudio server too),
// which tells a stream each time its buffer ran dry: those are the dropouts a listener
// hears. The connection runs on a thread of libpulse's, which also calls Fill when the
// server asks for audio; the constructor only starts connecting (no autospawn: a server
// the desktop does not run is not started). Lost when the server goes away or refuses the
// stream. The stream asks for `block` frames at a time with two blocks queued.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "hosts/plendor_window/audio_output.h"
#include "hosts/plendor_window/block_player.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

class PulseOutput final : public AudioOutput {
 public:
  PulseOutput(BlockPlayer& player, unsigned block);
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  State Poll() override;
  void Stop() override;
  std::string Description() const override { return mDescription; }
  std::string WhyLost() const override;
  bool KnowsDropouts() const override { return true; }
  uint64_t Dropouts() const override { return mDropoutsWritten.load(std::memory_order_acquire); }
  bool TakeDropout(uint64_t* frame) override;

 private:
  static void ContextChanged(pa_context* context, void* self);
  static void StreamChanged(pa_stream* stream, void* self);
  static void Write(pa_stream* stream, size_t bytes, void* self);
  static void Underflow(pa_stream* stream, void* self);
  void Lose(int error);

  BlockPlayer& mPlayer;
  unsigned mBlock;
  pa_threaded_mainloop* mLoop = nullptr;
  pa_context* mContext = nullptr;
  pa_stream* mStream = nullptr;
  std::atomic<State> mState{State::Opening};
  std::atomic<int> mError{0};  // libpulse's error code once lost
  std::string mDescription;    // main thread
  // The frames of the dropouts, written by libpulse's thread, read by the main thread.
  std::array<std::atomic<uint64_t>, 64> mDropoutFrames{};
  std::atomic<uint64_t> mDropoutsWritten{0};
  uint64_t mDropoutsTaken = 0;
};
