#!/usr/bin/env python3
"""Draws the program's icon, a white unicorn head with a golden horn and a silver
mane on a deep-blue rounded square, into resources/mirovane.ico with a 32 x 32
and a 16 x 16 image of 32 bits per pixel, and into the PNG images of the desktop
icon theme in resources/desktop/hicolor/NxN/apps/mirovane.png at the sizes that
desktops look for. The head is a few shapes in unit coordinates, rendered at
each size with 8 x 8 samples per pixel, so every size comes from the same
drawing. Needs ImageMagick's `convert`. Run from anywhere:
  python3 tools/make_icon.py [--preview FILE.png]
"""
import math
import os
import subprocess
import sys
import tempfile

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
OUT = os.path.join(RESOURCES, "mirovane.ico")
THEME = os.path.join(RESOURCES, "desktop", "hicolor")
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SAMPLES = 8  # per pixel and axis


def spline(points, steps=6):
    """A closed Catmull-Rom curve through the points, as a polygon."""
    out = []
    n = len(points)
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                       (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    return out


def inside(poly, x, y):
    """Even-odd test of a point against a polygon."""
    result = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def distance(poly, x, y):
    """Distance from a point to the edges of a polygon."""
    best = 1e9
    j = len(poly) - 1
    for i in range(len(poly)):
        ax, ay = poly[j]
        bx, by = poly[i]
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        px, py = ax + t * dx - x, ay + t * dy - y
        best = min(best, px * px + py * py)
        j = i
    return math.sqrt(best)


# The head in profile, looking left: poll, forehead, nose, muzzle, chin, jaw,
# throat and the front and back of the neck.
HEAD = spline([(0.60, 0.27), (0.47, 0.31), (0.33, 0.42), (0.20, 0.56), (0.13, 0.64), (0.16, 0.72),
               (0.27, 0.75), (0.38, 0.68), (0.47, 0.70), (0.54, 0.82), (0.58, 0.97), (0.86, 0.97),
               (0.80, 0.70), (0.74, 0.45), (0.68, 0.31)])
EAR = [(0.57, 0.31), (0.66, 0.09), (0.71, 0.33)]
# The horn rises from the forehead towards the upper left.
HORN_BASE, HORN_TIP, HORN_HALF_WIDTH = (0.50, 0.31), (0.27, 0.03), 0.055
MANE = spline([(0.66, 0.20), (0.78, 0.27), (0.85, 0.42), (0.95, 0.55), (0.90, 0.66), (0.97, 0.80),
               (0.93, 0.97), (0.80, 0.97), (0.79, 0.72), (0.73, 0.47), (0.67, 0.32)])
EYE, EYE_RADIUS = (0.44, 0.45), 0.04
NOSTRIL, NOSTRIL_RADIUS = (0.20, 0.64), 0.025
OUTLINE = 0.045  # width of the dark edge round the figure, in unit coordinates

BACK_TOP, BACK_BOTTOM = (14, 28, 96), (34, 64, 160)
OUTLINE_COLOUR = (10, 14, 48)
WHITE, SHADE = (255, 255, 255), (196, 204, 224)
SILVER, SILVER_DARK = (206, 200, 246), (142, 134, 214)
GOLD, GOLD_DARK = (255, 204, 40), (200, 130, 10)
EYE_COLOUR = (16, 20, 60)


def horn():
    bx, by = HORN_BASE
    tx, ty = HORN_TIP
    dx, dy = tx - bx, ty - by
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * HORN_HALF_WIDTH, dx / length * HORN_HALF_WIDTH
    return [(bx + nx, by + ny), (tx, ty), (bx - nx, by - ny)]


HORN = horn()


def horn_colour(x, y):
    """Gold with darker spiral bands across the horn."""
    bx, by = HORN_BASE
    tx, ty = HORN_TIP
    dx, dy = tx - bx, ty - by
    along = ((x - bx) * dx + (y - by) * dy) / (dx * dx + dy * dy)
    across = ((x - bx) * -dy + (y - by) * dx) / math.hypot(dx, dy)
    return GOLD_DARK if (along * 4.0 + across * 6.0) % 1.0 < 0.3 else GOLD


def sample(x, y):
    """Colour and opacity (0 or 1) of one sample point of the icon."""
    # The rounded square behind everything; outside its corners is transparent.
    r, m = 0.16, 0.02
    cx, cy = min(max(x, m + r), 1 - m - r), min(max(y, m + r), 1 - m - r)
    if math.hypot(x - cx, y - cy) > r or not (m <= x <= 1 - m and m <= y <= 1 - m):
        return (0, 0, 0), 0
    if math.hypot(x - EYE[0], y - EYE[1]) < EYE_RADIUS or math.hypot(x - NOSTRIL[0], y - NOSTRIL[1]) < NOSTRIL_RADIUS:
        return EYE_COLOUR, 1
    if inside(HORN, x, y):
        return horn_colour(x, y), 1
    if inside(MANE, x, y):
        # Strands: lighter and darker streaks running down the mane.
        return (SILVER_DARK if (x * 9.0 - y * 3.0) % 1.0 < 0.25 else SILVER), 1
    if inside(HEAD, x, y) or inside(EAR, x, y):
        # The jaw and neck in a light shade, the face in white.
        return (SHADE if y > 0.76 and x > 0.50 else WHITE), 1
    if min(distance(p, x, y) for p in (HEAD, EAR, HORN, MANE)) < OUTLINE:
        return OUTLINE_COLOUR, 1
    t = y
    return tuple(round(a + (b - a) * t) for a, b in zip(BACK_TOP, BACK_BOTTOM)), 1


def render(size):
    """RGBA bytes of the icon at one size, averaged over the samples."""
    pixels = bytearray()
    n = SAMPLES * SAMPLES
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            alpha = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour, a = sample((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if a:
                        alpha += 1
                        for k in range(3):
                            acc[k] += colour[k]
            if alpha:
                pixels += bytes(round(acc[k] / alpha) for k in range(3))
            else:
                pixels += bytes(3)
            pixels.append(round(255 * alpha / n))
    return bytes(pixels)


def write_pam(path, size, rgba):
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (size, size))
        f.write(rgba)


def main():
    preview = sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--preview" else None
    with tempfile.TemporaryDirectory() as work:
        frames = []
        for size in (32, 16):
            pam = os.path.join(work, "icon%d.pam" % size)
            png = os.path.join(work, "icon%d.png" % size)
            write_pam(pam, size, render(size))
            subprocess.run(["convert", pam, png], check=True)
            frames.append(png)
        subprocess.run(["convert"] + frames + [OUT], check=True)
        for size in THEME_SIZES:
            pam = os.path.join(work, "theme%d.pam" % size)
            folder = os.path.join(THEME, "%dx%d" % (size, size), "apps")
            os.makedirs(folder, exist_ok=True)
            write_pam(pam, size, render(size))
            subprocess.run(["convert", pam, "-strip", os.path.join(folder, "mirovane.png")], check=True)
        if preview:
            # Both sizes side by side, eight times enlarged, on grey.
            subprocess.run(["convert", "-background", "#808080", frames[0], frames[1], "+append",
                            "-filter", "point", "-resize", "800%", "+repage", "-flatten", preview], check=True)


if __name__ == "__main__":
    main()
