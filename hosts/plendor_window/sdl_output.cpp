/*
 * Plays a BlockPlayer's audio through SDL's default device: the constructor starts SDL's audio,
 * opens the device with float samples at the player's rate, channel count and block size, and
 * unpauses it. SDL's audio thread then calls Callback for each buffer. A failed open leaves no
 * device and keeps the reason for WhyLost.
 */
#include "hosts/plendor_window/sdl_output.h"

#include <cstring>

SdlOutput::SdlOutput(BlockPlayer& player, unsigned block) : mPlayer(player) {
  try {
    mAudio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO, "no audio");
  } catch (const std::runtime_error& e) {
    mWhy = e.what();
    return;
  }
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
  if (id == 0) {
    mWhy = SDL_GetError();
    mAudio.reset();
    return;
  }
  mDevice = std::make_unique<SdlAudioDevice>(id);
  const char* driver = SDL_GetCurrentAudioDriver();
  mDummy = driver && std::strcmp(driver, "dummy") == 0;
  mDescription = std::string("the default device of SDL's ") + (driver ? driver : "?") + " driver";
  SDL_PauseAudioDevice(id, 0);
}

SdlOutput::~SdlOutput() {
  // The device is closed before the audio subsystem that holds it is shut down.
  mDevice.reset();
  mAudio.reset();
}

AudioOutput::State SdlOutput::Poll() {
  if (!mDevice) return State::Lost;
  if (SDL_GetAudioDeviceStatus(mDevice->Id()) != SDL_AUDIO_STOPPED) return State::Playing;
  if (mWhy.empty()) mWhy = "SDL reports the device gone";
  return State::Lost;
}

void SdlOutput::Callback(void* self, Uint8* stream, int length) {
  auto* o = static_cast<SdlOutput*>(self);
  // Bytes become frames by dividing by bytes per frame: 4096 bytes at 2 channels of 4-byte floats
  // give 512 frames.
  const int frameBytes = int(sizeof(float)) * o->mPlayer.Channels();
  o->mPlayer.Fill(reinterpret_cast<float*>(stream), unsigned(length / frameBytes));
}
