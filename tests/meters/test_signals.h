// Stereo test signals for the meter tests, made from a fixed seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace metertest {

constexpr double kPi = 3.14159265358979323846;

struct Stereo {
  std::vector<double> left;
  std::vector<double> right;
  size_t size() const { return left.size(); }
};

// Pink noise (Kellet's filter on white noise), independent in the two channels, ~-20 dBFS.
inline Stereo PinkNoise(double sampleRate, double seconds, uint32_t seed) {
  const size_t n = static_cast<size_t>(seconds * sampleRate);
  Stereo s{std::vector<double>(n), std::vector<double>(n)};
  std::mt19937 random(seed);
  std::normal_distribution<double> white(0.0, 1.0);
  for (std::vector<double>* channel : {&s.left, &s.right}) {
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (double& out : *channel) {
      const double w = white(random);
      b0 = 0.99886 * b0 + w * 0.0555179;
      b1 = 0.99332 * b1 + w * 0.0750759;
      b2 = 0.96900 * b2 + w * 0.1538520;
      b3 = 0.86650 * b3 + w * 0.3104856;
      b4 = 0.55000 * b4 + w * 0.5329522;
      b5 = -0.7616 * b5 - w * 0.0168980;
      out = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.02;
      b6 = w * 0.115926;
    }
  }
  return s;
}

// Sine bursts of 0.35 s every 0.9 s at 60 Hz, 1 kHz and 8 kHz in turn (the right channel
// one step behind the left), with silence between; the K-weighting sees every region.
inline Stereo SineBursts(double sampleRate, double seconds) {
  const size_t n = static_cast<size_t>(seconds * sampleRate);
  Stereo s{std::vector<double>(n), std::vector<double>(n)};
  const double frequencies[] = {60.0, 1000.0, 8000.0};
  const double amplitudes[] = {0.5, 0.25, 0.125};
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const int burst = static_cast<int>(t / 0.9);
    if (t - burst * 0.9 >= 0.35) continue;
    const int l = burst % 3;
    const int r = (burst + 2) % 3;
    s.left[i] = amplitudes[l] * std::sin(2.0 * kPi * frequencies[l] * t);
    s.right[i] = amplitudes[r] * std::sin(2.0 * kPi * frequencies[r] * t + 0.3);
  }
  return s;
}

// Something like music: a bass line, chords of harmonic tones with plucked envelopes
// panned apart, a kick every 0.5 s and hi-hat noise on the off-beats, mostly right.
inline Stereo MusicLike(double sampleRate, double seconds, uint32_t seed) {
  const size_t n = static_cast<size_t>(seconds * sampleRate);
  Stereo s{std::vector<double>(n), std::vector<double>(n)};
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  const double roots[] = {110.0, 146.83, 164.81, 98.0};  // A, D, E, G
  const double chord[] = {1.0, 1.25, 1.5};
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const int bar = static_cast<int>(t / 2.0) % 4;
    const double beat = std::fmod(t, 0.5);
    const double root = roots[bar];
    double left = 0.0, right = 0.0;
    // Bass: root an octave down, decaying per beat.
    const double bass = 0.3 * std::exp(-beat * 3.0) * std::sin(2.0 * kPi * root * 0.5 * t);
    left += bass;
    right += bass;
    // Chord: three notes of five harmonics each, one envelope per half bar.
    const double envelope = std::exp(-std::fmod(t, 1.0) * 2.5);
    for (int note = 0; note < 3; ++note) {
      double tone = 0.0;
      for (int h = 1; h <= 5; ++h) {
        tone += std::sin(2.0 * kPi * root * 2.0 * chord[note] * h * t + note) / (h * h);
      }
      const double pan = 0.2 + 0.3 * note;  // share of the right channel
      left += 0.08 * envelope * tone * (1.0 - pan);
      right += 0.08 * envelope * tone * pan;
    }
    // Kick: a falling sine burst on every beat.
    const double kickFrequency = 50.0 + 80.0 * std::exp(-beat * 30.0);
    const double kick = 0.5 * std::exp(-beat * 25.0) * std::sin(2.0 * kPi * kickFrequency * beat);
    left += kick;
    right += kick;
    // Hi-hat: short noise on the off-beats.
    const double offBeat = std::fmod(t + 0.25, 0.5);
    const double hat = 0.1 * std::exp(-offBeat * 60.0) * noise(random);
    left += 0.3 * hat;
    right += hat;
    s.left[i] = left;
    s.right[i] = right;
  }
  return s;
}

inline double AmplitudeToDb(double amplitude) { return 20.0 * std::log10(amplitude); }

}  // namespace metertest
