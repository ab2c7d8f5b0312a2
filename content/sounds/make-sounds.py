#!/usr/bin/env python3
"""Writes the game's short sound effects as 16-bit mono WAV files beside this script.

Every sound is synthesized here from noise, sweeps and decaying tones (seeded, so a run gives the
same bytes), which keeps the files free of anyone else's recordings. Run it again after changing
a recipe: python3 content/sounds/make-sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050


def envelope(t, length, attack=0.005):
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / (length - attack)) ** 2


def noise_burst(length, lowpass, rng, gain=0.8):
    out, last = [], 0.0
    a = math.exp(-2 * math.pi * lowpass / RATE)
    for i in range(int(length * RATE)):
        last = a * last + (1 - a) * rng.uniform(-1, 1)
        out.append(gain * 3 * last * envelope(i / RATE, length))
    return out


def sweep(length, f0, f1, gain=0.6, harmonics=(1.0,)):
    out, phase = [], 0.0
    n = int(length * RATE)
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        s = sum(h * math.sin((k + 1) * phase) for k, h in enumerate(harmonics))
        out.append(gain * s * envelope(i / RATE, length))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def whoosh(length, lowpass, rng):
    # Noise that swells and fades, as a blade through the air.
    out = noise_burst(length, lowpass, rng, 1.0)
    n = len(out)
    return [s * math.sin(math.pi * i / n) for i, s in enumerate(out)]


def recipes(rng):
    return {
        "swing_01": whoosh(0.3, 1800, rng),
        "swing_02": whoosh(0.28, 2400, rng),
        "staff_cast_01": mix(sweep(0.6, 300, 900, 0.35, (1.0, 0.4, 0.2)), noise_burst(0.6, 4000, rng, 0.15)),
        "magic_hit_01": mix(sweep(0.5, 900, 200, 0.4, (1.0, 0.5)), noise_burst(0.25, 3000, rng, 0.4)),
        "magic_blocked_01": mix(sweep(0.5, 600, 580, 0.35, (1.0, 0.7, 0.3)), noise_burst(0.1, 5000, rng, 0.3)),
        "bow_release_01": mix(sweep(0.5, 180, 110, 0.5, (1.0, 0.3)), noise_burst(0.08, 2500, rng, 0.5)),
        "bow_release_02": mix(sweep(0.5, 200, 120, 0.5, (1.0, 0.3)), noise_burst(0.08, 2200, rng, 0.5)),
        "blade_hit_01": mix(noise_burst(0.4, 1200, rng, 0.8), sweep(0.15, 140, 70, 0.5)),
        "blade_blocked_01": mix(sweep(0.4, 2100, 2080, 0.3, (1.0, 0.6, 0.4, 0.2)), noise_burst(0.05, 6000, rng, 0.5)),
        "arrow_hit_01": mix(noise_burst(0.3, 900, rng, 0.7), sweep(0.1, 220, 90, 0.5)),
        "arrow_blocked_01": mix(sweep(0.3, 1600, 1500, 0.3, (1.0, 0.5)), noise_burst(0.04, 5000, rng, 0.5)),
    }


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(20261231)
    for name, samples in recipes(rng).items():
        write(os.path.join(here, name + ".wav"), samples)


if __name__ == "__main__":
    main()
