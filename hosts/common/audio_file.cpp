#include "hosts/common/audio_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "hosts/common/file_bytes.h"
#include "hosts/common/file_kind.h"
#include "hosts/common/trailing_chunks.h"
#include "platform/files/outside_file.h"
#include "platform/files/path_rule.h"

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

// The chunk of sample data in a WAV ("data") or AIFF ("SSND") file, as its header gives it.
struct SampleChunk {
  bool found = false;
  bool aiff = false;
  bool bigEndian = false;  // AIFF, and WAV in a RIFX frame
  off_t sizeAt = 0;   // where its 32-bit size stands
  uint32_t size = 0;  // what that size says (for AIFF with the 8 bytes of offset and block size)
  off_t samplesAt = 0;
  uint32_t unitBytes = 0;  // the audio comes in whole units of this many bytes (frames, blocks); 0: unknown
};

// The unit of the audio a format chunk gives: a WAV's block alignment; an AIFF's frame of
// plain samples (an AIFC's compressed blocks are left unknown).
uint32_t UnitBytes(int fd, uint64_t bodyAt, uint32_t bodySize, bool aiff, bool bigEndian) {
  unsigned char body[22];
  const size_t wanted = aiff ? 22 : 14;
  if (bodySize < (aiff ? 18u : 14u) || !ReadAt(fd, bodyAt, body, std::min<size_t>(wanted, bodySize)))
    return 0;
  if (!aiff) return Number16(body + 12, bigEndian);
  if (bodySize >= 22 && std::memcmp(body + 18, "NONE", 4) != 0 && std::memcmp(body + 18, "sowt", 4) != 0 &&
      std::memcmp(body + 18, "twos", 4) != 0)
    return 0;
  return Number16(body, true) * ((Number16(body + 6, true) + 7) / 8);
}

