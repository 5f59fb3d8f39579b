#!/usr/bin/env python3
"""Draws the synthetic pictures of the colour-fidelity corpus (see README.md beside this file).

Python's standard library only, apart from the page of text, which ImageMagick's `convert` sets in
DejaVu Serif (Debian fonts-dejavu-core). A fixed seed: the same files on every run.

Usage: make_synthetic.py [FOLDER]   (default: the folder of this script)
"""
import math
import os
import random
import struct
import subprocess
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: a list of rows, each a list of (r, g, b) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def srgb_to_linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def linear_to_srgb(v):
    v = min(max(v, 0.0), 1.0)
    v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return int(round(v * 255))


def star_field(folder):
    """A deep-sky photograph's field: on a black sky, stars as a camera sees them, each a
    Gaussian spot (the optics' point spread) summed in linear light, most faint and small, a few
    bright with a wide halo, in the colours of stars from blue to deep orange as a processed
    photograph saturates them; among them small galaxies, elongated smudges with a warm core or a
    blue disc; a faint sensor noise under all."""
    rnd = random.Random(41)
    width, height = 480, 360
    light = [[[0.0, 0.0, 0.0] for _ in range(width)] for _ in range(height)]

    def spot(x, y, peak, sx, sy, angle, tint):
        reach = int(math.ceil(3.5 * max(sx, sy)))
        ca, sa = math.cos(angle), math.sin(angle)
        for py in range(max(0, int(y) - reach), min(height, int(y) + reach + 1)):
            for px in range(max(0, int(x) - reach), min(width, int(x) + reach + 1)):
                dx, dy = px + 0.5 - x, py + 0.5 - y
                u, v = dx * ca + dy * sa, -dx * sa + dy * ca
                k = peak * math.exp(-0.5 * ((u / sx) ** 2 + (v / sy) ** 2))
                if k > 1e-4:
                    cell = light[py][px]
                    for c in range(3):
                        cell[c] += k * tint[c]

    star_tints = [(0.55, 0.7, 1.0), (0.8, 0.88, 1.0), (1.0, 1.0, 1.0), (1.0, 0.9, 0.7), (1.0, 0.7, 0.4),
                  (1.0, 0.5, 0.3)]
    for n in range(1600):
        peak = min(2.0, 0.015 / rnd.random() ** 0.85)  # many faint, few bright
        sigma = 0.5 + 0.45 * min(peak, 1.0) + (2.0 if peak > 0.8 and n % 3 == 0 else 0.0)
        spot(rnd.uniform(0, width), rnd.uniform(0, height), peak, sigma, sigma, 0.0,
             star_tints[rnd.randrange(len(star_tints))])
    galaxy_tints = [(1.0, 0.75, 0.45), (0.95, 0.85, 0.7), (0.5, 0.65, 1.0), (1.0, 0.6, 0.5)]
    for _ in range(140):
        x, y = rnd.uniform(0, width), rnd.uniform(0, height)
        size = 0.8 + 3.0 * rnd.random() ** 2
        angle = rnd.uniform(0, math.pi)
        tint = galaxy_tints[rnd.randrange(len(galaxy_tints))]
        spot(x, y, rnd.uniform(0.03, 0.25), size, size * rnd.uniform(0.3, 0.9), angle, tint)
        spot(x, y, rnd.uniform(0.05, 0.4), 0.7, 0.6, angle, (1.0, 0.85, 0.6))  # the core
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            noise = rnd.uniform(0.0, 0.002)
            row.append(tuple(linear_to_srgb(v + noise) for v in light[y][x]))
        rows.append(row)
    write_png(os.path.join(folder, "stars-synthetic-480x360.png"), width, height, rows)


def gradient_sky(folder):
    """An evening sky without a cloud: deep blue at the top through pale blue to a warm glow at
    the horizon, over a dark strip of land; a grain of ±1 as a camera's noise gives it."""
    rnd = random.Random(7)
    width, height = 480, 320
    stops = [(0.0, (24, 46, 110)), (0.45, (88, 134, 201)), (0.75, (200, 196, 205)), (0.9, (250, 178, 112))]
    horizon = int(0.9 * height)
    rows = []
    for y in range(height):
        t = min(y / (horizon - 1), 1.0)
        k = next(i for i in range(len(stops) - 1) if t <= stops[i + 1][0] or i == len(stops) - 2)
        (t0, c0), (t1, c1) = stops[k], stops[k + 1]
        s = min(max((t - t0) / (t1 - t0), 0.0), 1.0)
        sky = [srgb_to_linear(a) * (1 - s) + srgb_to_linear(b) * s for a, b in zip(c0, c1)]
        row = []
        for x in range(width):
            ridge = horizon + 6 * math.sin(x / 37.0) + 4 * math.sin(x / 11.0 + 1.0)
            if y >= ridge:
                base = (28, 30, 26)
            else:
                base = tuple(linear_to_srgb(v) for v in sky)
            grain = rnd.randint(-1, 1)
            row.append(tuple(min(max(v + grain, 0), 255) for v in base))
        rows.append(row)
    write_png(os.path.join(folder, "sky-gradient-synthetic-480x320.png"), width, height, rows)


