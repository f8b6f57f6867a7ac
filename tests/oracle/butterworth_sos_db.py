"""Magnitude in dB of scipy's digital Butterworth designs (second-order sections).

Each input line: kind order fs edge1 edge2 f1 f2 ... (kind: lowpass, highpass, bandpass,
bandstop; edge2 is read only by the band kinds). Prints one dB value per frequency, in order;
an exact zero reads -1000.
"""
import sys

import numpy as np
from scipy import signal

out = []
for line in sys.stdin:
    tokens = line.split()
    if not tokens:
        continue
    kind, order, fs, e1, e2 = tokens[0], int(tokens[1]), float(tokens[2]), float(tokens[3]), float(tokens[4])
    freqs = np.array([float(t) for t in tokens[5:]])
    wn = [e1, e2] if kind in ("bandpass", "bandstop") else e1
    sos = signal.butter(order, wn, btype=kind, fs=fs, output="sos")
    _, h = signal.sosfreqz(sos, worN=freqs, fs=fs)
    mag = np.abs(h)
    for m in mag:
        out.append(repr(float(20 * np.log10(m))) if m > 0 else "-1000.0")
print("\n".join(out))
