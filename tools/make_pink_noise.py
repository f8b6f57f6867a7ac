#!/usr/bin/env python3
"""Writes pink noise (power falling 3 dB per octave) as a 16-bit WAV, for speed runs and
the ThreadSanitizer run of the command-line host.

    python3 tools/make_pink_noise.py OUT SECONDS [RATE=48000] [CHANNELS=2]
"""
import sys
import wave

import numpy as np


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, seconds = sys.argv[1], float(sys.argv[2])
    rate = int(sys.argv[3]) if len(sys.argv) > 3 else 48000
    channels = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    n = int(seconds * rate)
    rng = np.random.default_rng(1)
    freqs = np.fft.rfftfreq(n, 1.0 / rate)
    shape = np.zeros_like(freqs)
    shape[1:] = 1.0 / np.sqrt(freqs[1:])
    data = np.empty((n, channels))
    for c in range(channels):
        spectrum = (rng.standard_normal(len(freqs)) + 1j * rng.standard_normal(len(freqs))) * shape
        data[:, c] = np.fft.irfft(spectrum, n)
    data *= 0.5 / np.max(np.abs(data))
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.round(data * 32767).astype("<i2").tobytes())


if __name__ == "__main__":
    main()
