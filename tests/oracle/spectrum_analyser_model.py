"""Float64 model of the live spectrum analyser.

Arguments: channels hop bins sample_rate attack_ms release_ms slope offset
           delta_on delta_boost channel_on_mask frames
Standard input: frames x channels x hop samples (frame-major, then channel).
Prints, after the last frame: the smoothed spectra (channels x bins), the peak holds
(channels x bins) and the delta (bins).
"""
import sys

import numpy as np

HOP_FACTOR = [0.5, 0.25, 1.0, 0.125, 1.0, 1.0, 1.0, 0.0625]
GAIN_DB = {2048: 7.0, 4096: 10.0, 8192: 13.0, 16384: 16.0, 32768: 19.0}
SILENT_DB = 20.0 * np.log10(np.finfo(np.float32).tiny)  # -758.5956...


def coefficient(ms, g):
    frames = ms / 1000.0 * g
    return 0.0 if frames <= 0.0 else 10.0 ** (-1.0 / frames)


def level_db(x):
    out = np.full(x.shape, SILENT_DB)
    pos = x > 0
    out[pos] = 20.0 * np.log10(x[pos])
    return out


def main():
    a = sys.argv[1:]
    channels, hop, bins = int(a[0]), int(a[1]), int(a[2])
    fs, attack_ms, release_ms = float(a[3]), float(a[4]), float(a[5])
    slope, offset = float(a[6]), float(a[7])
    delta_on, delta_boost = a[8] == "1", a[9] == "1"
    channel_on = [(int(a[10]) >> c) & 1 == 1 for c in range(channels)]
    n_frames = int(a[11])
    samples = np.array(sys.stdin.read().split(), dtype=np.float64)
    samples = samples.reshape(n_frames, channels, hop)

    fft_size = 2 * bins
    i = np.arange(fft_size)
    p = 2.0 * np.pi / (fft_size - 1) * i
    window = (1 - 1.93 * np.cos(p) + 1.29 * np.cos(2 * p) - 0.388 * np.cos(3 * p)
              + 0.028 * np.cos(4 * p))
    window /= window.sum()
    gain = 10.0 ** (GAIN_DB.get(bins, 4.0) / 20.0)
    extra = hop - 1024
    factor = HOP_FACTOR[extra // 1024] if extra >= 0 and extra % 1024 == 0 and extra // 1024 <= 7 else 1.0
    g = fs * 0.02 * factor
    attack = coefficient(attack_ms, g)
    release = coefficient(release_ms, g)

    hz = np.maximum(1.0, np.arange(bins) * fs * 0.5 / (bins - 1))
    tilt = slope * (np.log2(hz) - np.log2(1000.0)) + offset

    history = np.zeros((channels, fft_size))
    smoothed = np.zeros((channels, bins))
    peak = np.zeros((channels, bins))
    delta = np.ones(bins)
    for f in range(n_frames):
        history = np.concatenate([history[:, hop:], samples[f]], axis=1)
        for c in range(channels):
            if not channel_on[c]:
                continue
            spectrum = np.fft.rfft(history[c] * window)[:bins]
            m = np.abs(spectrum) * gain
            mt = 10.0 ** ((level_db(m) + tilt) / 20.0)
            s = smoothed[c]
            coeff = np.where(mt > s, attack, release)
            smoothed[c] = (s - mt) * coeff + mt
            peak[c] = np.maximum(peak[c], mt)
        if delta_on and channels >= 3:
            cap = 120.0 if delta_boost else 0.0
            d = np.maximum(-120.0, level_db(smoothed[2])) - np.maximum(-120.0, level_db(smoothed[0]))
            delta = 10.0 ** (np.minimum(cap, d) / 20.0)
    out = list(smoothed.ravel()) + list(peak.ravel()) + list(delta)
    sys.stdout.write("\n".join(repr(float(v)) for v in out))


main()
