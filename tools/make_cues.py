#!/usr/bin/env python3
"""Synthesises the program's built-in sound cues into resources/cueNNN.wav: short
chimes of decaying bell partials, 8-bit unsigned mono PCM in complete RIFF WAVE
files, one per RCDATA id with its own rate and length. The output is the same on
every run (the dither noise has a fixed seed). Run from anywhere:
  python3 tools/make_cues.py
"""
import math
import os
import random
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# Partials of a small bell or glockenspiel bar: frequency ratio, relative
# amplitude, and how much faster than the fundamental each dies away.
BELL = [(1.0, 1.0, 1.0), (2.0, 0.35, 1.6), (2.76, 0.45, 2.2), (5.40, 0.18, 3.5), (8.93, 0.08, 5.0)]
ATTACK = 0.006  # seconds of raised-cosine attack: no click at a note's start
FADE = 0.040  # seconds of fade to silence at the end of the file
PEAK = 0.80  # the loudest sample, as a fraction of full scale


def note(name):
    """Frequency of a note name such as "C5", "F#6", "Bb4"."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        steps, rest = steps + 1, rest[1:]
    elif rest[0] == "b":
        steps, rest = steps - 1, rest[1:]
    return 440.0 * 2 ** ((steps + 12 * (int(rest) - 4)) / 12)


def render(rate, seconds, notes):
    """notes: (start seconds, note name, loudness, decay time constant seconds)."""
    n = round(rate * seconds)
    buf = [0.0] * n
    nyquist_guard = 0.45 * rate
    for start, name, loud, tau in notes:
        f0 = note(name)
        first = round(start * rate)
        for ratio, amp, speed in BELL:
            f = f0 * ratio
            if f >= nyquist_guard:
                continue  # above what the rate can carry: it would fold back as noise
            w = 2 * math.pi * f / rate
            decay = math.exp(-1.0 / (tau / speed * rate))
            level = loud * amp
            for i in range(first, n):
                t = (i - first) / rate
                env = level * (0.5 - 0.5 * math.cos(math.pi * t / ATTACK) if t < ATTACK else 1.0)
                buf[i] += env * math.sin(w * (i - first))
                level *= decay
                if level < 1e-5:
                    break
    fade = round(FADE * rate)
    for i in range(max(0, n - fade), n):
        buf[i] *= 0.5 + 0.5 * math.cos(math.pi * (i - (n - fade)) / fade)
    top = max(abs(v) for v in buf) or 1.0
    rng = random.Random(1993)
    out = bytearray(n)
    for i, v in enumerate(buf):
        # Triangular dither of one step keeps quiet tails from turning into buzz.
        s = 128 + v / top * PEAK * 127 + (rng.random() - rng.random())
        out[i] = max(1, min(255, round(s)))
    # Start and end exactly at the centre line.
    out[0] = out[-1] = 128
    return bytes(out)


def wave(rate, samples):
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    data = samples + (b"\0" if len(samples) & 1 else b"")
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


CUES = {
    # Bounce: two light taps, the second higher, like a ball leaving the floor.
    100: (11025, 0.70, [(0.00, "E6", 1.0, 0.30), (0.16, "B6", 0.8, 0.25)]),
    # Chaos and Order, Sandstorm: a shimmering rising arpeggio that settles.
    102: (22050, 1.60, [(0.00, "C6", 0.7, 0.45), (0.09, "E6", 0.7, 0.45), (0.18, "G6", 0.7, 0.45),
                        (0.27, "C7", 0.8, 0.50), (0.36, "E7", 0.5, 0.40)]),
    # The wipes, splits, quadrants and raster: a soft two-note rise.
    103: (22050, 0.80, [(0.00, "G5", 0.9, 0.30), (0.12, "D6", 0.9, 0.28)]),
    # None, Plummet: a slow fall through a pentatonic scale that rings out.
    104: (11025, 11.90, [(0.0, "A5", 0.9, 1.6), (1.1, "G5", 0.85, 1.6), (2.2, "E5", 0.8, 1.6),
                         (3.3, "D5", 0.8, 1.7), (4.4, "C5", 0.75, 1.7), (5.5, "A4", 0.75, 1.8),
                         (6.6, "G4", 0.7, 1.8), (7.7, "E4", 0.7, 1.9), (8.8, "C4", 0.9, 2.2)]),
    # The interlaces: a three-note figure played twice, the second an octave up.
    105: (11025, 1.90, [(0.00, "C5", 0.8, 0.40), (0.14, "E5", 0.8, 0.40), (0.28, "G5", 0.8, 0.40),
                        (0.62, "C6", 0.7, 0.35), (0.76, "E6", 0.7, 0.35), (0.90, "G6", 0.7, 0.40)]),
    # Tile, Anonymous: a tick and a tock of a glockenspiel.
    106: (11025, 0.90, [(0.00, "A6", 0.9, 0.22), (0.22, "E6", 0.9, 0.28)]),
}


def main():
    for cue, (rate, seconds, notes) in CUES.items():
        with open(os.path.join(OUT, "cue%d.wav" % cue), "wb") as f:
            f.write(wave(rate, render(rate, seconds, notes)))


if __name__ == "__main__":
    main()
