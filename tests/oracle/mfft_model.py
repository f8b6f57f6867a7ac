"""Numpy model of the offline FFT analyser and of its band averaging.

feed N fs channels frames repeats resolution band_mode map_bands
    Standard input: frames x channels samples (frame-major). The recording is fed
    `repeats` times end to start. Prints frame_ready, frame_count, the average (N), the
    maximum hold (N), then, when map_bands is 1, the resolution is not 0 and a frame
    came out, the two band arrays of the log band table.
bands sample_rate num_bins num_bands single_bin_ends
    Standard input: num_bins bins, then num_bands band frequencies, then num_bands old
    band values. Prints the band values.
"""
import sys

import numpy as np

BH4 = (0.358750287312166, -0.4882901074726, 0.141279712970519, -0.011679892244715)
LIFT = 10.0 ** 0.4
BANDS_PER_OCTAVE = {1: 1, 2: 3, 3: 6, 4: 12, 5: 24}


def window(n):
    d = 2.0 * np.pi / (n - 1)
    j = np.arange(n)
    w = sum(c * np.cos(k * j * d) for k, c in enumerate(BH4))
    return w / w.sum() * LIFT


def band_values(bins, freqs, fs, old, single_bin_ends):
    out = np.array(old, dtype=np.float64)
    n_bins, n_bands = len(bins), len(freqs)
    w = fs / 2.0 / (n_bins - 1)
    for i in range(n_bands):
        last = i == n_bands - 1
        upper = freqs[i] if last else freqs[i + 1]
        if fs / 2.0 < upper:
            continue
        if single_bin_ends and (i == 0 or last):
            out[i] = bins[int(freqs[i] / w)]
            continue
        lo = int((freqs[0] if i == 0 else freqs[i - 1]) / w)
        hi = int(upper / w)
        out[i] = np.mean(bins[lo:hi + 1])
    return out


def log_bands(resolution):
    d = BANDS_PER_OCTAVE.get(resolution, 1)
    f = 10.0 * 2.0 ** (np.arange(11 * d + 1) / d)
    f[-1] = 22000.0
    return f


def feed(args, data):
    n, fs, channels, frames, repeats = int(args[0]), float(args[1]), int(args[2]), int(args[3]), int(args[4])
    resolution, band_mode, map_bands = int(args[5]), int(args[6]), args[7] == "1"
    x = np.array(data, dtype=np.float64).reshape(frames, channels).sum(axis=1)
    x = np.tile(x, repeats)
    win = window(2 * n)
    history = np.zeros(2 * n)
    total = np.zeros(n)
    max_hold = np.zeros(n)
    peak = np.zeros(n)
    smoothed = np.zeros(n)
    a = 10.0 ** (-n / (fs * 0.01))
    count = 1
    for start in range(0, len(x) - n + 1, n):
        history = np.concatenate([history[n:], x[start:start + n]])
        m = np.abs(np.fft.rfft(history * win))[:n]
        total += m
        smoothed = (smoothed - m) * a + m
        max_hold = np.maximum(max_hold, m)
        peak = np.where(m > peak, m, peak * 0.25)
        count += 1
    average = total / (count - 1) if count > 1 else total
    out = [1 if count > 1 else 0, count] + list(average) + list(max_hold)
    if map_bands and resolution != 0 and count > 1:
        freqs = log_bands(resolution)
        zero = np.zeros(len(freqs))
        first, second = (average, smoothed) if band_mode in (0, 2) else (max_hold, peak)
        if band_mode in (0, 1, 2, 3):
            out += list(band_values(first, freqs, fs, zero, True))
            out += list(band_values(second, freqs, fs, zero, True))
    return out


def bands(args, data):
    fs, n_bins, n_bands, ends = float(args[0]), int(args[1]), int(args[2]), args[3] == "1"
    v = np.array(data, dtype=np.float64)
    bins, freqs, old = v[:n_bins], v[n_bins:n_bins + n_bands], v[n_bins + n_bands:]
    return list(band_values(bins, freqs, fs, old, ends))


def main():
    data = sys.stdin.read().split()
    mode, args = sys.argv[1], sys.argv[2:]
    out = feed(args, data) if mode == "feed" else bands(args, data)
    sys.stdout.write("\n".join(repr(float(v)) for v in out))


if __name__ == "__main__":
    main()
