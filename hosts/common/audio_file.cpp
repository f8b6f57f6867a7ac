#include "hosts/common/audio_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "platform/files/outside_file.h"

namespace {

constexpr sf_count_t kChunkFrames = 65536;

struct SndFileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

// Bytes a sample takes in the file, for the formats whose data chunk is plain samples;
// 0 for the others (compressed), whose frame count the chunk's size does not tell.
sf_count_t BytesPerSample(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
  }
}

// The frames the header's sample-data chunk says it holds (WAV "data", AIFF "SSND"); 0 when
// the header does not say (a compressed format, a streamed file's placeholder size).
size_t PromisedFrames(SNDFILE* file, const SF_INFO& info) {
  const sf_count_t frameBytes = BytesPerSample(info.format) * info.channels;
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const bool aiff = major == SF_FORMAT_AIFF;
  if (frameBytes <= 0 || (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && !aiff)) return 0;
  SF_CHUNK_INFO chunk{};
  std::snprintf(chunk.id, sizeof chunk.id, "%s", aiff ? "SSND" : "data");
  chunk.id_size = 4;
  SF_CHUNK_ITERATOR* it = sf_get_chunk_iterator(file, &chunk);
  if (!it || sf_get_chunk_size(it, &chunk) != SF_ERR_NO_ERROR) return 0;
  // An AIFF sound chunk starts with its offset and block size.
  const sf_count_t bytes = sf_count_t(chunk.datalen) - (aiff ? 8 : 0);
  if (chunk.datalen == 0 || chunk.datalen == UINT32_MAX || bytes <= 0) return 0;
  return size_t(bytes / frameBytes);
}

// libsndfile writes through the pending file, so that its bytes meet the one saving rule
// and a failed write keeps its reason ("file too large").
sf_count_t FileLength(void* user) {
  struct stat info {};
  return fstat(static_cast<PendingFile*>(user)->Fd(), &info) == 0 ? sf_count_t(info.st_size) : -1;
}
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  return sf_count_t(lseek(static_cast<PendingFile*>(user)->Fd(), off_t(offset), whence));
}
sf_count_t Read(void* data, sf_count_t count, void* user) {
  const ssize_t n = read(static_cast<PendingFile*>(user)->Fd(), data, size_t(count));
  return n < 0 ? 0 : sf_count_t(n);
}
sf_count_t Write(const void* data, sf_count_t count, void* user) {
  return static_cast<PendingFile*>(user)->Write(data, size_t(count)) ? count : 0;
}
sf_count_t Tell(void* user) { return Seek(0, SEEK_CUR, user); }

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
  if (!raw) {
    const std::string sndfileWhy = sf_strerror(nullptr);
    RefuseOtherKind(path, {FileKind::Wav, FileKind::Aiff}, "an audio file");
    throw std::runtime_error("cannot read audio file '" + path + "': " + sndfileWhy);
  }
  const std::unique_ptr<SNDFILE, SndFileCloser> file(raw);
  if (info.channels < 1 || info.channels > 2)
    throw std::runtime_error("audio file '" + path + "' has " + std::to_string(info.channels) +
                             " channels; only mono and stereo files can be rendered");
  if (info.samplerate <= 0) throw std::runtime_error("audio file '" + path + "' has no sample rate");

  AudioData audio;
  audio.rate = info.samplerate;
  audio.promisedFrames = PromisedFrames(file.get(), info);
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

std::string CutOffText(const std::string& path, const AudioData& audio) {
  if (audio.Frames() >= audio.promisedFrames) return {};
  return "audio file '" + path + "' is cut off: " + std::to_string(audio.Frames()) + " frames read of the " +
         std::to_string(audio.promisedFrames) + " its header promises";
}

void FloatWavOutput::Commit(const AudioData& audio, size_t first, size_t count) {
  SF_INFO info{};
  info.samplerate = int(audio.rate);
  info.channels = int(audio.channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SF_VIRTUAL_IO io{&FileLength, &Seek, &Read, &Write, &Tell};
  SNDFILE* raw = sf_open_virtual(&io, SFM_WRITE, &info, &mFile);
  if (!raw) mFile.Fail(mFile.Error().empty() ? sf_strerror(nullptr) : mFile.Error());
  std::unique_ptr<SNDFILE, SndFileCloser> file(raw);

  const size_t nch = audio.channels.size();
  std::vector<float> chunk(size_t(kChunkFrames) * nch);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(size_t(kChunkFrames), count - done);
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < nch; ++c) chunk[i * nch + c] = audio.channels[c][first + done + i];
    if (sf_writef_float(file.get(), chunk.data(), sf_count_t(n)) != sf_count_t(n))
      mFile.Fail(mFile.Error().empty() ? sf_strerror(file.get()) : mFile.Error());
    done += n;
  }
  // Closing writes the header's final sizes.
  if (sf_close(file.release()) != 0 || !mFile.Error().empty())
    mFile.Fail(mFile.Error().empty() ? "the file could not be completed" : mFile.Error());
  mFile.Commit();
}
