// The audio rendered unheard, paced by the clock, when there is no device: the plug-in
// still runs in real time. A thread of ours calls Fill once per block; nothing is played,
// so nothing drops out. Stop returns once a Fill under way is done, without waiting for
// the next block.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/plendor_window/audio_output.h"
#include "hosts/plendor_window/block_player.h"

class ClockOutput final : public AudioOutput {
 public:
  ClockOutput(BlockPlayer& player, unsigned block);
  ~ClockOutput() override;
  ClockOutput(const ClockOutput&) = delete;
  ClockOutput& operator=(const ClockOutput&) = delete;

  State Poll() override { return State::Playing; }
  void Stop() override;
  std::string Description() const override { return "no device: the audio is rendered unheard, paced by the clock"; }
  std::string WhyLost() const override { return ""; }
  bool KnowsDropouts() const override { return true; }
  uint64_t Dropouts() const override { return 0; }
  bool TakeDropout(uint64_t*) override { return false; }

 private:
  void Run();

  BlockPlayer& mPlayer;
  unsigned mBlock;
  std::vector<float> mBuffer;
  std::mutex mMutex;  // guards mStop, never held during a Fill
  std::condition_variable mWake;
  bool mStop = false;
  std::thread mThread;
};
