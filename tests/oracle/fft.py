"""numpy's FFT in the system's sign convention (forward = e^(+2 pi i k t/n), unscaled).

Argument: "complex" or "real". Standard input holds transforms one after another, each
as its length n followed by its input (complex: n interleaved pairs; real: n values).
Prints each transform's bins as interleaved (re, im): complex n bins, real bins 0..n/2.
"""
import sys

import numpy as np

mode = sys.argv[1]
tokens = sys.stdin.read().split()
at = 0
while at < len(tokens):
    n = int(float(tokens[at]))
    at += 1
    count = 2 * n if mode == "complex" else n
    x = np.array([float(t) for t in tokens[at:at + count]])
    at += count
    if mode == "complex":
        X = np.conj(np.fft.fft(x[0::2] - 1j * x[1::2]))
    else:
        X = np.conj(np.fft.rfft(x))
    for v in X:
        print(repr(float(v.real)), repr(float(v.imag)))