SampleChunk FindSampleChunk(int fd, uint64_t fileSize) {
  SampleChunk chunk;
  unsigned char head[12];
  if (!ReadAt(fd, 0, head, sizeof head)) return chunk;
  if (std::memcmp(head, "FORM", 4) == 0 && (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
    chunk.aiff = chunk.bigEndian = true;
  else if (std::memcmp(head + 8, "WAVE", 4) == 0 && std::memcmp(head, "RIFX", 4) == 0)
    chunk.bigEndian = true;
  else if (std::memcmp(head + 8, "WAVE", 4) != 0 || std::memcmp(head, "RIFF", 4) != 0)
    return chunk;
  const char* tag = chunk.aiff ? "SSND" : "data";
  const char* format = chunk.aiff ? "COMM" : "fmt ";
  // Every step moves on by at least eight bytes, so the scan ends with the file.
  for (uint64_t at = 12; at + 8 <= fileSize;) {
    unsigned char field[8];
    if (!ReadAt(fd, at, field, sizeof field)) break;
    const uint32_t size = Number32(field + 4, chunk.bigEndian);
    if (std::memcmp(field, format, 4) == 0) chunk.unitBytes = UnitBytes(fd, at + 8, size, chunk.aiff, chunk.bigEndian);
    if (std::memcmp(field, tag, 4) == 0) {
      chunk.found = true;
      chunk.sizeAt = off_t(at + 4);
      chunk.size = size;
      chunk.samplesAt = off_t(at + 8 + (chunk.aiff ? 8 : 0));
      break;
    }
    at += 8 + uint64_t(size) + (size & 1u);
  }
  return chunk;
}

// How much of the sample chunk is audio, where its header does not say: a writer that
// could not go back to the header leaves the size as it started (nothing: 0; for AIFF at
// most the 8 bytes of offset and block size), and one cut off, or one that wrote a size
// it never reached, leaves a size that runs past the end of the file. The audio then
// ends where whole chunks follow it to the end of the file (the metadata a writer adds
// after the audio), else at the end of the file.
struct HeldAudio {
  bool sizeOmitted = false;  // the header's size of nothing is wrong: audio follows
  bool patch = false;        // the size libsndfile reads is `size`, not the header's
  uint32_t size = 0;
  std::string cannotTell;  // why where the audio ends cannot be told; the file is refused
};

HeldAudio AudioTheHeaderDoesNotSize(int fd, uint64_t fileSize, const SampleChunk& chunk) {
  HeldAudio held;
  const uint32_t lead = chunk.aiff ? 8 : 0;  // what the size counts before the audio
  const uint64_t sizedEnd = uint64_t(chunk.sizeAt) + 4 + chunk.size;
  const bool omitted = chunk.size <= lead;
  if (!chunk.found || uint64_t(chunk.samplesAt) >= fileSize || (!omitted && sizedEnd <= fileSize)) return held;
  const uint64_t end = FirstChunksToTheEnd(fd, uint64_t(chunk.samplesAt), fileSize, chunk.bigEndian);
  uint64_t bytes = end - uint64_t(chunk.samplesAt);
  if (end < fileSize && chunk.unitBytes > 0) {
    // Audio of an odd number of bytes has a pad byte (0) before the next chunk. Where
    // frames of one byte leave that open, a 0 is taken as the pad: as 8-bit audio it is
    // the loudest negative sample (or one of silence).
    unsigned char last = 1;
    ReadAt(fd, end - 1, &last, 1);
    const bool padFits = bytes % 2 == 0 && bytes > 0 && (bytes - 1) % chunk.unitBytes == 0;
    if (padFits && (bytes % chunk.unitBytes != 0 || last == 0)) {
      --bytes;
    } else if (bytes % chunk.unitBytes != 0) {
      char id[5] = {};
      ReadAt(fd, end, id, 4);
      held.cannotTell = "its header does not say where its audio ends, and that cannot be told: the chunk '" +
                        std::string(id) + "' at byte " + std::to_string(end) + " follows " + std::to_string(bytes) +
                        " bytes of audio, which are no whole number of its frames of " +
                        std::to_string(chunk.unitBytes) + " bytes";
      return held;
    }
  }
  if (end == fileSize && !omitted) return held;  // cut off: libsndfile reads to the end
  held.sizeOmitted = omitted && bytes > 0;
  held.patch = true;
  held.size = uint32_t(std::min<uint64_t>(bytes + lead, UINT32_MAX));
  return held;
}

// The frames the sample chunk's size says the file holds; 0 when the header does not say
// (a compressed format, a streamed file's placeholder size).
size_t FramesPromised(const SampleChunk& chunk, const SF_INFO& info) {
  const sf_count_t frameBytes = BytesPerSample(info.format) * info.channels;
  const sf_count_t bytes = sf_count_t(chunk.size) - (chunk.aiff ? 8 : 0);
  if (!chunk.found || frameBytes <= 0 || chunk.size == UINT32_MAX || bytes <= 0) return 0;
  return size_t(bytes / frameBytes);
}

// libsndfile reads the outside file through this. Where the header omits the sample
// chunk's size, the four bytes at `patchAt` read as `patch`: the size the file does hold.
struct ReadSource {
  int fd = -1;
  uint64_t fileSize = 0;
  off_t patchAt = -1;  // none
  unsigned char patch[4] = {};
  int error = 0;  // the errno of a read that failed
};

sf_count_t SourceLength(void* user) { return sf_count_t(static_cast<ReadSource*>(user)->fileSize); }
sf_count_t SourceSeek(sf_count_t offset, int whence, void* user) {
  return sf_count_t(lseek(static_cast<ReadSource*>(user)->fd, off_t(offset), whence));
}
sf_count_t SourceTell(void* user) { return SourceSeek(0, SEEK_CUR, user); }
sf_count_t SourceRead(void* data, sf_count_t count, void* user) {
  ReadSource& source = *static_cast<ReadSource*>(user);
  const off_t at = lseek(source.fd, 0, SEEK_CUR);
  ssize_t n;
  do n = read(source.fd, data, size_t(count));
  while (n < 0 && errno == EINTR);
  if (n < 0) source.error = errno;
  if (n <= 0) return 0;
  for (off_t i = 0; i < 4 && source.patchAt >= 0; ++i) {
    const off_t k = source.patchAt + i - at;
    if (k >= 0 && k < off_t(n)) static_cast<unsigned char*>(data)[k] = source.patch[i];
  }
  return sf_count_t(n);
}
sf_count_t SourceWrite(const void*, sf_count_t, void*) { return 0; }

std::string HeaderSizeText(const std::string& path, size_t frames, size_t promisedFrames, bool sizeOmitted) {
  if (sizeOmitted && frames > 0)
    return "audio file '" + path + "' says in its header that it holds no audio, yet " + std::to_string(frames) +
           " frames follow: the header's size is wrong";
  if (frames >= promisedFrames) return {};
  return "audio file '" + path + "' is cut off: " + std::to_string(frames) + " frames read of the " +
         std::to_string(promisedFrames) + " its header promises";
}

}  // namespace

struct AudioFileSource::Reading {
  OutsideFile outside;
  ReadSource source;
  std::unique_ptr<SNDFILE, SndFileCloser> file;
  SF_INFO info{};

  // libsndfile's reading from the start of the file.
  SNDFILE* Start() {
    file.reset();
    info = SF_INFO{};
    if (lseek(source.fd, 0, SEEK_SET) != 0) return nullptr;
    SF_VIRTUAL_IO io{&SourceLength, &SourceSeek, &SourceRead, &SourceWrite, &SourceTell};
    file.reset(sf_open_virtual(&io, SFM_READ, &info, &source));
    return file.get();
  }
};

AudioFileSource::AudioFileSource(const std::string& path) : mPath(path), mReading(std::make_unique<Reading>()) {
  // Opened as every outside file is: a named pipe is refused instead of waited on.
  const std::string why = mReading->outside.Open(path, UINT64_MAX);
  if (!why.empty()) throw std::runtime_error("cannot read audio file '" + path + "': " + why);
  ReadSource& source = mReading->source;
  source.fd = mReading->outside.Fd();
  source.fileSize = mReading->outside.Size();
  const SampleChunk samples = FindSampleChunk(source.fd, source.fileSize);
  const HeldAudio held = AudioTheHeaderDoesNotSize(source.fd, source.fileSize, samples);
  if (!held.cannotTell.empty()) throw std::runtime_error("cannot read audio file '" + path + "': " + held.cannotTell);
  if (held.patch) {
    source.patchAt = samples.sizeAt;
    for (int i = 0; i < 4; ++i)
      source.patch[i] = (unsigned char)(held.size >> (samples.bigEndian ? 24 - 8 * i : 8 * i));
  }
  if (!mReading->Start()) {
    const std::string sndfileWhy = sf_strerror(nullptr);
    RefuseOtherKind(path, {FileKind::Wav, FileKind::Aiff, FileKind::Flac, FileKind::Ogg}, "an audio file");
    throw std::runtime_error("cannot read audio file '" + path + "': " + sndfileWhy);
  }
  const SF_INFO& info = mReading->info;
  if (info.channels < 1 || info.channels > 2)
    throw std::runtime_error("audio file '" + path + "' has " + std::to_string(info.channels) +
                             " channels; only mono and stereo files can be rendered");
  if (info.samplerate <= 0) throw std::runtime_error("audio file '" + path + "' has no sample rate");
  mSizeOmitted = held.sizeOmitted;
  mPromisedFrames = mSizeOmitted ? 0 : FramesPromised(samples, info);

  if (samples.found && BytesPerSample(info.format) > 0) {
    // A WAV or AIFF file of plain samples: libsndfile counts the frames from the size of the
    // sample chunk (as worked out above), held to the end of the file.
    mFrames = size_t(std::max<sf_count_t>(info.frames, 0));
    return;
  }
  // Other files (compressed ones above all) may hold fewer frames than their headers say:
  // decoded once to count them (and to find a damaged stream before anything is rendered),
  // then read again.
  std::vector<float> scratch(size_t(kChunkFrames) * size_t(info.channels));
  for (sf_count_t got; (got = sf_readf_float(mReading->file.get(), scratch.data(), kChunkFrames)) > 0;)
    mFrames += size_t(got);
  if (sf_error(mReading->file.get()) != SF_ERR_NO_ERROR)
    throw std::runtime_error("cannot read audio file '" + path + "': " + sf_strerror(mReading->file.get()));
  if (!mReading->Start()) throw std::runtime_error("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
}

AudioFileSource::~AudioFileSource() = default;
AudioFileSource::AudioFileSource(AudioFileSource&&) noexcept = default;

double AudioFileSource::Rate() const { return mReading->info.samplerate; }
int AudioFileSource::Channels() const { return mReading->info.channels; }

size_t AudioFileSource::Read(float* interleaved, size_t frames) {
  const size_t wanted = std::min(frames, mFrames - mRead);
  size_t got = 0;
  while (got < wanted) {
    const sf_count_t n = sf_readf_float(mReading->file.get(), interleaved + got * size_t(Channels()), sf_count_t(wanted - got));
    if (n <= 0) break;
    got += size_t(n);
  }
  mRead += got;
  const int sndfileError = sf_error(mReading->file.get());
  if (got < wanted || (mRead == mFrames && sndfileError != SF_ERR_NO_ERROR)) {
    const std::string why = mReading->source.error != 0        ? PlainReason(mReading->source.error)
                            : sndfileError != SF_ERR_NO_ERROR ? std::string(sf_strerror(mReading->file.get()))
                                                              : "the file ends there";
    throw std::runtime_error("cannot read audio file '" + mPath + "' past frame " + std::to_string(mRead) +
                             " of its " + std::to_string(mFrames) + ": " + why);
  }
  return got;
}

std::string HeaderSizeText(const AudioFileSource& source) {
  return HeaderSizeText(source.Path(), source.Frames(), source.PromisedFrames(), source.SizeOmitted());
}

AudioData ReadAudioFile(const std::string& path) {
  AudioFileSource source(path);
  AudioData audio;
  audio.rate = source.Rate();
  audio.promisedFrames = source.PromisedFrames();
  audio.sizeOmitted = source.SizeOmitted();
  const size_t nch = size_t(source.Channels());
  audio.channels.assign(nch, std::vector<float>(source.Frames()));
  std::vector<float> chunk(size_t(kChunkFrames) * nch);
  for (size_t done = 0; done < source.Frames();) {
    const size_t got = source.Read(chunk.data(), size_t(kChunkFrames));
    for (size_t c = 0; c < nch; ++c)
      for (size_t i = 0; i < got; ++i) audio.channels[c][done + i] = chunk[i * nch + c];
    done += got;
  }
  return audio;
}

std::string HeaderSizeText(const std::string& path, const AudioData& audio) {
  return HeaderSizeText(path, audio.Frames(), audio.promisedFrames, audio.sizeOmitted);
}
