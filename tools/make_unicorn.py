#!/usr/bin/env python3
"""Draws the About box's picture, a white unicorn standing in profile with a golden
horn and a silver mane and tail, in the style of the program's icon (whose head
shapes it reuses), into resources/unicorn.bmp (192 x 192, 4 bits per pixel, the 16
VGA colours, on black) and its mask resources/unicornmask.bmp (1 bit per pixel:
black where the unicorn is, white around it). Colours are the VGA ones so that the
picture shows the same at every display depth. Run from anywhere:
  python3 tools/make_unicorn.py [--preview FILE.png]
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_icon import EAR, EYE, EYE_RADIUS, HEAD, HORN, HORN_BASE, HORN_TIP, MANE, NOSTRIL, NOSTRIL_RADIUS, \
    inside, spline  # noqa: E402

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
SIZE = 192

# The 16 VGA colours, in their usual order; the picture uses them by index.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]
BLACK, OLIVE, NAVY, SILVER, GREY, YELLOW, WHITE = 0, 3, 4, 7, 8, 11, 15

# The icon's head, neck and mane, made smaller and set at the top left, where
# the neck meets the body.
SCALE, SHIFT = 0.42, (0.05, 0.03)


def place(points):
    return [(SHIFT[0] + SCALE * x, SHIFT[1] + SCALE * y) for x, y in points]


def place_point(p):
    return place([p])[0]


HEAD_S, EAR_S, HORN_S, MANE_S = place(HEAD), place(EAR), place(HORN), place(MANE)
EYE_S, NOSTRIL_S = place_point(EYE), place_point(NOSTRIL)
HORN_BASE_S, HORN_TIP_S = place_point(HORN_BASE), place_point(HORN_TIP)

BODY = spline([(0.30, 0.44), (0.40, 0.40), (0.55, 0.44), (0.72, 0.43), (0.84, 0.46), (0.88, 0.56),
               (0.84, 0.65), (0.72, 0.68), (0.55, 0.69), (0.40, 0.66), (0.31, 0.58)])
TAIL = spline([(0.85, 0.45), (0.93, 0.48), (0.97, 0.60), (0.95, 0.74), (0.98, 0.86), (0.90, 0.88),
               (0.90, 0.72), (0.89, 0.58), (0.85, 0.52)])
# Legs as quadrilaterals from the body down to the hoof; the near ones white, the
# far ones in a light shade dithered from white and silver.
NEAR_LEGS = [
    [(0.35, 0.60), (0.43, 0.60), (0.42, 0.91), (0.37, 0.91)],
    [(0.74, 0.58), (0.84, 0.58), (0.80, 0.76), (0.80, 0.91), (0.75, 0.91), (0.76, 0.74)],
]
FAR_LEGS = [
    [(0.44, 0.62), (0.51, 0.62), (0.51, 0.91), (0.46, 0.91)],
    [(0.66, 0.62), (0.73, 0.62), (0.71, 0.91), (0.66, 0.91)],
]
HOOF_TOP, HOOF_BOTTOM = 0.91, 0.96


def horn_colour(x, y):
    """Yellow with olive spiral bands, as the icon's horn."""
    bx, by = HORN_BASE_S
    tx, ty = HORN_TIP_S
    dx, dy = tx - bx, ty - by
    along = ((x - bx) * dx + (y - by) * dy) / (dx * dx + dy * dy)
    across = ((x - bx) * -dy + (y - by) * dx) / (dx * dx + dy * dy) ** 0.5
    return OLIVE if (along * 5.0 + across * 14.0) % 1.0 < 0.3 else YELLOW


def strands(x, y):
    return GREY if (x * 40.0 - y * 12.0) % 1.0 < 0.22 else SILVER


def legs_hooves(legs, x, y, colour):
    for leg in legs:
        if inside(leg, x, y):
            return colour
        xs = [p[0] for p in leg[-2:]]
        if HOOF_TOP <= y < HOOF_BOTTOM and min(xs) - 0.005 <= x <= max(xs) + 0.005:
            return GREY
    return None


