"""numpy's FFT in the system's sign convention (forward = e^(+2 pi i k t/n), unscaled).

Argument: "complex" or "real". Reads the input values; prints interleaved (re, im):
complex: n complex inputs interleaved -> n bins; real: n reals -> bins 0..n/2.
"""
import sys

import numpy as np

mode = sys.argv[1]
x = np.array([float(t) for t in sys.stdin.read().split()])
if mode == "complex":
    X = np.conj(np.fft.fft(x[0::2] - 1j * x[1::2]))
else:
    X = np.conj(np.fft.rfft(x))
for v in X:
    print(repr(float(v.real)), repr(float(v.imag)))
