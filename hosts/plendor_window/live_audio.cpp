#include "hosts/plendor_window/live_audio.h"

#include <chrono>

LiveAudio::LiveAudio(BlockPlayer& player, unsigned block) : mPlayer(player), mBlock(block) {
  std::string why;
  try {
    mAudio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO, "no audio");
    SDL_AudioSpec want{}, have{};
    want.freq = int(player.Rate());
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(player.Channels());
    want.samples = Uint16(block);
    want.callback = &Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to what the device takes, so Fill always gets the
    // plug-in's rate, channels and block.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id != 0) {
      mDevice = std::make_unique<SdlAudioDevice>(id);
      mDescription = std::string("audio output: the default device of SDL's ") + SDL_GetCurrentAudioDriver() +
                     " driver";
      SDL_PauseAudioDevice(id, 0);
      return;
    }
    why = SDL_GetError();
  } catch (const std::runtime_error& e) {
    why = e.what();
  }
  mAudio.reset();
  mDescription = "no audio output device (" + why + "): the audio is rendered unheard, paced by the clock";
  mClockBuffer.assign(size_t(block) * size_t(player.Channels()), 0.0f);
  mClockThread = std::thread([this] { PaceByClock(); });
}

LiveAudio::~LiveAudio() {
  mDevice.reset();
  mStop.store(true, std::memory_order_relaxed);
  if (mClockThread.joinable()) mClockThread.join();
}

void LiveAudio::Callback(void* self, Uint8* stream, int length) {
  auto* audio = static_cast<LiveAudio*>(self);
  const int frameBytes = int(sizeof(float)) * audio->mPlayer.Channels();
  audio->mPlayer.Fill(reinterpret_cast<float*>(stream), unsigned(length / frameBytes));
}

void LiveAudio::PaceByClock() {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(mBlock / mPlayer.Rate()));
  auto next = Clock::now();
  while (!mStop.load(std::memory_order_relaxed)) {
    mPlayer.Fill(mClockBuffer.data(), mBlock);
    next += period;
    const auto now = Clock::now();
    // After a stall (the machine suspended, a debugger), go on from now rather than race.
    if (now > next + 8 * period) next = now;
    std::this_thread::sleep_until(next);
  }
}
