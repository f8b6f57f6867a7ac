"""Minimum-phase FIR reference: a cascade of second-order sections run on a unit
impulse (scipy.signal.sosfilt), times a gain and the falling half of a squared Hann
window of 2N points.

stdin: N R gain, then R rows of b0 b1 b2 a0 a1 a2. stdout: N values."""
import sys

import numpy as np
from scipy import signal

tokens = sys.stdin.read().split()
n, rows, gain = int(tokens[0]), int(tokens[1]), float(tokens[2])
sos = np.array([float(t) for t in tokens[3:3 + 6 * rows]]).reshape(rows, 6) if rows else None
x = np.zeros(n)
x[0] = 1.0
y = signal.sosfilt(sos, x) if rows else x
window = signal.windows.hann(2 * n, sym=True) ** 2
for v in y * gain * window[n:]:
    print(repr(float(v)))
