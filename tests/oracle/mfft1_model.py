"""Numpy model of the second fractional-octave analyser.

Arguments: way N fs channels frames select band_mode T block mid_side delay
  (T below 0: the time constant is never set)
  way 0: Process (the block analysis) in blocks of `block` frames;
  way 1: FeedHistory in blocks (each followed by the hop-N history analysis);
  way 2: FeedThroughDelay in blocks, each followed by AnalyseAtDisplayRate.
Standard input: the number of bands, the band frequencies, then frames x channels
samples (frame-major).
Prints: new_data, frame_count, pending, magnitude (N), average bins (N), smoothed bins
(N), band average (B), band smoothed (B).
"""
import sys

import numpy as np

LIFT = 10.0 ** 0.55
DEFAULT_COEFF = 10.0 ** (-1.0 / 4.41)


def flat_top(n):
    d = 2.0 * np.pi / (n - 1)
    j = np.arange(n)
    w = (1 - 1.93 * np.cos(j * d) + 1.29 * np.cos(2 * j * d) - 0.388 * np.cos(3 * j * d)
         + 0.028 * np.cos(4 * j * d))
    return w / w.sum() * LIFT


def band_means(bins, freqs, fs, out):
    n_bins, n_bands = len(bins), len(freqs)
    w = fs / 2.0 / (n_bins - 1)
    for i in range(n_bands):
        last = i == n_bands - 1
        upper = freqs[i] if last else freqs[i + 1]
        if fs / 2.0 < upper:
            continue
        lo = int((freqs[0] if i == 0 else freqs[i - 1]) / w)
        hi = int(upper / w)
        out[i] = np.mean(bins[lo:hi + 1])


