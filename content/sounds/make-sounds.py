#!/usr/bin/env python3
"""Writes the game's sounds as 16-bit mono WAV files beside this script: short effects, and the
music and ambience as loops of a few seconds that play on without a seam.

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
# Music and ambience are low and soft: half the rate keeps their files small.
LOOP_RATE = 11025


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


NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note(name):
    """'A4' is 440 Hz; 'Eb3', 'F#5' as written."""
    semis = NOTES[name[0]] + name[1:-1].count("#") - name[1:-1].count("b")
    return 440.0 * 2 ** ((semis + 12 * (int(name[-1]) - 4)) / 12)


def loop_tone(freq, length):
    # Rounded to a whole number of cycles in the loop, so the wave meets itself at the seam.
    return round(freq * length) / length


def pluck(out, start, length, freq, gain, harmonics, loop_length):
    """Adds a note that sounds from `start` for `length` seconds and dies to nothing by its end."""
    f = loop_tone(freq, loop_length)
    n = int(length * LOOP_RATE)
    first = int(start * LOOP_RATE)
    for i in range(n):
        t = i / LOOP_RATE
        env = min(1.0, t / 0.01) * (1.0 - i / n) ** 2
        s = sum(h * math.sin(2 * math.pi * f * (k + 1) * (first + i) / LOOP_RATE) for k, h in enumerate(harmonics))
        out[(first + i) % len(out)] += gain * env * s


def pad(out, freq, gain, loop_length, swell=1):
    """A held tone whose loudness swells `swell` times a loop."""
    f = loop_tone(freq, loop_length)
    n = len(out)
    for i in range(n):
        env = 0.6 + 0.4 * math.sin(2 * math.pi * swell * i / n)
        out[i] += gain * env * (math.sin(2 * math.pi * f * i / LOOP_RATE) + 0.3 * math.sin(4 * math.pi * f * i / LOOP_RATE))


def filtered_noise(n, lowpass, rng, rate=LOOP_RATE):
    out, last, low = [], 0.0, 0.0
    a = math.exp(-2 * math.pi * lowpass / rate)
    for _ in range(n):
        last = a * last + (1 - a) * rng.uniform(-1, 1)
        low = a * low + (1 - a) * last  # two poles: a softer hiss
        out.append(low)
    return out


def seamless(samples, n, fade):
    """The first `n` of `samples` (which holds n + fade), its head faded in over the tail that
    follows it, so sample n-1 leads into sample 0 as it led into sample n."""
    out = samples[:n]
    for i in range(fade):
        w = math.sin(0.5 * math.pi * i / fade)
        out[i] = samples[i] * w + samples[n + i] * math.cos(0.5 * math.pi * i / fade)
    return out


def drum(out, start, rng, gain, loop_length):
    # A low thud under a short hiss, struck in 3 ms rather than at once (no click), gone in 0.1 s.
    n = int(0.1 * LOOP_RATE)
    first = int(start * LOOP_RATE)
    hiss = filtered_noise(n, 2500, rng)
    f = loop_tone(70, loop_length)
    for i in range(n):
        env = min(1.0, i / (0.003 * LOOP_RATE)) * (1 - i / n) ** 3
        out[(first + i) % len(out)] += gain * env * (math.sin(2 * math.pi * f * i / LOOP_RATE) + 2 * hiss[i])


def music(chords, beats_per_chord, beat, harmonics, rng, drums=False, pad_gain=0.12):
    """An arpeggio over held chords, a whole number of beats, looping."""
    beats = len(chords) * beats_per_chord
    length = beats * beat
    out = [0.0] * int(round(length * LOOP_RATE))
    for c, chord in enumerate(chords):
        for b in range(beats_per_chord):
            at = (c * beats_per_chord + b) * beat
            pluck(out, at, beat, note(chord[b % len(chord)]), 0.35, harmonics, length)
            if drums and b % 2 == 0:
                drum(out, at, rng, 0.5, length)
        root = note(chord[0]) / 2
        # The chord's low pad, held through its beats; the envelope is nothing at both ends.
        n = int(beats_per_chord * beat * LOOP_RATE)
        first = int(c * beats_per_chord * beat * LOOP_RATE)
        f = loop_tone(root, length)
        for i in range(n):
            env = math.sin(math.pi * i / n)
            out[first + i] += pad_gain * env * math.sin(2 * math.pi * f * (first + i) / LOOP_RATE)
    return out


def stinger(notes, beat, harmonics, tail):
    """Notes one after another, the last held and fading out: played once."""
    length = len(notes) * beat + tail
    out = [0.0] * int(length * LOOP_RATE)
    for k, name in enumerate(notes):
        held = beat + (tail if k == len(notes) - 1 else 0)
        pluck(out, k * beat, held, note(name), 0.4, harmonics, length)
    return out


def crowd(length, rng):
    """Many voices as one murmur, rising and falling twice a loop, with a cheer swelling once."""
    n = int(length * LOOP_RATE)
    fade = int(0.5 * LOOP_RATE)
    voices = filtered_noise(n + fade, 900, rng)
    cheer = filtered_noise(n + fade, 2200, rng)
    out = []
    for i in range(n + fade):
        phase = 2 * math.pi * i / n
        swell = 0.7 + 0.3 * math.sin(2 * phase)
        roar = max(0.0, math.sin(phase)) ** 3
        out.append(4 * (swell * voices[i] + 0.8 * roar * cheer[i]))
    return seamless(out, n, fade)


def wind(length, rng):
    n = int(length * LOOP_RATE)
    fade = int(0.5 * LOOP_RATE)
    air = filtered_noise(n + fade, 400, rng)
    out = [5 * air[i] * (0.6 + 0.4 * math.sin(2 * math.pi * i / n)) for i in range(n + fade)]
    return seamless(out, n, fade)


def loops(rng):
    warm = (1.0, 0.35, 0.15)
    bright = (1.0, 0.5, 0.3, 0.1)
    return {
        "music_colosseum": music([("A3", "C4", "E4", "C4"), ("F3", "A3", "C4", "A3"), ("C4", "E4", "G4", "E4"),
                                  ("G3", "B3", "D4", "B3")], 4, 0.25, warm, rng),
        "music_colosseum_battle": music([("A3", "E4", "A4", "E4"), ("F3", "C4", "F4", "C4"), ("G3", "D4", "G4", "D4"),
                                         ("E3", "B3", "E4", "B3")], 4, 0.1875, bright, rng, drums=True),
        "music_frostpeak": music([("D4", "F4", "A4", "F4"), ("Bb3", "D4", "F4", "D4"), ("C4", "E4", "G4", "E4"),
                                  ("A3", "C#4", "E4", "C#4")], 4, 0.3, (1.0, 0.1, 0.4), rng, pad_gain=0.15),
        "music_frostpeak_battle": music([("D4", "A4", "D5", "A4"), ("Bb3", "F4", "Bb4", "F4"), ("C4", "G4", "C5", "G4"),
                                         ("A3", "E4", "A4", "E4")], 4, 0.1875, (1.0, 0.2, 0.5), rng, drums=True),
        "music_victory": stinger(["C4", "E4", "G4", "C5"], 0.25, bright, 1.5),
        "music_defeat": stinger(["A3", "G3", "F3", "E3"], 0.35, warm, 1.5),
        "ambient_crowd": crowd(4.0, rng),
        "ambient_wind": wind(4.0, rng),
    }


def tone(length, freq, gain=0.5, harmonics=(1.0,), attack=0.005):
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        s = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        out.append(gain * s * envelope(t, length, attack))
    return out


def notes(seq, step, length, gain=0.35, harmonics=(1.0, 0.4, 0.2)):
    """Short notes one after another from `seq`, each `step` apart, all within `length`."""
    out = [0.0] * int(length * RATE)
    for k, name in enumerate(seq):
        first, held = int(k * step * RATE), length - k * step
        for i, v in enumerate(tone(held, note(name), gain, harmonics)):
            if first + i < len(out):
                out[first + i] += v
    return out


def pad_to(samples, length):
    n = int(length * RATE)
    return (samples + [0.0] * n)[:n]


# A footstep or a landing on each surface: how low the thud, how bright the scuff, how much of each.
SURFACES = {
    "grass": (90, 1400, 0.35, 0.8), "ice": (220, 6000, 0.25, 0.6), "sand": (80, 2600, 0.25, 0.9),
    "snow": (70, 3200, 0.2, 1.0), "stone": (120, 2200, 0.6, 0.5), "water": (60, 4200, 0.2, 1.1),
    "wood": (180, 1800, 0.7, 0.4),
}


def step(length, surface, rng, heavy=1.0):
    low, bright, thud, scuff = SURFACES[surface]
    return pad_to(mix(sweep(min(length, 0.12 * heavy), low * 1.6, low, thud * heavy),
                      noise_burst(min(length, 0.09 * heavy), bright, rng, 0.35 * scuff * heavy)), length)


def effects(rng):
    """The game's other short sounds: steps and landings, rolls, the monster's, the menu's and the
    notifications', and the bullets' bursts."""
    out = {}
    for surface in SURFACES:
        for k in (1, 2, 3):
            out["step_%s_%d" % (surface, k)] = step(0.3, surface, rng)
        for k in (1, 2):
            out["land_%s_%d" % (surface, k)] = step(0.5, surface, rng, heavy=2.0)
    out.update({
        "roll_1": whoosh(0.6, 900, rng),
        "roll_2": whoosh(0.6, 1100, rng),
        "monster_step_1": mix(sweep(0.3, 70, 45, 0.7), noise_burst(0.2, 500, rng, 0.3)) + [0.0] * int(0.3 * RATE),
        "monster_step_2": mix(sweep(0.3, 80, 50, 0.7), noise_burst(0.2, 600, rng, 0.3)) + [0.0] * int(0.3 * RATE),
        "monster_land": mix(sweep(0.8, 90, 35, 0.8), noise_burst(0.5, 700, rng, 0.5)),
        "monster_roar_1": mix(sweep(2.2, 140, 90, 0.45, (1.0, 0.6, 0.4, 0.2)), noise_burst(2.2, 900, rng, 0.4)),
        "monster_roar_2": mix(sweep(1.8, 170, 110, 0.45, (1.0, 0.5, 0.5, 0.2)), noise_burst(1.8, 1100, rng, 0.4)),
        "ui_click": pad_to(tone(0.04, 1800, 0.4, (1.0, 0.3)), 0.1),
        "ui_click_alt": pad_to(tone(0.05, 1300, 0.4, (1.0, 0.3)), 0.12),
        "armory_equip": mix(noise_burst(0.15, 3500, rng, 0.3), pad_to(tone(0.5, 600, 0.3, (1.0, 0.5, 0.3)), 0.5)),
        "notify_info": notes(["E5", "A5"], 0.12, 0.6),
        "notify_warning": notes(["A4", "F4", "A4"], 0.15, 0.7, 0.4, (1.0, 0.6)),
        "notify_reward": notes(["C5", "E5", "G5"], 0.12, 0.9),
        "notify_levelup": notes(["C5", "E5", "G5", "C6"], 0.16, 1.4),
        "player_knocked": mix(sweep(1.2, 400, 120, 0.4, (1.0, 0.4)), noise_burst(0.3, 800, rng, 0.4)),
        "player_revived": mix(sweep(1.0, 300, 900, 0.35, (1.0, 0.4, 0.2)), noise_burst(1.0, 5000, rng, 0.1)),
        "crawler_burst": mix(noise_burst(0.5, 2500, rng, 0.8), sweep(0.3, 220, 80, 0.4)),
        "deferred_gather": [v * (i / int(0.8 * RATE)) for i, v in enumerate(
            mix(sweep(0.8, 200, 700, 0.3, (1.0, 0.5)), noise_burst(0.8, 3000, rng, 0.15)))],
        "deferred_strike": mix(noise_burst(1.0, 1800, rng, 0.9), sweep(0.6, 160, 40, 0.6)),
        "earth_spikes_rumble": mix(noise_burst(0.4, 300, rng, 0.9), sweep(0.4, 60, 40, 0.4)),
        "poison_cloud_gather": mix(noise_burst(0.5, 1500, rng, 0.4), sweep(0.5, 300, 500, 0.2)),
        "shard_fan_burst": mix(whoosh(0.6, 3000, rng), sweep(0.4, 1400, 900, 0.2, (1.0, 0.5))),
        "stream_gun_shot": mix(noise_burst(0.15, 3000, rng, 0.8), sweep(0.08, 400, 150, 0.4)),
    })
    return out


def hum(length, rng, lowpass, freq, noise_gain, tone_gain, wobble=2):
    """A loop of filtered noise over a low tone that wobbles `wobble` times a loop, seamless."""
    n = int(length * LOOP_RATE)
    fade = int(0.25 * LOOP_RATE)
    air = filtered_noise(n + fade, lowpass, rng)
    f = loop_tone(freq, length)
    out = []
    for i in range(n + fade):
        swell = 0.75 + 0.25 * math.sin(2 * math.pi * wobble * i / n)
        out.append(swell * (noise_gain * air[i] + tone_gain * math.sin(2 * math.pi * f * i / LOOP_RATE)))
    return seamless(out, n, fade)


def area_loops(rng):
    """The loops of the areas and streams that go on while they act."""
    return {
        "earth_spikes_loop": hum(3.0, rng, 250, 55, 5, 0.15, 3),
        "ember_field_loop": hum(4.0, rng, 1800, 90, 4, 0.1, 4),
        "fire_crawler_loop": hum(3.0, rng, 1500, 80, 4.5, 0.1, 6),
        "frost_field_loop": hum(5.0, rng, 2500, 660, 2.5, 0.08, 2),
        "frost_stream_loop": hum(2.0, rng, 3000, 880, 3, 0.08, 4),
        "poison_cloud_loop": hum(4.0, rng, 700, 110, 4, 0.1, 3),
        "stream_flame_spray": hum(1.5, rng, 2200, 70, 5, 0.1, 3),
        "stream_frost_beam": hum(2.0, rng, 3500, 990, 2.5, 0.12, 4),
        "tidal_wave_loop": hum(4.0, rng, 600, 50, 5, 0.12, 2),
    }


def write(path, samples, rate=RATE):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    # Each family its own seed: a change to one leaves the others' bytes as they were.
    for seed, family, rate in ((20261231, recipes, RATE), (20270101, loops, LOOP_RATE),
                               (20270301, effects, RATE), (20270302, area_loops, LOOP_RATE)):
        for name, samples in family(random.Random(seed)).items():
            write(os.path.join(here, name + ".wav"), samples, rate)


if __name__ == "__main__":
    main()
