"""Windows from scipy.signal.windows and numpy, for the definitions the system shares.

Reads pairs "n type" from standard input; prints the n values of each window in turn.
"""
import sys

import numpy as np
from scipy.signal import windows

BH4 = [0.358750287312166, 0.4882901074726, 0.141279712970519, 0.011679892244715]
FLAT = [1.0, 1.93, 1.29, 0.388, 0.028]
BH7 = [0.2712203605850388, 0.4334446123274422, 0.2180041228929303, 0.06578534329560609,
       0.01076186730534183, 0.0007700127105808265, 0.00001368088305992921]
KAISER = {2: 4.0, 3: 5.0, 4: 6.0, 5: 8.0}


def window(n, kind):
    j = np.arange(n)
    if kind in KAISER:
        beta = KAISER[kind]
        u = (j - n // 2) / (n - 1)
        w = np.i0(beta * np.sqrt(1.0 - u * u)) / np.i0(beta)
    elif kind == 1:
        w = windows.blackman(n)
    elif kind == 6:
        w = windows.boxcar(n)
    elif kind == 7:
        w = windows.hann(n)
    elif kind == 8:
        w = windows.bartlett(n)
    elif kind == 9:
        w = windows.general_cosine(n, BH4)
    elif kind == 10:
        w = windows.general_cosine(n, FLAT)
    elif kind == 11:
        w = windows.hann(n) ** 2
    elif kind == 12:
        x = (j - n // 2) / (4.0 * np.pi)
        w = np.sinc(x / np.pi)
    elif kind == 13:
        w = windows.general_cosine(n, BH7)
    else:
        w = windows.general_hamming(n, 0.53836)
    return w


pairs = [int(t) for t in sys.stdin.read().split()]
for i in range(0, len(pairs), 2):
    for v in window(pairs[i], pairs[i + 1]):
        print(repr(float(v)))
