#!/usr/bin/env python3
"""Synthesises the game's one-shot sounds into assets/Audio/<SoundType>.wav.

Every clip is made here from sine waves, noise and envelopes; nothing is sampled from elsewhere.
Run it again after changing a recipe and commit the output.
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "assets" / "Audio"


def envelope(i, n, attack=0.005, release=0.6):
    t = i / RATE
    length = n / RATE
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    fall = max(0.0, 1.0 - max(0.0, t - (length * (1 - release))) / (length * release)) if release > 0 else 1.0
    return rise * fall


def tone(freqs, seconds, volume=0.5, release=0.6, glide=1.0):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        bend = glide ** (t / seconds)
        value = sum(math.sin(2 * math.pi * f * bend * t) for f in freqs) / len(freqs)
        out.append(value * volume * envelope(i, n, release=release))
    return out


def click(seconds=0.04, volume=0.6, seed=1):
    rng = random.Random(seed)
    n = int(RATE * seconds)
    return [rng.uniform(-1, 1) * volume * (1 - i / n) ** 3 for i in range(n)]


def pop(freq, seconds=0.12, volume=0.6):
    return tone([freq], seconds, volume, release=0.9, glide=0.4)


def concat(*parts, gap=0.0):
    out = []
    for part in parts:
        out.extend(part)
        out.extend([0.0] * int(RATE * gap))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def chime(base, seconds=0.6, volume=0.45):
    return tone([base, base * 2, base * 3.01], seconds, volume, release=0.9)


def arpeggio(notes, step=0.09, volume=0.4):
    return concat(*[tone([f, f * 2], step * 1.6, volume, release=0.8) for f in notes], gap=0.0)


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
        out.writeframes(frames)


def main():
    a4 = 440.0
    semitone = 2 ** (1 / 12)
    sounds = {
        "Merge": mix(pop(520), tone([780], 0.2, 0.3, glide=1.5)),
        "ButtonClick": click(),
        "CreatorSpawn": concat(pop(330, 0.1), pop(495, 0.1)),
        "ExperienceGain": arpeggio([a4 * semitone ** k for k in (0, 4, 7, 12)]),
        "PopupSpawn": tone([600], 0.15, 0.4, glide=1.8),
        "PopupConfirm": concat(pop(660, 0.08), pop(880, 0.12)),
        "PopupDismiss": tone([500], 0.18, 0.4, glide=0.5),
        "BackgroundMusic": concat(*[tone([f, f * 1.5], 0.5, 0.2, release=0.3) for f in (220, 247, 262, 196)]),
        "TaskCompleted": chime(880),
        "CarCompleted": concat(arpeggio([523.25, 659.25, 783.99]), chime(1046.5, 0.8)),
        "CreatorDestroyed": mix(click(0.2, 0.5, seed=2), tone([160], 0.25, 0.4, glide=0.5)),
        "CreatorRefilled": tone([400, 800], 0.3, 0.35, glide=2.0),
        "CollectResourceEnergy": tone([700, 1400], 0.16, 0.35, glide=1.3),
        "CollectResourceGems": chime(1318.5, 0.3),
        "CollectResourceCash": concat(click(0.02, 0.4, seed=3), chime(1046.5, 0.25)),
        "HolderItemSpawn": pop(440, 0.1),
    }
    # One tone per step of a merge series, each a whole tone above the last.
    for step in range(7):
        sounds[f"RisingTone{step + 1}"] = tone([a4 * semitone ** (2 * step)], 0.22, 0.45, release=0.7)
    for name, samples in sounds.items():
        write(name, samples)
    print(f"wrote {len(sounds)} clips to {OUT}", file=sys.stderr)


if __name__ == "__main__":
    main()
