"""Matched second-order designs (Vicanek 2016) by their direct formulas, in extended precision.

Reads rows "design f gain q fs" (design 17 peak, 18 high-pass, 19 low-pass, 20 band-pass);
prints b0 b1 b2 a1 a2 per row (a0 = 1). Where the direct formulas are well conditioned
(f0 not far below fs/10, moderate Q) they are an independent check of the regrouped ones.
"""
import sys

import numpy as np

L = np.longdouble


def sqrt_pos(v):
    return np.sqrt(max(L(0), v))


def design(kind, f, gain, q, fs):
    w = L(2) * L(np.pi) * L(f) / L(fs)
    g = L(10) ** (L(gain) / L(20))
    q = L(q)
    if kind == 17:
        z = L(1) / (L(2) * q * np.sqrt(g))
        complex_pair = L(4) * g * q * q > 1
    else:
        z = L(1) / (L(2) * q)
        complex_pair = L(2) * q > 1
    a2 = np.exp(L(-2) * z * w)
    if complex_pair:
        a1 = L(-2) * np.exp(-z * w) * np.cos(sqrt_pos(L(1) - z * z) * w)
    else:
        a1 = L(-2) * np.exp(-z * w) * np.cosh(sqrt_pos(z * z - L(1)) * w)
    p1 = np.sin(w / L(2)) ** 2
    p0 = L(1) - p1
    p2 = L(4) * p0 * p1
    s0 = L(1) + a1 + a2
    A0, A1, A2 = s0 ** 2, (L(1) - a1 + a2) ** 2, L(-4) * a2
    R = A0 * p0 + A1 * p1 + A2 * p2
    if kind == 17:
        R1 = R * g * g
        R2 = (-A0 + A1 + L(4) * (p0 - p1) * A2) * g * g
        B2 = (R1 - R2 * p1 - A0) / (L(4) * p1 * p1)
        B1 = R2 + A0 + L(4) * (p1 - p0) * B2
        b1 = (s0 - sqrt_pos(B1)) / L(2)
        V = s0 - b1
        b0 = (V + sqrt_pos(V * V + B2)) / L(2)
        b2 = -B2 / (L(4) * b0)
    elif kind == 18:
        b0 = q * sqrt_pos(R) / (L(4) * p1)
        b1, b2 = L(-2) * b0, b0
    elif kind == 19:
        B1 = (q * q * R - A0 * p0) / p1
        b0 = (s0 + sqrt_pos(B1)) / L(2)
        b1, b2 = s0 - b0, L(0)
    else:
        R2 = -A0 + A1 + L(4) * (p0 - p1) * A2
        B2 = (R - R2 * p1) / (L(4) * p1 * p1)
        B1 = R2 + L(4) * (p1 - p0) * B2
        b1 = -sqrt_pos(B1) / L(2)
        b0 = (sqrt_pos(b1 * b1 + B2) - b1) / L(2)
        b2 = -b0 - b1
    return [b0, b1, b2, a1, a2]


values = [float(t) for t in sys.stdin.read().split()]
for i in range(0, len(values), 5):
    row = design(int(values[i]), *values[i + 1:i + 5])
    print(" ".join(repr(float(v)) for v in row))
