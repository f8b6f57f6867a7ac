#!/usr/bin/env python3
"""Writes the bundled example: six seconds of a small stereo arrangement (a bass line,
chords of harmonic tones with envelopes, kick, snare and hi-hat from shaped noise),
16-bit at 44.1 kHz, made here so that no third-party audio is needed.

    python3 tools/make_example.py [OUT]   (default resources/examples/example.wav)
"""
import os
import sys
import wave

import numpy as np
from scipy import signal

RATE = 44100
SECONDS = 6.0
BEAT = 0.375  # 160 beats per minute, in seconds


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def tone(hz, length, partials, decay):
    """A harmonic tone: partials' amplitudes falling as given, a short attack, exponential decay."""
    t = np.arange(int(length * RATE)) / RATE
    out = np.zeros_like(t)
    for k, amp in enumerate(partials, start=1):
        if k * hz < 0.45 * RATE:
            out += amp * np.sin(2 * np.pi * k * hz * t)
    env = np.minimum(t / 0.01, 1.0) * np.exp(-t / decay)
    return out * env


def place(track, sound, start, gains=(1.0, 1.0)):
    i = int(start * RATE)
    n = min(len(sound), track.shape[1] - i)
    if n > 0:
        track[0, i:i + n] += gains[0] * sound[:n]
        track[1, i:i + n] += gains[1] * sound[:n]


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "resources", "examples", "example.wav")
    rng = np.random.default_rng(20261214)
    mix = np.zeros((2, int(SECONDS * RATE)))
    beats = int(SECONDS / BEAT)

    # Bass: root notes of A minor, F, C, G, two beats each.
    roots = [45, 41, 48, 43]
    for b in range(0, beats, 2):
        root = roots[(b // 4) % 4]
        place(mix, tone(midi_hz(root), 2 * BEAT, [1.0, 0.5, 0.25, 0.12], 0.35), b * BEAT, (0.5, 0.5))

    # Chords: three voices, spread left and right, one per bar of four beats.
    chords = [[57, 60, 64], [53, 57, 60], [55, 60, 64], [55, 59, 62]]
    for bar in range(0, beats, 4):
        for v, note in enumerate(chords[(bar // 4) % 4]):
            pan = [(0.30, 0.12), (0.2, 0.2), (0.12, 0.30)][v]
            place(mix, tone(midi_hz(note), 4 * BEAT, [1.0, 0.6, 0.4, 0.25, 0.15, 0.1], 0.9), bar * BEAT, pan)

    # A melody above, an octave of arpeggio on the half beats.
    for h in range(2 * beats):
        chord = chords[(h // 8) % 4]
        note = chord[h % 3] + 12
        place(mix, tone(midi_hz(note), BEAT, [1.0, 0.3, 0.1], 0.12), h * BEAT / 2, (0.10, 0.16))

    # Kick: a falling sine burst on every beat.
    t = np.arange(int(0.3 * RATE)) / RATE
    kick = np.sin(2 * np.pi * (45 * t + 60 * 0.03 * (1 - np.exp(-t / 0.03)))) * np.exp(-t / 0.12)
    # Snare: band-passed noise with a body tone, on beats two and four.
    sos_snare = signal.butter(2, [180, 6000], btype="bandpass", fs=RATE, output="sos")
    snare_noise = signal.sosfilt(sos_snare, rng.standard_normal(len(t)))
    snare = (0.6 * snare_noise / np.max(np.abs(snare_noise)) + 0.4 * np.sin(2 * np.pi * 190 * t)) * np.exp(-t / 0.06)
    # Hi-hat: high-passed noise, short, on the half beats.
    sos_hat = signal.butter(4, 7000, btype="highpass", fs=RATE, output="sos")
    hat_len = int(0.08 * RATE)
    for b in range(beats):
        place(mix, kick, b * BEAT, (0.55, 0.55))
        if b % 2 == 1:
            place(mix, snare, b * BEAT, (0.35, 0.30))
    for h in range(2 * beats):
        hat = signal.sosfilt(sos_hat, rng.standard_normal(hat_len)) * np.exp(-np.arange(hat_len) / RATE / 0.02)
        place(mix, hat, h * BEAT / 2, (0.12, 0.2) if h % 2 else (0.2, 0.12))

    # Fade in and out, and leave headroom.
    fade = int(0.02 * RATE)
    mix[:, :fade] *= np.linspace(0, 1, fade)
    tail = int(0.5 * RATE)
    mix[:, -tail:] *= np.linspace(1, 0, tail)
    mix *= 10 ** (-3 / 20) / np.max(np.abs(mix))

    pcm = np.round(mix.T * 32767).astype("<i2")
    with wave.open(out_path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


if __name__ == "__main__":
    main()
