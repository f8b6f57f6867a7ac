// Playback through SDL's default output device, where no PulseAudio server takes the audio
// (ALSA, PipeWire's own driver, JACK, ...). SDL does not pass on when the device ran dry:
// the dropouts are not known, except on SDL's dummy driver, which plays nothing and so
// drops nothing. Lost when SDL reports the device gone, or once stopped. Opening may wait
// for the device.
#pragma once

#include <memory>
#include <string>

#include "hosts/plendor_window/audio_output.h"
#include "hosts/plendor_window/block_player.h"
#include "hosts/plendor_window/sdl_handles.h"

class SdlOutput final : public AudioOutput {
 public:
  SdlOutput(BlockPlayer& player, unsigned block);
  ~SdlOutput() override;
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  State Poll() override;
  void Stop() override { mDevice.reset(); }
  std::string Description() const override { return mDescription; }
  std::string WhyLost() const override { return mWhy; }
  bool KnowsDropouts() const override { return mDummy; }
  uint64_t Dropouts() const override { return 0; }
  bool TakeDropout(uint64_t*) override { return false; }

 private:
  static void Callback(void* self, Uint8* stream, int length);

  BlockPlayer& mPlayer;
  std::unique_ptr<SdlSubsystem> mAudio;
  std::unique_ptr<SdlAudioDevice> mDevice;
  std::string mDescription, mWhy;
  bool mDummy = false;
};