class Model:
    def __init__(self, n, fs, channels, select, band_mode, t, freqs):
        self.n, self.fs, self.channels = n, fs, channels
        self.select, self.band_mode, self.freqs = select, band_mode, freqs
        self.window = flat_top(2 * n)
        self.frame = np.zeros(2 * n)
        self.fill = 0
        self.magnitude = np.zeros(n)
        self.avg_bins = np.zeros(n)
        self.smooth_bins = np.zeros(n)
        self.band_mean = np.zeros(len(freqs))
        self.band_avg = np.zeros(len(freqs))
        self.band_smooth = np.zeros(len(freqs))
        self.count = 1
        self.new_data = 0
        self.length = int(2.0 * fs)
        self.history = np.zeros((channels, self.length))
        self.write = self.read = self.pending = 0
        if t < 0:  # never set: the defaults
            self.t, self.hold = 1.0, False
            self.release = self.attack = DEFAULT_COEFF
            return
        self.t = max(t, 0.001)
        self.hold = self.t > 9.998
        self.release = 1.0 if self.hold else 10.0 ** (-n / (self.t * fs))
        self.attack = 0.0 if self.hold else 10.0 ** (-n / (self.t / 10.0 * fs))

    def pick(self, values):
        if self.select == -1:
            return values.sum()
        return values[self.select] if 0 <= self.select < len(values) else 0.0

    def transform(self):
        self.magnitude = np.abs(np.fft.rfft(self.frame * self.window))[:self.n]

    def block(self, x):
        n = self.n
        for row in x:
            self.frame[n + self.fill] = self.pick(row)
            self.fill += 1
            if self.fill < n:
                continue
            self.fill = 0
            self.transform()
            self.frame[:n] = self.frame[n:]
            band_means(self.magnitude, self.freqs, self.fs, self.band_mean)
            xc = 10.0 ** (-n / (self.fs * self.t))
            f = self.count
            if self.band_mode == 2:
                self.band_avg = (self.band_avg * (f - 1) + self.band_mean) / f
                self.band_smooth = (self.band_smooth - self.band_mean) * xc + self.band_mean
            elif self.band_mode == 3:
                self.band_avg = np.maximum(self.band_avg, self.band_mean)
            self.count += 1
            self.new_data = 1

    def feed(self, x, mid_side, delays):
        for row in x:
            v = np.array(row, dtype=np.float64)
            if mid_side and self.channels >= 2:
                v[0], v[1] = (row[0] + row[1]) / 2.0, (row[0] - row[1]) / 2.0
            if delays is not None:
                for c in range(min(2, self.channels)):
                    v[c] = delays[c].step(v[c])
            if self.pending == self.length:
                continue
            self.history[:, self.write] = v
            self.write = (self.write + 1) % self.length
            self.pending += 1

    def bin_stats(self, rise, fall):
        f = self.count
        m = self.magnitude
        self.avg_bins = (self.avg_bins * (f - 1) + m) / f
        if self.hold:
            self.smooth_bins = np.maximum(self.smooth_bins, m)
        else:
            s = self.smooth_bins
            c = np.where(m > s, rise, fall)
            self.smooth_bins = (s - m) * c + m
        self.count += 1
        if self.count > 2147483645:
            self.count = 1
        self.new_data = 1

    def next_history(self, count):
        out = np.empty(count)
        for i in range(count):
            out[i] = self.pick(self.history[:, self.read])
            self.read = (self.read + 1) % self.length
        self.pending -= count
        return out

    def analyse_history(self):
        n = self.n
        if self.pending <= n:
            return
        for _ in range(self.pending // n):
            self.frame[n:] = self.next_history(n)
            self.transform()
            self.bin_stats(self.attack, self.release)
            self.frame[:n] = self.frame[n:]

    def analyse_display_rate(self):
        n, step = self.n, max(1, self.n // 8)
        hop = self.fs / 60.0
        if self.pending > step:
            rise = 10.0 ** (-(hop / 8.0) / (self.t / 200.0 * self.fs))
            fall = 10.0 ** (-(hop / 8.0) / (self.t / 100.0 * self.fs))
            for _ in range(self.pending // step):
                self.frame[2 * n - step:] = self.next_history(step)
                self.transform()
                self.bin_stats(rise, fall)
                self.frame[:2 * n - step] = self.frame[step:].copy()
        band_means(self.smooth_bins, self.freqs, self.fs, self.band_smooth)
        band_means(self.avg_bins, self.freqs, self.fs, self.band_avg)


class Delay:
    def __init__(self, length):
        self.buf = np.zeros(max(length, 1))
        self.length, self.pos = length, 0

    def step(self, x):
        if self.length <= 0:
            return x
        out = self.buf[self.pos]
        self.buf[self.pos] = x
        self.pos = self.pos + 1 if self.pos + 1 < self.length else 0
        return out


def main():
    a = sys.argv[1:]
    way, n, fs, channels, frames = int(a[0]), int(a[1]), float(a[2]), int(a[3]), int(a[4])
    select, band_mode, t, block = int(a[5]), int(a[6]), float(a[7]), int(a[8])
    mid_side, delay = a[9] == "1", min(int(a[10]), 65536)
    data = sys.stdin.read().split()
    n_bands = int(data[0])
    freqs = np.array(data[1:1 + n_bands], dtype=np.float64)
    x = np.array(data[1 + n_bands:], dtype=np.float64).reshape(frames, channels)
    m = Model(n, fs, channels, select, band_mode, t, freqs)
    delays = [Delay(delay), Delay(delay)]
    for start in range(0, frames, block):
        chunk = x[start:start + block]
        if way == 0:
            m.block(chunk)
        elif way == 1:
            m.feed(chunk, mid_side, None)
            m.analyse_history()
        else:
            m.feed(chunk, mid_side, delays)
            m.analyse_display_rate()
    out = [m.new_data, m.count, m.pending]
    for arr in (m.magnitude, m.avg_bins, m.smooth_bins, m.band_avg, m.band_smooth):
        out += list(arr)
    sys.stdout.write("\n".join(repr(float(v)) for v in out))


main()
