// Reading audio files with libsndfile: in blocks from start to end (AudioFileSource), or
// whole into memory as one float array per channel (ReadAudioFile).
//
// Any file libsndfile reads (WAV, AIFF, FLAC, ...) with one or two channels. A file that
// ends before its header says is read as far as it goes; a WAV or AIFF file whose header
// gives its audio no size (a writer that could not go back to fill it in) is read to its
// end (HeaderSizeText says so in both cases). In both, the audio stops where whole chunks
// follow it to the end of the file (metadata is never read as audio: trailing_chunks.h),
// and a file whose chunks follow bytes that are no whole number of frames is refused:
// where its audio ends cannot be told. An empty file of audio gives no frames.
//
// Errors throw std::runtime_error naming the file and what is wrong with it
// (WrongKindError for a state, a preset or a picture given in its place).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// An audio file open for reading in blocks; the memory it takes does not grow with the
// length of its audio.
class AudioFileSource {
 public:
  // Opens the file and reads its header; compressed audio is decoded once to count its
  // frames, so that a damaged stream is refused here.
  explicit AudioFileSource(const std::string& path);
  ~AudioFileSource();
  AudioFileSource(AudioFileSource&&) noexcept;
  AudioFileSource& operator=(AudioFileSource&&) = delete;

  const std::string& Path() const { return mPath; }
  double Rate() const;
  int Channels() const;
  // The frames the file holds: what the reads give in all.
  size_t Frames() const { return mFrames; }
  // What the file's header says it holds; 0: unsaid.
  size_t PromisedFrames() const { return mPromisedFrames; }
  // The header gave the audio no size; what follows was read.
  bool SizeOmitted() const { return mSizeOmitted; }

  // The next frames, interleaved, up to `frames` of them (fewer only at the end, none after
  // it). A file that cannot give all the frames it held when opened (it was cut short, or a
  // read failed) throws: "cannot read audio file 'PATH' past frame N of its M: WHY".
  size_t Read(float* interleaved, size_t frames);

 private:
  struct Reading;
  std::string mPath;
  std::unique_ptr<Reading> mReading;
  size_t mFrames = 0;
  size_t mPromisedFrames = 0;
  bool mSizeOmitted = false;
  size_t mRead = 0;
};

struct AudioData {
  double rate = 0.0;
  std::vector<std::vector<float>> channels;  // all the same length
  size_t promisedFrames = 0;                 // what the file's header says it holds; 0: unsaid
  bool sizeOmitted = false;                  // the header gave the audio no size; what follows was read
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// The whole file, read through an AudioFileSource.
AudioData ReadAudioFile(const std::string& path);

// What a user is told when the header's size of the audio was wrong: the audio read to
// the end past a size of nothing ("audio file 'PATH' says in its header that it holds no
// audio, yet N frames follow: the header's size is wrong"), or the audio ending before
// what the header of a WAV or AIFF file of plain samples promises ("audio file 'PATH' is
// cut off: N frames read of the M its header promises"); empty otherwise.
std::string HeaderSizeText(const AudioFileSource& source);
std::string HeaderSizeText(const std::string& path, const AudioData& audio);
