// Ownership of SDL's objects: each is released by its destructor, in the order a scope
// unwinds. SdlSubsystem starts one part of SDL (video, audio) and stops it again; it
// throws std::runtime_error with SDL's reason when the part cannot start.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

class SdlSubsystem {
 public:
  SdlSubsystem(Uint32 flags, const char* what) : mFlags(flags) {
    if (SDL_InitSubSystem(flags) != 0) throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
  }
  ~SdlSubsystem() { SDL_QuitSubSystem(mFlags); }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;

 private:
  Uint32 mFlags;
};

struct SdlWindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using SdlWindow = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// An open audio device; closing it waits for a running callback to return.
class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : mId(id) {}
  ~SdlAudioDevice() {
    if (mId != 0) SDL_CloseAudioDevice(mId);
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  SDL_AudioDeviceID Id() const { return mId; }

 private:
  SDL_AudioDeviceID mId = 0;
};
