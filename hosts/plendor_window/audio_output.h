// One way of playing a BlockPlayer's audio: a PulseAudio stream, an SDL device or a thread
// paced by the clock. Made and polled on the main thread; from the constructor until Stop
// (or the destructor) returns, the output's own audio thread calls the player's Fill (one
// such thread at a time, so outputs take turns with one player). Poll never blocks.
#pragma once

#include <cstdint>
#include <string>

class AudioOutput {
 public:
  enum class State { Opening, Playing, Lost };

  virtual ~AudioOutput() = default;

  virtual State Poll() = 0;
  // Ends the audio; what it counted stays readable.
  virtual void Stop() = 0;
  // For the user: the device while it plays, the reason once it is lost.
  virtual std::string Description() const = 0;
  virtual std::string WhyLost() const = 0;
  // Whether the times the device ran dry are known: then Dropouts counts them, and
  // TakeDropout hands each over once (the latest 64 of a burst), as the frame of the
  // output's audio that came late after it, counted from the output's start.
  virtual bool KnowsDropouts() const = 0;
  virtual uint64_t Dropouts() const = 0;
  virtual bool TakeDropout(uint64_t* frame) = 0;
};
