/*
 * Writes 32-bit float WAV through libsndfile's virtual I/O, so every byte passes through a
 * PendingFile that is renamed into place only on Commit. Begin opens the stream, Write appends
 * interleaved frames, and Commit closes the stream to finish the header before committing the
 * file. The bulk Commit runs all three steps over a slice of AudioData.
 */
#include "hosts/common/float_wav_output.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// libsndfile writes through the pending file, so that its bytes meet the one saving rule
// and a failed write keeps its reason ("file too large").
sf_count_t PendingLength(void* user) {
  struct stat info {};
  // Reports the temporary file's current size, or -1 when fstat fails.
  return fstat(static_cast<PendingFile*>(user)->Fd(), &info) == 0 ? sf_count_t(info.st_size) : -1;
}
sf_count_t PendingSeek(sf_count_t offset, int whence, void* user) {
  return sf_count_t(lseek(static_cast<PendingFile*>(user)->Fd(), off_t(offset), whence));
}
sf_count_t PendingRead(void* data, sf_count_t count, void* user) {
  const ssize_t n = read(static_cast<PendingFile*>(user)->Fd(), data, size_t(count));
  // A read error reaches libsndfile as zero bytes read.
  return n < 0 ? 0 : sf_count_t(n);
}
sf_count_t PendingWrite(const void* data, sf_count_t count, void* user) {
  // A write is all or nothing: a failure reports 0 bytes and leaves its reason in the
  // PendingFile's Error().
  return static_cast<PendingFile*>(user)->Write(data, size_t(count)) ? count : 0;
}
sf_count_t PendingTell(void* user) { return PendingSeek(0, SEEK_CUR, user); }

}  // namespace

void FloatWavOutput::SndFileCloser::operator()(SNDFILE* file) const { sf_close(file); }

FloatWavOutput::FloatWavOutput(const std::string& path) : mFile(path, {FileKind::Wav, {}}) {}

FloatWavOutput::~FloatWavOutput() = default;

void FloatWavOutput::Begin(double rate, int channels) {
  SF_INFO info{};
  // The rate is truncated to whole hertz, so 44100.5 becomes 44100.
  info.samplerate = int(rate);
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SF_VIRTUAL_IO io{&PendingLength, &PendingSeek, &PendingRead, &PendingWrite, &PendingTell};
  mSnd.reset(sf_open_virtual(&io, SFM_WRITE, &info, &mFile));
  // The write's own reason (a full disk, say) is preferred over libsndfile's general text; Fail
  // throws.
  if (!mSnd) mFile.Fail(mFile.Error().empty() ? sf_strerror(nullptr) : mFile.Error());
}

void FloatWavOutput::Write(const float* interleaved, size_t frames) {
  if (sf_writef_float(mSnd.get(), interleaved, sf_count_t(frames)) != sf_count_t(frames))
    mFile.Fail(mFile.Error().empty() ? sf_strerror(mSnd.get()) : mFile.Error());
}

void FloatWavOutput::Commit() {
  // Closing writes the header's final sizes.
  if (sf_close(mSnd.release()) != 0 || !mFile.Error().empty())
    mFile.Fail(mFile.Error().empty() ? "the file could not be completed" : mFile.Error());
  // Reached only when closing succeeded with no write error, since Fail throws.
  mFile.Commit();
}

void FloatWavOutput::Commit(const AudioData& audio, size_t first, size_t count) {
  const size_t nch = audio.channels.size();
  Begin(audio.rate, int(nch));
  constexpr size_t kChunkFrames = 65536;
  // One reused buffer of 65536 frames keeps memory fixed whatever `count` is; 100000 frames go out
  // as 65536 and then 34464.
  std::vector<float> chunk(kChunkFrames * nch);
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(kChunkFrames, count - done);
    // Channel c of frame i goes to index i * nch + c.
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < nch; ++c) chunk[i * nch + c] = audio.channels[c][first + done + i];
    Write(chunk.data(), n);
    done += n;
  }
  Commit();
}
