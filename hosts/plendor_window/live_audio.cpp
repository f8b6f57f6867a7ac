#include "hosts/plendor_window/live_audio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "hosts/plendor_window/clock_output.h"
#include "hosts/plendor_window/pulse_output.h"
#include "hosts/plendor_window/sdl_output.h"

namespace {

constexpr auto kRetryPeriod = std::chrono::seconds(1);
// A server answers within milliseconds; one that has not after this long is not there.
constexpr auto kOpeningLimit = std::chrono::seconds(5);

bool PulseWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || std::strstr(driver, "pulse") != nullptr;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

}  // namespace

LiveAudio::LiveAudio(BlockPlayer& player, unsigned block, Say say)
    : mPlayer(player), mBlock(block), mSay(std::move(say)) {
  std::string why;
  if (PulseWanted()) {
    std::unique_ptr<AudioOutput> pulse = Make(Kind::Pulse);
    const auto end = Clock::now() + kOpeningLimit;
    while (pulse->Poll() == AudioOutput::State::Opening && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (pulse->Poll() == AudioOutput::State::Playing) {
      mKind = Kind::Pulse;
      Use(std::move(pulse));
      return;
    }
  }
  std::unique_ptr<AudioOutput> sdl = Make(Kind::Sdl);
  if (sdl->Poll() == AudioOutput::State::Playing) {
    mKind = Kind::Sdl;
    mKnowsDropouts = sdl->KnowsDropouts();
    Use(std::move(sdl));
    return;
  }
  why = sdl->WhyLost();
  sdl.reset();
  mKind = Kind::Clock;
  mOutput = Make(Kind::Clock);
  mSay("no audio output device (" + why + "): the audio is rendered unheard, paced by the clock");
}

LiveAudio::~LiveAudio() {
  mTrial.reset();
  mOutput.reset();
}

std::unique_ptr<AudioOutput> LiveAudio::Make(Kind kind) {
  // Frames of the new output's dropouts count from here: nothing renders before it starts.
  mStartFrame = mPlayer.FramesRendered();
  switch (kind) {
    case Kind::Pulse: return std::make_unique<PulseOutput>(mPlayer, mBlock);
    case Kind::Sdl: return std::make_unique<SdlOutput>(mPlayer, mBlock);
    case Kind::Clock: break;
  }
  return std::make_unique<ClockOutput>(mPlayer, mBlock);
}

void LiveAudio::Use(std::unique_ptr<AudioOutput> output) {
  mOutput = std::move(output);
  mSay("audio output: " + mOutput->Description());
}

void LiveAudio::Poll() {
  if (!mOutput) {
    FollowTrial();
    return;
  }
  SayDropouts();
  if (mOutput->Poll() != AudioOutput::State::Lost) return;
  mSay("audio output lost: " + mOutput->WhyLost() +
       "; the editor stays open and the default device is tried again every second");
  mEarlierDropouts += mOutput->Dropouts();
  mOutput.reset();
  mNextTrial = Clock::now() + kRetryPeriod;
}

void LiveAudio::Stop() {
  mTrial.reset();
  if (!mOutput) return;
  mOutput->Stop();
  SayDropouts();
}

void LiveAudio::SayDropouts() {
  for (uint64_t frame = 0; mOutput->TakeDropout(&frame);)
    mSay("dropout: the audio device ran dry after " + Seconds(double(mStartFrame + frame) / mPlayer.Rate()) +
         " of audio");
}

void LiveAudio::FollowTrial() {
  const auto now = Clock::now();
  if (!mTrial) {
    if (now < mNextTrial) return;
    mTrial = Make(mKind);
    mTrialStart = now;
  }
  const AudioOutput::State state = mTrial->Poll();
  if (state == AudioOutput::State::Playing) {
    mOutput = std::move(mTrial);
    mSay("audio output plays again: " + mOutput->Description());
    return;
  }
  if (state == AudioOutput::State::Lost || now - mTrialStart > kOpeningLimit) {
    mTrial.reset();
    mNextTrial = now + kRetryPeriod;
  }
}

std::string LiveAudio::Dropouts() const {
  if (!mKnowsDropouts) return "not known (SDL does not report them)";
  return std::to_string(mEarlierDropouts + (mOutput ? mOutput->Dropouts() : 0));
}