def sample(x, y):
    """(part, colour) of one point, the nearest part first; part 0 is the background.
    Parts are numbered front to back, so that edges are drawn on the front part."""
    if inside(HORN_S, x, y):
        return 1, horn_colour(x, y)
    if inside(EAR_S, x, y):
        return 2, WHITE
    for (cx, cy), r in ((EYE_S, EYE_RADIUS * SCALE * 1.3), (NOSTRIL_S, NOSTRIL_RADIUS * SCALE * 1.3)):
        if (x - cx) ** 2 + (y - cy) ** 2 < r * r:
            return 3, BLACK
    if inside(MANE_S, x, y):
        return 4, strands(x, y)
    if inside(HEAD_S, x, y):
        return 5, WHITE
    c = legs_hooves(NEAR_LEGS, x, y, WHITE)
    if c is not None:
        return 6, c
    if inside(BODY, x, y):
        return 7, WHITE
    if inside(TAIL, x, y):
        return 8, strands(x, y)
    c = legs_hooves(FAR_LEGS, x, y, SILVER if (int(x * SIZE) + int(y * SIZE)) % 2 else WHITE)
    if c is not None:
        return 9, c
    return 0, BLACK


def draw():
    """The picture as rows of colour indices, top row first."""
    parts = [[0] * SIZE for _ in range(SIZE)]
    colours = [[BLACK] * SIZE for _ in range(SIZE)]
    for py in range(SIZE):
        for px in range(SIZE):
            parts[py][px], colours[py][px] = sample((px + 0.5) / SIZE, (py + 0.5) / SIZE)
    # A navy edge: round the whole figure (two pixels of the background next to
    # it) and, one pixel wide, where the horn, the ear or the mane lies in front of
    # another part, or any part in front of the tail or a far leg.
    out = [row[:] for row in colours]
    for py in range(SIZE):
        for px in range(SIZE):
            here = parts[py][px]
            near = [parts[y][x] for x, y in ((px - 1, py), (px + 1, py), (px, py - 1), (px, py + 1))
                    if 0 <= x < SIZE and 0 <= y < SIZE]
            far = [parts[y][x] for x, y in ((px - 2, py), (px + 2, py), (px, py - 2), (px, py + 2),
                                              (px - 1, py - 1), (px + 1, py + 1), (px - 1, py + 1), (px + 1, py - 1))
                   if 0 <= x < SIZE and 0 <= y < SIZE]
            if here == 0 and any(near + far):
                out[py][px] = NAVY
            elif here not in (0, 3) and any(n > here and (here in (1, 2, 4) or n in (8, 9)) for n in near):
                out[py][px] = NAVY
    return out


def bmp(width, height, bits, palette, rows):
    """A BMP file of 1 or 4 bits per pixel from rows of indices, top row first."""
    per_byte = 8 // bits
    stride = ((width * bits + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            line[x // per_byte] |= v << (8 - bits * (x % per_byte + 1))
        data += line
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 3780, 3780, len(palette),
                         len(palette))
    offset = 14 + len(header) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + table + bytes(data)


def main():
    preview = sys.argv[2] if len(sys.argv) == 3 and sys.argv[1] == "--preview" else None
    rows = draw()
    mask = [[0 if v != BLACK or parts_inside(x, y) else 1 for x, v in enumerate(row)] for y, row in enumerate(rows)]
    picture_path = os.path.join(RESOURCES, "unicorn.bmp")
    mask_path = os.path.join(RESOURCES, "unicornmask.bmp")
    with open(picture_path, "wb") as f:
        f.write(bmp(SIZE, SIZE, 4, VGA, rows))
    with open(mask_path, "wb") as f:
        f.write(bmp(SIZE, SIZE, 1, [(0, 0, 0), (255, 255, 255)], mask))
    if preview:
        # The picture drawn through its mask on the dialog's grey, twice enlarged.
        subprocess.run(["convert", "-size", "%dx%d" % (SIZE, SIZE), "xc:#c0c0c0", picture_path, "(", mask_path,
                        "-negate", ")", "-composite", "-filter", "point", "-resize", "200%", preview], check=True)


def parts_inside(px, py):
    """Whether a black pixel of the picture belongs to the unicorn (its eye)."""
    return sample((px + 0.5) / SIZE, (py + 0.5) / SIZE)[0] != 0


if __name__ == "__main__":
    main()
