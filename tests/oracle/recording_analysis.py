"""Model of the analysis that turns a recording into a reference curve.

recording_analysis.py path N
    Reads the WAV file with scipy (integer samples scaled by 2^-(bits-1)), sums the
    channels, feeds the recording end to start until at least N samples went in, runs
    the offline analyser model of mfft_model.py (2N-point Blackman-Harris frames every N
    samples, average of the magnitudes) and averages the result onto the bands.
    Standard input: the band frequencies, then as many old band values.
    Prints the rate, the channel count, the frames, the samples fed, frame_ready, the N
    average bins, then the band values.
"""
import math
import os
import sys

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mfft_model  # noqa: E402


def main():
    path, n = sys.argv[1], int(sys.argv[2])
    rate, x = wavfile.read(path)
    if x.dtype.kind == "i":
        x = x.astype(np.float64) / float(2 ** (8 * x.dtype.itemsize - 1))
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    frames, channels = x.shape
    repeats = max(1, math.ceil(n / frames))
    fed = mfft_model.feed([n, rate, channels, frames, repeats, 3, 0, "0"], x.reshape(-1))
    ready, average = fed[0], np.array(fed[2:2 + n])
    data = np.array(sys.stdin.read().split(), dtype=np.float64)
    bands = len(data) // 2
    freqs, old = data[:bands], data[bands:]
    values = mfft_model.band_values(average, freqs, float(rate), old, True)
    out = [rate, channels, frames, frames * repeats, ready] + list(average) + list(values)
    sys.stdout.write("\n".join(repr(float(v)) for v in out))


main()
