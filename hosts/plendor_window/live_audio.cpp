/*
 * Plays a BlockPlayer through the first audio output that opens and keeps it playing afterwards.
 * The constructor tries each kind in mKinds in turn, waiting up to kOpeningLimit for each to leave
 * Opening. If none plays, a clock output renders the audio unheard and retries are scheduled.
 * Afterwards Poll either reports the playing output's dropouts and notices its loss, or, while
 * mKind is Clock, drives FollowTrial, which opens one trial output at a time. Dropout totals
 * survive output changes through mEarlierDropouts, and each output's dropout frames count from the
 * mStartFrame recorded in Make.
 */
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
  // An unset or empty variable counts as wanting Pulse, and so does any value containing "pulse",
  // such as "pulseaudio"; a value such as "alsa" leaves only SDL to try.
  return !driver || !*driver || std::strstr(driver, "pulse") != nullptr;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", s);
  return text;
}

}  // namespace

LiveAudio::LiveAudio(BlockPlayer& player, unsigned block, Say say, const std::function<bool()>& stop)
    : mPlayer(player), mBlock(block), mSay(std::move(say)) {
  if (PulseWanted()) mKinds.push_back(Kind::Pulse);
  mKinds.push_back(Kind::Sdl);
  std::string why;
  // `stop` may be an empty std::function, and calling one throws, so it is tested before it is
  // called.
  const auto stopped = [&stop] { return stop && stop(); };
  for (const Kind kind : mKinds) {
    std::unique_ptr<AudioOutput> output = Make(kind);
    const auto end = Clock::now() + kOpeningLimit;
    while (output->Poll() == AudioOutput::State::Opening && Clock::now() < end && !stopped())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // With mStandIn still false, LookAgain creates no clock, and the time_point::max retry means
    // FollowTrial never starts a trial, so the session has no output at all.
    if (stopped()) {
      LookAgain(Clock::time_point::max());
      return;
    }
    if (output->Poll() == AudioOutput::State::Playing) {
      Use(std::move(output), kind, "audio output: ");
      return;
    }
    // Only the last failure's reason reaches the message below.
    why = output->WhyLost();
  }
  mStandIn = true;
  LookAgain(Clock::now() + kRetryPeriod);
  mSay("no audio output device (" + why +
       "): the audio is rendered unheard, paced by the clock, and the default device is tried again every second");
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

void LiveAudio::Use(std::unique_ptr<AudioOutput> output, Kind kind, const std::string& said) {
  mOutput = std::move(output);
  mKind = kind;
  // Once a device has played, one that is lost is waited for in silence.
  mStandIn = false;
  // Once any output that cannot count its dropouts has been used, the total stays unknown for the
  // rest of the session.
  mKnowsDropouts = mKnowsDropouts && mOutput->KnowsDropouts();
  mSay(said + mOutput->Description());
}

void LiveAudio::LookAgain(Clock::time_point next) {
  if (mOutput) mEarlierDropouts += mOutput->Dropouts();
  mOutput.reset();
  mKind = Kind::Clock;
  mTrialKind = 0;
  mNextTrial = next;
  // After a loss, mStandIn is false, so mOutput stays empty and nothing renders until a trial
  // plays.
  if (mStandIn) mOutput = Make(Kind::Clock);
}

void LiveAudio::Poll() {
  if (mKind == Kind::Clock) {
    FollowTrial();
    return;
  }
  SayDropouts();
  if (mOutput->Poll() != AudioOutput::State::Lost) return;
  mSay("audio output lost: " + mOutput->WhyLost() +
       "; the editor stays open and the default device is tried again every second");
  // Only the lost kind is tried again; for example, a lost Pulse output is never replaced by SDL.
  mKinds = {mKind};
  LookAgain(Clock::now() + kRetryPeriod);
}

void LiveAudio::Stop() {
  mTrial.reset();
  if (!mOutput) return;
  mOutput->Stop();
  SayDropouts();
}

void LiveAudio::SayDropouts() {
  // Frames count from the output's start. For example, with mStartFrame 48000, a dropout at frame
  // 24000 and a rate of 48000, the message says "1.500 s".
  for (uint64_t frame = 0; mOutput->TakeDropout(&frame);)
    mSay("dropout: the audio device ran dry after " + Seconds(double(mStartFrame + frame) / mPlayer.Rate()) +
         " of audio");
}

void LiveAudio::FollowTrial() {
  const auto now = Clock::now();
  if (!mTrial) {
    if (now < mNextTrial) return;
    // Outputs take turns with the player: the clock stops before a device may start.
    if (mOutput) mEarlierDropouts += mOutput->Dropouts();
    mOutput.reset();
    mTrial = Make(mKinds[mTrialKind]);
    mTrialStart = now;
  }
  const AudioOutput::State state = mTrial->Poll();
  if (state == AudioOutput::State::Playing) {
    const bool again = !mStandIn;
    Use(std::move(mTrial), mKinds[mTrialKind], again ? "audio output plays again: " : "audio output plays: ");
    return;
  }
  // An output still opening within the limit is polled again next time; one that is lost or took
  // too long falls through to the next kind.
  if (state == AudioOutput::State::Opening && now - mTrialStart <= kOpeningLimit) return;
  mTrial.reset();
  // The next kind at the next poll; after the last, a second later from the first.
  if (++mTrialKind < mKinds.size()) {
    mNextTrial = now;
    return;
  }
  LookAgain(now + kRetryPeriod);
}

std::string LiveAudio::Dropouts() const {
  if (!mKnowsDropouts) return "not known (SDL does not report them)";
  return std::to_string(mEarlierDropouts + (mOutput ? mOutput->Dropouts() : 0));
}
