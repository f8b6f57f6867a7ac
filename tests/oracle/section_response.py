"""Complex response of second-order sections, by scipy.signal.freqz.

Reads rows "b0 b1 b2 a0 a1 a2 f fs" from standard input; prints per row the magnitude
in dB and the real and imaginary parts of H(e^(j 2 pi f/fs)).
"""
import sys

import numpy as np
from scipy import signal

values = [float(t) for t in sys.stdin.read().split()]
for i in range(0, len(values), 8):
    b = values[i:i + 3]
    a = values[i + 3:i + 6]
    f, fs = values[i + 6], values[i + 7]
    _, h = signal.freqz(b, a, worN=[2.0 * np.pi * f / fs])
    h = complex(h[0])
    mag = abs(h)
    db = 20.0 * np.log10(mag) if mag > 0 else -1000.0
    print(repr(float(db)), repr(h.real), repr(h.imag))
