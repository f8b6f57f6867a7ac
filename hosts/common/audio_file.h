// Whole audio files in memory as one float array per channel, read and written with libsndfile.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hosts/common/pending_file.h"

struct AudioData {
  double rate = 0.0;
  std::vector<std::vector<float>> channels;  // all the same length
  size_t promisedFrames = 0;                 // what the file's header says it holds; 0: unsaid
  bool sizeOmitted = false;                  // the header gave the audio no size; what follows was read
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads any file libsndfile reads (WAV, AIFF, ...) with one or two channels. Throws
// std::runtime_error naming the file and what is wrong with it (WrongKindError for a
// state, a preset or a picture given in its place). A file that ends before
// its header says is read as far as it goes; a WAV or AIFF file whose header gives its
// audio no size (a writer that could not go back to fill it in) is read to its end
// (HeaderSizeText says so in both cases). In both, the audio stops where whole chunks
// follow it to the end of the file (metadata is never read as audio), and a file whose
// chunks follow bytes that are no whole number of frames is refused: where its audio ends
// cannot be told. An empty file of audio gives no frames.
AudioData ReadAudioFile(const std::string& path);

// What a user is told when the header's size of the audio was wrong: the audio read to
// the end past a size of nothing ("audio file 'PATH' says in its header that it holds no
// audio, yet N frames follow: the header's size is wrong"), or the audio ending before
// what the header of a WAV or AIFF file of plain samples promises ("audio file 'PATH' is
// cut off: N frames read of the M its header promises"); empty otherwise.
std::string HeaderSizeText(const std::string& path, const AudioData& audio);

// A 32-bit float WAV that appears under its name only once it is complete (PendingFile); it
// replaces nothing but a WAV file.
class FloatWavOutput {
 public:
  explicit FloatWavOutput(const std::string& path) : mFile(path, {FileKind::Wav, {}}) {}

  // Writes frames [first, first + count) of `audio` and renames the file into place.
  void Commit(const AudioData& audio, size_t first, size_t count);

 private:
  PendingFile mFile;
};