SPRITE = """
................................
................................
.......KK..............KK.......
.......KBK............KBK.......
.......KBBKKKKKKKKKKKKBBK.......
.......KBBBBBBBBBBBBBBBBK.......
......KBBBBBBBBBBBBBBBBBBK......
......KBBWWWWBBBBBBWWWWBBK......
.....KBBWWWWWWBBBBWWWWWWBBK.....
.....KBWWYYYYWWBBWWYYYYWWBK.....
.....KBWYYKKYYWBBWYYKKYYWBK.....
.....KBWYYKKYYWBBWYYKKYYWBK.....
.....KBWWYYYYWWOOWWYYYYWWBK.....
.....KBBWWWWWWBOOBWWWWWWBBK.....
.....KBBBBWWBBBOOBBBWWBBBBK.....
....KDBBBBBBBBBBBBBBBBBBBBDK....
....KDDBBCCCCCCCCCCCCCCBBDDK....
....KDDBCCCVCCVCCVCCVCCCBDDK....
....KDDBCCCCCCCCCCCCCCCCBDDK....
....KDDBCCVCCVCCVCCVCCVCBDDK....
....KDDBCCCCCCCCCCCCCCCCBDDK....
.....KDBBCCCVCCVCCVCCCCBBDK.....
.....KDDBBCCCCCCCCCCCCBBDDK.....
......KDDBBBCCCCCCCCBBBDDK......
.......KKDDBBBBBBBBBBDDKK.......
.........KKKOOKKKKOOKKK.........
....NNNNNNNOONNNNNNOONNNNNNNN...
...NNHNNNNNNNNNNNNNNNNNNHNNNNN..
....NNNNNNNNNNNNNNNNNNNNNNNNN...
................................
................................
................................
"""

SPRITE_COLOURS = {
    ".": (28, 36, 84),  # night sky behind the sprite
    "K": (20, 16, 24),  # outline
    "B": (150, 96, 52),  # feathers
    "D": (104, 62, 36),  # wings, darker
    "W": (244, 236, 212),  # the discs round the eyes
    "Y": (248, 200, 40),  # eyes
    "O": (236, 128, 32),  # beak and claws
    "C": (232, 210, 170),  # breast
    "V": (176, 132, 92),  # breast's markings
    "N": (96, 68, 44),  # branch
    "H": (64, 140, 60),  # leaves on the branch
}


def pixel_sprite(folder, scale=6):
    """A 32 × 32 sprite of a game's kind, a few flat colours with a dark outline, each of its
    pixels drawn as a square of scale × scale."""
    grid = [line for line in SPRITE.strip("\n").split("\n")]
    rows = []
    for line in grid:
        row = []
        for ch in line:
            row += [SPRITE_COLOURS[ch]] * scale
        rows += [row] * scale
    size = len(grid) * scale
    write_png(os.path.join(folder, "sprite-pixel-art-synthetic-%dx%d.png" % (size, size)), size, size, rows)


PAGE_TEXT = (
    "The loom stood by the window, where the light was best in the morning. She counted the "
    "threads twice before she began, for a mistake in the first row is carried through the whole "
    "cloth. By noon the border was done: a band of small crosses, dark on the pale linen, and "
    "above it the first leaves of the pattern. Her grandmother had stitched the same leaves, and "
    "the chart she followed was older still, its squares softened by many hands. Outside, the "
    "carts went by to the market and the bells rang the hour; inside there was only the needle, "
    "the soft pull of the thread and the slow growth of the picture, row upon row."
)


def text_page(folder):
    """A page of a book as a scanner gives it: dark text set in DejaVu Serif on a warm off-white
    paper with a little grain, a red heading and a blue note at the foot."""
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
    bold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
    out = os.path.join(folder, "text-page-synthetic-400x520.png")
    subprocess.run(
        ["convert", "-size", "400x520", "xc:#f4f0e4",
         "-seed", "5", "-attenuate", "0.1", "+noise", "Gaussian",
         "-font", bold, "-pointsize", "22", "-fill", "#a8242c", "-annotate", "+40+62", "Chapter Three",
         "(", "-size", "320x", "-background", "none", "-font", font, "-pointsize", "13",
         "-fill", "#26221e", "caption:" + PAGE_TEXT, ")",
         "-geometry", "+40+90", "-composite",
         "-font", font, "-pointsize", "11", "-fill", "#2a4c9a", "-annotate", "+40+490",
         "* The pattern is given on page 112.",
         "-depth", "8", "-define", "png:color-type=2", "PNG24:" + out],
        check=True)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    star_field(folder)
    gradient_sky(folder)
    pixel_sprite(folder)
    text_page(folder)


if __name__ == "__main__":
    main()
