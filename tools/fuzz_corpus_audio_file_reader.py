#!/usr/bin/env python3
"""Writes the seed corpus of the audio-file reader's fuzz target: tiny valid WAV, AIFF and
AIFC files of every supported sample format, and a few unusual chunk layouts.

    tools/fuzz_corpus_audio_file_reader.py [folder]   (default tests/fuzz/corpus/audio_file_reader)

The files are committed; run this again only to change them. Deterministic output."""
import math
import os
import struct
import sys


def chunk(tag, body, big_endian):
    size = struct.pack(">I" if big_endian else "<I", len(body))
    return tag + size + body + (b"\0" if len(body) % 2 else b"")


def riff(chunks):
    body = b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) + 4) + b"WAVE" + body


def form(kind, chunks):
    body = b"".join(chunks)
    return b"FORM" + struct.pack(">I", len(body) + 4) + kind + body


def fmt(tag, channels, rate, bits, mask=None, sub=None):
    align = channels * ((bits + 7) // 8)
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if tag == 0xFFFE:
        guid_tail = bytes([0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
        body += struct.pack("<HHIH", 22, bits, mask, sub) + guid_tail
    return chunk(b"fmt ", body, False)


def ext80(value):
    exponent, mantissa = 0, 0
    if value:
        m, e = math.frexp(value)  # value = m * 2**e, 0.5 <= m < 1
        exponent = e - 1 + 16383
        mantissa = int(m * 2**64)
    return struct.pack(">HQ", exponent, mantissa)


def comm(channels, frames, bits, rate, compression=None):
    body = struct.pack(">HIH", channels, frames, bits) + ext80(rate)
    if compression:
        body += compression + b"\x04none\0"
    return chunk(b"COMM", body, True)


def ssnd(data, offset=0):
    return chunk(b"SSND", struct.pack(">II", offset, 0) + b"\x55" * offset + data, True)


def ramp(count, width, signed, big_endian):
    """`count` samples spread over the full range of a `width`-byte integer."""
    out = b""
    for i in range(count):
        full = 1 << (8 * width)
        v = (i * full // max(count - 1, 1)) - (full // 2 if signed else 0)
        v = max(min(v, full // 2 - 1 if signed else full - 1), -(full // 2) if signed else 0)
        out += v.to_bytes(width, "big" if big_endian else "little", signed=signed)
    return out


def floats(count, big_endian):
    return b"".join(struct.pack(">f" if big_endian else "<f", math.sin(i) * 1.5) for i in range(count))


def files():
    yield "wav_u8_mono.wav", riff([fmt(1, 1, 8000, 8), chunk(b"data", ramp(5, 1, False, False), False)])
    yield "wav_16_stereo.wav", riff([fmt(1, 2, 44100, 16), chunk(b"data", ramp(8, 2, True, False), False)])
    yield "wav_24_mono.wav", riff([fmt(1, 1, 48000, 24), chunk(b"data", ramp(3, 3, True, False), False)])
    yield "wav_32_stereo.wav", riff([fmt(1, 2, 96000, 32), chunk(b"data", ramp(4, 4, True, False), False)])
    yield "wav_float_mono.wav", riff([fmt(3, 1, 44100, 32), chunk(b"data", floats(4, False), False)])
    yield "wavex_24_stereo.wav", riff([fmt(0xFFFE, 2, 48000, 24, 3, 1), chunk(b"data", ramp(6, 3, True, False), False)])
    yield "wavex_float_3ch.wav", riff([fmt(0xFFFE, 3, 32000, 32, 7, 3), chunk(b"data", floats(6, False), False)])
    yield "wav_data_before_fmt.wav", riff([chunk(b"junk", b"odd", False), chunk(b"data", ramp(4, 2, True, False), False),
                                           chunk(b"LIST", b"INFOx", False), fmt(1, 1, 22050, 16)])
    yield "aiff_8_mono.aiff", form(b"AIFF", [comm(1, 5, 8, 8000.0), ssnd(ramp(5, 1, True, True))])
    yield "aiff_16_stereo.aiff", form(b"AIFF", [comm(2, 4, 16, 44100.0), ssnd(ramp(8, 2, True, True))])
    yield "aiff_24_mono_offset.aiff", form(b"AIFF", [chunk(b"ANNO", b"odd", True), comm(1, 3, 24, 22050.4),
                                                     ssnd(ramp(3, 3, True, True), 2)])
    yield "aiff_32_mono.aiff", form(b"AIFF", [comm(1, 3, 32, 96000.0), ssnd(ramp(3, 4, True, True))])
    yield "aifc_fl32_stereo.aifc", form(b"AIFC", [comm(2, 3, 32, 48000.0, b"fl32"), ssnd(floats(6, True))])
    yield "aifc_none_mono.aifc", form(b"AIFC", [ssnd(ramp(4, 2, True, True)), comm(1, 4, 16, 44100.0, b"NONE")])


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests/fuzz/corpus/audio_file_reader")
    os.makedirs(folder, exist_ok=True)
    for name, data in files():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
