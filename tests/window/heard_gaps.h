// What a listener heard of a playback, from a recording of the output aligned sample by
// sample to the audio that should have played: the recording (from its first sound to its
// last) must be that audio, in order and bit for bit, except where it ran
// dry: a run of silence inserted, after which the audio goes on where it was or a few
// frames later. Each such place is one heard dropout. The expected audio must hold no
// exact zeros (noise), so that silence cannot be mistaken for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace windowtest {

struct HeardGap {
  size_t frame;    // of the expected audio, where the gap begins
  size_t silence;  // frames of silence heard
  size_t skipped;  // frames of the expected audio never heard
};

struct Hearing {
  std::vector<HeardGap> gaps;
  size_t heardFrames = 0;  // of the expected audio
  std::string trouble;     // empty when the recording is the audio with gaps
};

// The first channel of a raw recording of interleaved 32-bit float stereo frames.
inline std::vector<float> RawLeftChannel(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  for (float frame[2]; in.read(reinterpret_cast<char*>(frame), sizeof frame);) samples.push_back(frame[0]);
  return samples;
}

// `maxSkip`: the most frames a gap may lose.
inline Hearing Hear(const std::vector<float>& recorded, const std::vector<float>& expected, size_t maxSkip) {
  constexpr size_t kMatch = 16;  // frames that must agree to resume
  Hearing h;
  auto sound = [](float x) { return x != 0.0f; };
  size_t i = size_t(std::find_if(recorded.begin(), recorded.end(), sound) - recorded.begin());
  const size_t end = size_t(std::find_if(recorded.rbegin(), recorded.rend(), sound).base() - recorded.begin());
  // Where the audio at recorded[at] is found in expected[from, to), or npos.
  auto find = [&](size_t at, size_t from, size_t to) {
    const size_t n = std::min(kMatch, end - at);
    for (size_t k = from; k < to && k + n <= expected.size(); ++k)
      if (std::equal(recorded.begin() + long(at), recorded.begin() + long(at + n), expected.begin() + long(k)))
        return k;
    return std::string::npos;
  };
  if (i >= end) {
    h.trouble = "nothing was heard";
    return h;
  }
  // The recording may have begun after the audio did.
  size_t j = find(i, 0, expected.size());
  if (j == std::string::npos) {
    h.trouble = "the first sound heard is not in the audio";
    return h;
  }
  for (;;) {
    while (i < end && j < expected.size() && recorded[i] == expected[j]) ++i, ++j;
    if (i >= end) break;
    if (j >= expected.size()) {
      h.trouble = "more was heard than the audio holds";
      break;
    }
    size_t silence = 0;
    while (i + silence < end && recorded[i + silence] == 0.0f) ++silence;
    const size_t resume = find(i + silence, j, j + maxSkip + 1);
    if (resume == std::string::npos) {
      h.trouble = "after " + std::to_string(j) + " frames the recording is not the audio";
      break;
    }
    h.gaps.push_back({j, silence, resume - j});
    i += silence;
    j = resume;
  }
  h.heardFrames = j;
  return h;
}

}  // namespace windowtest
