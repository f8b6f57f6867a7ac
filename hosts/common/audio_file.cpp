#include "hosts/common/audio_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/files/outside_file.h"

namespace {

constexpr sf_count_t kChunkFrames = 65536;

struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

AudioData ReadAudioFile(const std::string& path) {
  // Opened as every outside file is: a named pipe is refused instead of waited on.
  OutsideFile outside;
  const std::string why = outside.Open(path, UINT64_MAX);
  if (!why.empty()) throw std::runtime_error("cannot read audio file '" + path + "': " + why);
  SF_INFO info{};
  const int fd = dup(outside.Fd());
  // The sound file owns the copy from here on, and closes it even when it fails to open.
  SNDFILE* raw = fd < 0 ? nullptr : sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
  if (!raw) throw std::runtime_error("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
  const std::unique_ptr<SNDFILE, SndFileCloser> file(raw);
  if (info.channels < 1 || info.channels > 2)
    throw std::runtime_error("audio file '" + path + "' has " + std::to_string(info.channels) +
                             " channels; only mono and stereo files can be rendered");
  if (info.samplerate <= 0) throw std::runtime_error("audio file '" + path + "' has no sample rate");

  AudioData audio;
  audio.rate = info.samplerate;
  audio.channels.resize(size_t(info.channels));
  for (auto& c : audio.channels) c.reserve(size_t(std::max<sf_count_t>(info.frames, 0)));
  const size_t nch = size_t(info.channels);
  std::vector<float> chunk(size_t(kChunkFrames) * nch);
  for (;;) {
    const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
    if (got <= 0) break;
    for (size_t c = 0; c < nch; ++c) {
      auto& channel = audio.channels[c];
      const size_t start = channel.size();
      channel.resize(start + size_t(got));
      for (size_t i = 0; i < size_t(got); ++i) channel[start + i] = chunk[i * nch + c];
    }
  }
  if (sf_error(file.get()) != SF_ERR_NO_ERROR)
    throw std::runtime_error("cannot read audio file '" + path + "': " + sf_strerror(file.get()));
  return audio;
}

void FloatWavOutput::Commit(const AudioData& audio, size_t first, size_t count) {
  SF_INFO info{};
  info.samplerate = int(audio.rate);
  info.channels = int(audio.channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* raw = sf_open_fd(mFile.Fd(), SFM_WRITE, &info, SF_TRUE);
  if (!raw) mFile.Fail(sf_strerror(nullptr));
  mFile.ReleaseFd();  // the sound file owns the descriptor now
  std::unique_ptr<SNDFILE, SndFileCloser> file(raw);

  const size_t nch = audio.channels.size();
  std::vector<float> chunk(size_t(kChunkFrames) * nch);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(size_t(kChunkFrames), count - done);
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < nch; ++c) chunk[i * nch + c] = audio.channels[c][first + done + i];
    if (sf_writef_float(file.get(), chunk.data(), sf_count_t(n)) != sf_count_t(n)) mFile.Fail(sf_strerror(file.get()));
    done += n;
  }
  sf_write_sync(file.get());
  if (sf_close(file.release()) != 0) mFile.Fail("the file could not be completed");
  mFile.Commit();
}
