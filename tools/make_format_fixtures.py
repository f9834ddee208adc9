#!/usr/bin/env python3
"""Writes the picture files of the format library tests into tests/data/formats/:

  good/     small pictures in every format, each with NAME.dib beside it: the packed
            DIB (header, full table, bottom-up rows padded to 4 bytes) that the
            library must return for it, worked out here from the source pixels;
  damaged/  truncated, lying, oversized and corrupt files that must give 0.

JPEG and lossy WebP pictures are made with ImageMagick's `convert` from PNGs
written here; everything else is written byte by byte. Run from anywhere:
  python3 tools/make_format_fixtures.py
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "formats")
GOOD = os.path.join(ROOT, "good")
DAMAGED = os.path.join(ROOT, "damaged")


# ---------------------------------------------------------------- pictures
class Picture:
    """Rows top-down. Indexed: `palette` is a list of (r, g, b) and pixels are
    indices; true colour: `palette` is None and pixels are (r, g, b, a)."""

    def __init__(self, width, height, pixels, palette=None):
        self.width, self.height, self.pixels, self.palette = width, height, pixels, palette

    def rgba(self, x, y):
        p = self.pixels[y][x]
        if self.palette is None:
            return p
        r, g, b = self.palette[p]
        return (r, g, b, 255)


def indexed(width, height, palette, fn):
    return Picture(width, height, [[fn(x, y) for x in range(width)] for y in range(height)], palette)


def truecolour(width, height, fn):
    return Picture(width, height, [[fn(x, y) for x in range(width)] for y in range(height)])


def over_black(r, g, b, a):
    return tuple((c * a + 127) // 255 for c in (r, g, b))


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def dib(width, height, bits, table, index_or_rgb):
    """A packed DIB. `table` lists (r, g, b) of the entries in use (padded to the
    full 2/16/256 with black); index_or_rgb(x, y) gives an index or an (r, g, b)."""
    entries = (1 << bits) if bits <= 8 else 0
    st = stride(width, bits)
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, st * height, 0, 0, entries, 0)
    tab = b""
    for i in range(entries):
        r, g, b = table[i] if i < len(table) else (0, 0, 0)
        tab += bytes((b, g, r, 0))
    rows = b""
    for y in range(height - 1, -1, -1):
        row = bytearray(st)
        for x in range(width):
            v = index_or_rgb(x, y)
            if bits == 24:
                row[3 * x:3 * x + 3] = bytes((v[2], v[1], v[0]))
            elif bits == 8:
                row[x] = v
            elif bits == 4:
                row[x >> 1] |= v << (0 if x & 1 else 4)
            else:
                row[x >> 3] |= v << (7 - (x & 7))
        rows += bytes(row)
    return head + tab + rows


def bits_for(count):
    return 1 if count <= 2 else 4 if count <= 16 else 8


def expected_indexed(pic, table_size=None, transparent=None):
    """The DIB of an indexed picture that keeps its indices: table of `table_size`
    entries (default: the palette's), the transparent entry black."""
    n = table_size or len(pic.palette)
    table = [(0, 0, 0) if i == transparent else pic.palette[i] if i < len(pic.palette) else (0, 0, 0)
             for i in range(n)]
    return dib(pic.width, pic.height, bits_for(n), table, lambda x, y: pic.pixels[y][x])


def expected_gathered(pic):
    """The DIB of a picture whose colours are collected again: the distinct colours
    in ascending 0xRRGGBB order."""
    colours = sorted({over_black(*pic.rgba(x, y)) for y in range(pic.height) for x in range(pic.width)})
    return dib(pic.width, pic.height, bits_for(len(colours)), colours,
               lambda x, y: colours.index(over_black(*pic.rgba(x, y))))


def expected_24(pic):
    return dib(pic.width, pic.height, 24, [], lambda x, y: over_black(*pic.rgba(x, y)))


# ---------------------------------------------------------------- BMP
def bmp(pic, bits, rle=False, top_down=False, clr_used=None):
    st = stride(pic.width, bits)
    palette = pic.palette or []
    ncol = clr_used if clr_used is not None else (len(palette) if bits <= 8 else 0)
    table = b""
    if bits <= 8:
        for i in range(ncol if ncol else 1 << bits):
            r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
            table += bytes((b, g, r, 0))
    order = range(pic.height) if top_down else range(pic.height - 1, -1, -1)
    data = b""
    for y in order:
        if rle:
            row = pic.pixels[y]
            x = 0
            while x < pic.width:
                run = 1
                while x + run < pic.width and run < 255 and row[x + run] == row[x]:
                    run += 1
                data += bytes((run, row[x]))
                x += run
            data += b"\0\0"
            continue
        row = bytearray(st)
        for x in range(pic.width):
            if bits == 24:
                r, g, b, _ = pic.rgba(x, y)
                row[3 * x:3 * x + 3] = bytes((b, g, r))
            elif bits == 16:
                r, g, b, _ = pic.rgba(x, y)
                struct.pack_into("<H", row, 2 * x, (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
            elif bits == 8:
                row[x] = pic.pixels[y][x]
            elif bits == 4:
                row[x >> 1] |= pic.pixels[y][x] << (0 if x & 1 else 4)
            else:
                row[x >> 3] |= pic.pixels[y][x] << (7 - (x & 7))
        data += bytes(row)
    if rle:
        data += b"\0\1"
    off = 14 + 40 + len(table)
    height = -pic.height if top_down else pic.height
    written = len(table) // 4
    info = struct.pack("<IiiHHIIiiII", 40, pic.width, height, 1, bits, 1 if rle else 0, len(data), 2835, 2835,
                       written if written < (1 << bits) else 0, 0)
    return struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off) + info + table + data


# ---------------------------------------------------------------- GIF
def lzw(indices, min_size):
    """GIF LZW data (before splitting into blocks). Code widths follow the
    decoder's rule: it grows its width once its next free entry reaches 2^width."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, acc, nbits = bytearray(), 0, 0
    size = min_size + 1
    dec_next, emitted = end + 1, 0

    def emit(code):
        nonlocal acc, nbits, size, dec_next, emitted
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
        emitted += 1
        if emitted >= 2 and code not in (clear, end):
            dec_next += 1
            if dec_next >= (1 << size) and size < 12:
                size += 1

    table = {(i,): i for i in range(clear)}
    nxt = end + 1
    emit(clear)
    emitted = 0
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        table[wk] = nxt
        nxt += 1
        w = (k,)
    emit(table[w])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = b""
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes((len(chunk),)) + chunk
    return out + b"\0"


def gif(pic, table_bits, transparent=None, local=False, screen=None, frame=None):
    n = 1 << table_bits
    table = b"".join(bytes(pic.palette[i]) if i < len(pic.palette) else b"\0\0\0" for i in range(n))
    sw, sh = screen or (pic.width, pic.height)
    fw, fh = frame or (pic.width, pic.height)
    flags = 0 if local else 0x80 | 0x70 | (table_bits - 1)
    out = b"GIF89a" + struct.pack("<HHBBB", sw, sh, flags, 0, 0) + (b"" if local else table)
    if transparent is not None:
        out += b"\x21\xF9\x04" + bytes((1,)) + b"\0\0" + bytes((transparent,)) + b"\0"
    out += b"\x21\xFE" + sub_blocks(b"made for the tests")
    out += b"," + struct.pack("<HHHHB", 0, 0, fw, fh, (0x80 | (table_bits - 1)) if local else 0)
    if local:
        out += table
    min_size = max(2, table_bits)
    out += bytes((min_size,)) + sub_blocks(lzw([i for row in pic.pixels for i in row], min_size))
    return out + b";"


# ---------------------------------------------------------------- PCX
def pcx_rle(data):
    out, i = bytearray(), 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 63 and data[i + run] == data[i]:
            run += 1
        if run > 1 or data[i] >= 0xC0:
            out += bytes((0xC0 | run, data[i]))
        else:
            out.append(data[i])
        i += run
    return bytes(out)


def pcx(pic, kind):
    """kind: 'mono' (1 bit, 1 plane), 'ega' (1 bit, 4 planes), 'vga' (8 bits with
    the table at the end), 'rgb' (8 bits, 3 planes)."""
    bpp, planes = {"mono": (1, 1), "ega": (1, 4), "vga": (8, 1), "rgb": (8, 3)}[kind]
    bpl = (pic.width * bpp + 7) // 8
    bpl += bpl & 1
    header_pal = bytearray(48)
    if kind in ("mono", "ega"):
        for i, c in enumerate(pic.palette[:16]):
            header_pal[3 * i:3 * i + 3] = bytes(c)
    head = struct.pack("<BBBBHHHHHH", 10, 5, 1, bpp, 0, 0, pic.width - 1, pic.height - 1, 72, 72)
    head += bytes(header_pal) + b"\0" + struct.pack("<BHH", planes, bpl, 1) + bytes(58)
    assert len(head) == 128
    data = bytearray()
    for y in range(pic.height):
        line = bytearray()
        for p in range(planes):
            plane = bytearray(bpl)
            for x in range(pic.width):
                if kind == "rgb":
                    plane[x] = pic.rgba(x, y)[p]
                elif kind == "vga":
                    plane[x] = pic.pixels[y][x]
                elif (pic.pixels[y][x] >> p) & 1:
                    plane[x >> 3] |= 0x80 >> (x & 7)
            line += plane
        data += line
    out = head + pcx_rle(bytes(data))
    if kind == "vga":
        out += b"\x0C" + b"".join(bytes(pic.palette[i]) if i < len(pic.palette) else b"\0\0\0" for i in range(256))
    return out


# ---------------------------------------------------------------- PNG
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(pic, colour_type, depth, trns=None):
    rows = b""
    for y in range(pic.height):
        if colour_type in (0, 3):
            vals = [pic.pixels[y][x] if colour_type == 3 else pic.rgba(x, y)[0] >> (8 - depth)
                    for x in range(pic.width)]
            row = bytearray((pic.width * depth + 7) // 8)
            for x, v in enumerate(vals):
                if depth == 8:
                    row[x] = v
                else:
                    per = 8 // depth
                    row[x // per] |= v << (8 - depth * (x % per + 1))
        else:
            row = bytearray()
            for x in range(pic.width):
                r, g, b, a = pic.rgba(x, y)
                chans = (r, g, b, a) if colour_type == 6 else (r, g, b)
                for c in chans:
                    row += bytes((c, c)) if depth == 16 else bytes((c,))
        rows += b"\0" + bytes(row)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", pic.width, pic.height, depth, colour_type,
                                                            0, 0, 0))
    if colour_type == 3:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in pic.palette))
    if trns is not None:
        out += chunk(b"tRNS", bytes(trns))
    return out + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


# ---------------------------------------------------------------- TGA
def tga(pic, kind, rle=False, top_first=False):
    """kind: 'mapped' (8-bit indices, 24-bit map), 'rgb' (24), 'rgba' (32), 'grey' (8)."""
    depth = {"mapped": 8, "rgb": 24, "rgba": 32, "grey": 8}[kind]
    itype = {"mapped": 1, "rgb": 2, "rgba": 2, "grey": 3}[kind] + (8 if rle else 0)
    cmap = b""
    if kind == "mapped":
        cmap = b"".join(bytes((b, g, r)) for r, g, b in pic.palette)
    descriptor = (8 if kind == "rgba" else 0) | (0x20 if top_first else 0)
    head = struct.pack("<BBBHHBHHHHBB", 0, 1 if kind == "mapped" else 0, itype, 0,
                       len(pic.palette) if kind == "mapped" else 0, 24 if kind == "mapped" else 0, 0, 0,
                       pic.width, pic.height, depth, descriptor)
    order = range(pic.height) if top_first else range(pic.height - 1, -1, -1)
    pixels = []
    for y in order:
        for x in range(pic.width):
            r, g, b, a = pic.rgba(x, y)
            pixels.append({"mapped": bytes((pic.pixels[y][x],)) if kind == "mapped" else b"",
                           "rgb": bytes((b, g, r)), "rgba": bytes((b, g, r, a)), "grey": bytes((r,))}[kind])
    data = b""
    if rle:
        i = 0
        while i < len(pixels):
            run = 1
            while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
                run += 1
            if run > 1:
                data += bytes((0x80 | (run - 1),)) + pixels[i]
                i += run
            else:
                j = i + 1
                while j < len(pixels) and j - i < 128 and (j + 1 >= len(pixels) or pixels[j] != pixels[j + 1]):
                    j += 1
                data += bytes((j - i - 1,)) + b"".join(pixels[i:j])
                i = j
    else:
        data = b"".join(pixels)
    return head + cmap + data


# ---------------------------------------------------------------- TIFF
def tiff(pic, kind):
    """kind: 'palette' (4 bits), 'grey' (8 bits), 'rgb' (8 bits x 3). Little-endian,
    uncompressed, one strip."""
    rows = b""
    for y in range(pic.height):
        if kind == "palette":
            row = bytearray((pic.width + 1) // 2)
            for x in range(pic.width):
                row[x >> 1] |= pic.pixels[y][x] << (0 if x & 1 else 4)
        elif kind == "grey":
            row = bytes(pic.rgba(x, y)[0] for x in range(pic.width))
        else:
            row = b"".join(bytes(pic.rgba(x, y)[:3]) for x in range(pic.width))
        rows += bytes(row)
    bits = {"palette": 4, "grey": 8, "rgb": 8}[kind]
    spp = 3 if kind == "rgb" else 1
    photometric = {"palette": 3, "grey": 1, "rgb": 2}[kind]
    tags = [(256, 3, 1, pic.width), (257, 3, 1, pic.height)]
    extra = b""
    data_at = 8
    strip_at = data_at
    extra += rows
    if spp == 3:
        bps_at = data_at + len(extra)
        extra += struct.pack("<HHH", 8, 8, 8)
        tags.append((258, 3, 3, bps_at))
    else:
        tags.append((258, 3, 1, bits))
    tags += [(259, 3, 1, 1), (262, 3, 1, photometric), (273, 4, 1, strip_at), (277, 3, 1, spp),
             (278, 3, 1, pic.height), (279, 4, 1, len(rows))]
    if kind == "palette":
        cmap_at = data_at + len(extra)
        n = 1 << bits
        channel = lambda k: [pic.palette[i][k] * 257 if i < len(pic.palette) else 0 for i in range(n)]
        extra += struct.pack("<%dH" % (3 * n), *(channel(0) + channel(1) + channel(2)))
        tags.append((320, 3, 3 * n, cmap_at))
    if len(extra) & 1:
        extra += b"\0"
    ifd_at = data_at + len(extra)
    ifd = struct.pack("<H", len(tags))
    for tag, typ, count, value in sorted(tags):
        val = struct.pack("<HH", value, 0) if typ == 3 and count == 1 else struct.pack("<I", value)
        ifd += struct.pack("<HHI", tag, typ, count) + val
    ifd += struct.pack("<I", 0)
    return struct.pack("<2sHI", b"II", 42, ifd_at) + extra + ifd


# ---------------------------------------------------------------- files made by convert
def convert(png_bytes, target, options):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.png")
        with open(src, "wb") as f:
            f.write(png_bytes)
        subprocess.run(["convert", src] + options + [target], check=True)


# ---------------------------------------------------------------- the sets
def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


GREYS = [(0, 0, 0), (255, 255, 255)]
FIVE = [(200, 16, 16), (16, 160, 16), (16, 16, 200), (240, 240, 0), (90, 90, 90)]
WIDE = [((i * 37) & 255, (i * 91) & 255, (255 - i) & 255) for i in range(200)]


def good_set():
    two = indexed(13, 3, [(10, 20, 30), (250, 240, 230)], lambda x, y: (x + y) % 2 if x < 11 else 1)
    five = indexed(7, 3, FIVE, lambda x, y: (x + 2 * y) % 5)
    many = indexed(5, 3, WIDE, lambda x, y: (x * 40 + y * 13) % 200)
    rgb = truecolour(5, 3, lambda x, y: (x * 50, y * 100, 255 - x * 40, 255))
    rgba = truecolour(3, 2, lambda x, y: (200, 100, 50, (0, 128, 255)[x]))
    files = {}
    # BMP
    files["one.bmp"] = (bmp(two, 1), expected_indexed(two))
    five16 = Picture(five.width, five.height, five.pixels, FIVE + [(0, 0, 0)] * 11)
    files["four.bmp"] = (bmp(five16, 4), expected_indexed(five16))
    files["eight.bmp"] = (bmp(many, 8), expected_indexed(many))
    files["eight_rle.bmp"] = (bmp(many, 8, rle=True), expected_indexed(many))
    files["rgb.bmp"] = (bmp(rgb, 24), expected_24(rgb))
    files["rgb_top_down.bmp"] = (bmp(rgb, 24, top_down=True), expected_24(rgb))
    # Five bits a channel, widened to the full range (31 -> 255); the tests allow
    # the decoder's widening to round either way.
    widen = lambda c: ((c >> 3) * 255 + 15) // 31
    rgb555 = truecolour(5, 2, lambda x, y: ((0, 128, 255, 64, 200)[x], (255, 0, 128, 8, 40)[x], 96 * y, 255))
    files["rgb555.bmp"] = (bmp(rgb555, 16), expected_24(truecolour(5, 2, lambda x, y: tuple(
        widen(c) for c in rgb555.rgba(x, y)[:3]) + (255,))))
    # GIF: the table size decides the depth, whatever the decoder's palette holds.
    files["two.gif"] = (gif(two, 1), expected_indexed(two))
    files["five.gif"] = (gif(five, 3), expected_indexed(five, 8))
    files["five_local.gif"] = (gif(five, 4, local=True), expected_indexed(five, 16))
    files["many.gif"] = (gif(many, 8), expected_indexed(many, 256))
    files["transparent.gif"] = (gif(five, 3, transparent=2), expected_indexed(five, 8, transparent=2))
    # PCX
    files["mono.pcx"] = (pcx(two, "mono"), expected_indexed(two))
    files["ega.pcx"] = (pcx(five16, "ega"), expected_indexed(five16))
    files["vga.pcx"] = (pcx(many, "vga"), expected_indexed(many, 256))
    files["rgb.pcx"] = (pcx(rgb, "rgb"), expected_24(rgb))
    # PNG
    files["two.png"] = (png(two, 3, 1), expected_indexed(two))
    files["five.png"] = (png(five, 3, 4), expected_indexed(five))
    files["many.png"] = (png(many, 3, 8), expected_indexed(many, 256))
    grey2 = indexed(9, 2, GREYS, lambda x, y: (x // 3 + y) % 2)
    files["grey1.png"] = (png(grey2, 0, 1), expected_indexed(grey2))
    ramp = truecolour(16, 16, lambda x, y: (x * 16 + y,) * 3 + (255,))
    grey_ramp = dib(16, 16, 8, [(i, i, i) for i in range(256)], lambda x, y: x * 16 + y)
    files["grey8.png"] = (png(ramp, 0, 8), grey_ramp)
    files["rgb.png"] = (png(rgb, 2, 8), expected_24(rgb))
    files["rgb16.png"] = (png(rgb, 2, 16), expected_24(rgb))
    files["rgba.png"] = (png(rgba, 6, 8), expected_24(rgba))
    # A table with transparent entries comes back from the decoder as true colour;
    # the colours, composed over black, are gathered into a table again.
    files["five_transparent.png"] = (png(five, 3, 4, trns=[255, 0, 128]),
                                     expected_gathered(Picture(five.width, five.height, five.pixels,
                                                               [over_black(*FIVE[0], 255), (0, 0, 0),
                                                                over_black(*FIVE[2], 128)] + FIVE[3:])))
    grey4 = truecolour(16, 2, lambda x, y: ((x * 17) if y == 0 else 255 - x * 17,) * 3 + (255,))
    files["grey4.png"] = (png(grey4, 0, 4), expected_gathered(grey4))
    keyed = truecolour(5, 3, lambda x, y: (x * 50, y * 100, 255 - x * 40, 0 if (x, y) == (1, 1) else 255))
    files["rgb_key.png"] = (png(rgb, 2, 8, trns=struct.pack(">HHH", 50, 100, 215)), expected_24(keyed))
    # TGA: no magic, so only TGALIB16.DLL reads these.
    mapped3 = indexed(6, 2, FIVE[:3], lambda x, y: (x + y) % 3)
    files["mapped.tga"] = (tga(mapped3, "mapped"), expected_indexed(mapped3, 16))
    files["mapped_rle.tga"] = (tga(mapped3, "mapped", rle=True), expected_indexed(mapped3, 16))
    files["rgb.tga"] = (tga(rgb, "rgb"), expected_24(rgb))
    files["rgb_rle_top_first.tga"] = (tga(rgb, "rgb", rle=True, top_first=True), expected_24(rgb))
    files["rgba.tga"] = (tga(rgba, "rgba"), expected_24(rgba))
    files["grey.tga"] = (tga(ramp, "grey"), grey_ramp)
    # TIFF: the decoder hands over true colour; palette and grey pictures get their
    # colours gathered into a table.
    files["five.tif"] = (tiff(five16, "palette"), expected_gathered(five16))
    files["rgb.tif"] = (tiff(rgb, "rgb"), expected_24(rgb))
    files["grey.tif"] = (tiff(ramp, "grey"), expected_gathered(ramp))
    return files


def made_by_convert(folder):
    """JPEG and WebP pictures: lossless WebP is exact, the lossy ones are compared
    with a tolerance (the tests know which)."""
    rgb = truecolour(5, 3, lambda x, y: (x * 50, y * 100, 255 - x * 40, 255))
    rgba = truecolour(3, 2, lambda x, y: (200, 100, 50, (0, 128, 255)[x]))
    flat = truecolour(16, 8, lambda x, y: (200, 40, 40, 255) if x < 8 else (40, 40, 200, 255))
    out = {}
    convert(png(rgb, 2, 8), os.path.join(folder, "rgb_lossless.webp"), ["-define", "webp:lossless=true"])
    out["rgb_lossless.webp"] = expected_24(rgb)
    convert(png(rgba, 6, 8), os.path.join(folder, "rgba_lossless.webp"),
            ["-define", "webp:lossless=true", "-define", "webp:exact=true"])
    out["rgba_lossless.webp"] = expected_24(rgba)
    convert(png(flat, 2, 8), os.path.join(folder, "flat.webp"), ["-quality", "100"])
    out["flat.webp"] = expected_24(flat)
    convert(png(flat, 2, 8), os.path.join(folder, "flat.jpg"), ["-quality", "100", "-sampling-factor", "1x1"])
    out["flat.jpg"] = expected_24(flat)
    convert(png(flat, 2, 8), os.path.join(folder, "flat_progressive.jpg"),
            ["-quality", "100", "-sampling-factor", "1x1", "-interlace", "JPEG"])
    out["flat_progressive.jpg"] = expected_24(flat)
    return out


def damaged_set(good_dir):
    def read(name):
        with open(os.path.join(good_dir, name), "rb") as f:
            return bytearray(f.read())

    def patched(name, at, fmt, *values):
        d = read(name)
        struct.pack_into(fmt, d, at, *values)
        return bytes(d)

    files = {"empty.bmp": b"", "text.gif": b"this is not a picture\n"}
    # Truncations of every good file: in its header, in the middle, one byte short.
    for name in sorted(os.listdir(good_dir)):
        if name.endswith(".dib"):
            continue
        d = read(name)
        base, ext = name.rsplit(".", 1)
        files["%s_cut_header.%s" % (base, ext)] = bytes(d[:min(14, len(d) // 3)])
        files["%s_cut_half.%s" % (base, ext)] = bytes(d[:len(d) // 2])
        # A trailing PNG chunk or GIF trailer is not needed by every decoder; cut
        # those files inside their pixel data instead.
        cut = {"png": 20, "gif": 4, "jpg": 3}.get(ext, 1)
        files["%s_cut_end.%s" % (base, ext)] = bytes(d[:len(d) - cut])

    # BMP: huge sizes, a table longer than the depth allows, a bad depth, data
    # offset past the end, runs that leave the picture.
    files["huge_side.bmp"] = patched("rgb.bmp", 18, "<ii", 70000, 10)
    files["huge_area.bmp"] = patched("rgb.bmp", 18, "<ii", 20000, 20000)
    files["lying_size.bmp"] = patched("rgb.bmp", 18, "<ii", 500, 400)
    files["most_negative_height.bmp"] = patched("rgb.bmp", 22, "<i", -2 ** 31)
    files["zero_width.bmp"] = patched("rgb.bmp", 18, "<i", 0)
    files["bad_depth.bmp"] = patched("rgb.bmp", 28, "<H", 7)
    files["too_many_colours.bmp"] = patched("eight.bmp", 46, "<I", 0xFFFFFFFF)
    files["offset_past_end.bmp"] = patched("rgb.bmp", 10, "<I", 0x7FFFFFF0)
    rle = read("eight_rle.bmp")
    off = struct.unpack_from("<I", rle, 10)[0]
    files["rle_run_past_row.bmp"] = bytes(rle[:off] + bytes((250, 1)) * 8 + b"\0\1")
    files["rle_delta_past_end.bmp"] = bytes(rle[:off] + b"\0\2\xff\xff" + b"\1\1\0\1")
    files["rle_absolute_past_row.bmp"] = bytes(rle[:off] + b"\0\xff" + bytes(256) + b"\0\1")

    # GIF: a frame far larger than its screen, a table index nobody has, an LZW
    # code size out of range, codes never defined, blocks that run off the end.
    five = read("five.gif")
    files["huge_frame.gif"] = bytes(five.replace(b",\0\0\0\0\x07\x00\x03\x00", b",\0\0\0\0\x60\xea\x60\xea"))
    files["huge_screen.gif"] = patched("five.gif", 6, "<HH", 65535, 65535)
    at = five.index(b",") + 10
    files["bad_code_size.gif"] = bytes(five[:at] + b"\x0F" + five[at + 1:])
    files["no_image.gif"] = bytes(five[:13 + 24] + b";")
    files["block_past_end.gif"] = bytes(five[:at + 1] + b"\xff" + five[at + 2:at + 20])
    files["undefined_codes.gif"] = bytes(five[:at + 1] + b"\x04\x0c\xff\xff\xff\0;")

    # PCX: window backwards, huge window, lines shorter than the width, a VGA
    # picture without its table, runs past the data, an unknown depth.
    files["window_backwards.pcx"] = patched("rgb.pcx", 4, "<HHHH", 10, 10, 2, 2)
    files["huge_window.pcx"] = patched("rgb.pcx", 4, "<HHHH", 0, 0, 19999, 19999)
    files["short_lines.pcx"] = patched("rgb.pcx", 66, "<H", 1)
    vga = read("vga.pcx")
    files["no_table.pcx"] = bytes(vga[:-769])
    files["runs_past_end.pcx"] = bytes(vga[:128] + b"\xff\x01" * 3 + vga[-769:])
    files["bad_depth.pcx"] = patched("rgb.pcx", 3, "<B", 5)

    # PNG: 70000 x 10, 20000 x 20000, a bad CRC, no table for an indexed picture,
    # indices beyond the table, a zero width.
    files["huge_side.png"] = fix_png_crc(patched("rgb.png", 16, ">II", 70000, 10))
    files["huge_area.png"] = fix_png_crc(patched("rgb.png", 16, ">II", 20000, 20000))
    files["lying_size.png"] = fix_png_crc(patched("rgb.png", 16, ">II", 50, 40))
    files["zero_width.png"] = fix_png_crc(patched("rgb.png", 16, ">I", 0))
    files["bad_crc.png"] = patched("rgb.png", 29, ">I", 0)
    two = read("two.png")
    plte = two.index(b"PLTE") - 4
    plte_len = struct.unpack_from(">I", two, plte)[0]
    files["no_table.png"] = bytes(two[:plte] + two[plte + 12 + plte_len:])
    files["index_beyond_table.png"] = png(Picture(4, 2, [[0, 1, 7, 15], [15, 7, 1, 0]], FIVE[:2]), 3, 4)
    # A chunk whose length runs past the end of the file: the decoder would read
    # the same stale bytes for ever.
    t = read("five_transparent.png")
    files["chunk_past_end.png"] = patched("five_transparent.png", t.index(b"tRNS") - 4, ">I", 0x2003)
    files["bad_idat.png"] = bytes(read("rgb.png").replace(b"IDAT", b"IDAT\x00\x00\x00\x00", 1))

    # JPEG: huge frame, empty frame, no frame at all, garbage between segments.
    jpg = read("flat.jpg")
    sof = jpg.index(b"\xff\xc0")
    files["huge_area.jpg"] = patched("flat.jpg", sof + 5, ">HH", 20000, 20000)
    files["zero_height.jpg"] = patched("flat.jpg", sof + 5, ">H", 0)
    files["no_frame.jpg"] = bytes(jpg[:sof] + jpg[sof + 2 + struct.unpack_from(">H", jpg, sof + 2)[0]:])
    files["garbage_between_segments.jpg"] = bytes(jpg[:20] + b"garbage" + jpg[20:])

    # TIFF: huge sizes, directory past the end, strips past the end.
    t = read("rgb.tif")
    ifd = struct.unpack_from("<I", t, 4)[0]

    def tif_tag(tag, value, base=None):
        d = bytearray(base or t)
        n = struct.unpack_from("<H", d, ifd)[0]
        for i in range(n):
            e = ifd + 2 + 12 * i
            if struct.unpack_from("<H", d, e)[0] == tag:
                struct.pack_into("<HHII", d, e, tag, 4, 1, value)
        return bytes(d)
    files["huge_side.tif"] = tif_tag(256, 70000)
    files["huge_area.tif"] = tif_tag(257, 20000, tif_tag(256, 20000))
    files["directory_past_end.tif"] = patched("rgb.tif", 4, "<I", 1 << 30)
    files["strip_past_end.tif"] = tif_tag(273, 1 << 30)
    files["lying_size.tif"] = tif_tag(256, 500)

    # TGA: huge area, a table of 0 entries, an unknown type, runs past the picture.
    files["huge_area.tga"] = patched("rgb.tga", 12, "<HH", 20000, 20000)
    files["empty_table.tga"] = patched("mapped.tga", 5, "<H", 0)
    files["bad_type.tga"] = patched("rgb.tga", 2, "<B", 99)
    r = read("mapped_rle.tga")
    files["run_past_picture.tga"] = bytes(r[:18 + 9] + b"\xff\x00" * 3)
    files["lying_size.tga"] = patched("rgb.tga", 12, "<HH", 300, 200)

    # WebP: huge canvas, RIFF size past the end, a chunk past the end.
    w = read("rgb_lossless.webp")
    files["huge_canvas.webp"] = bytes(w[:12]) + b"VP8X" + struct.pack("<I", 10) + b"\0\0\0\0" + \
        bytes((0xFF, 0x3F, 0, 0xFF, 0x3F, 0)) + bytes(w[12:])
    files["riff_past_end.webp"] = patched("rgb_lossless.webp", 4, "<I", 1 << 30)
    files["chunk_past_end.webp"] = patched("rgb_lossless.webp", 16, "<I", 1 << 20)
    files["huge_frame.webp"] = patched("flat.webp", 26, "<HH", 16383, 16383)
    return files


def fix_png_crc(d):
    d = bytearray(d)
    struct.pack_into(">I", d, 29, zlib.crc32(bytes(d[12:29])) & 0xFFFFFFFF)
    return bytes(d)


def main():
    if shutil.which("convert") is None:
        sys.exit("ImageMagick's convert is needed for the JPEG and WebP pictures")
    for folder in (GOOD, DAMAGED):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    for name, (data, expected) in good_set().items():
        write(GOOD, name, data)
        write(GOOD, name + ".dib", expected)
    for name, expected in made_by_convert(GOOD).items():
        write(GOOD, name + ".dib", expected)
    for name, data in damaged_set(GOOD).items():
        write(DAMAGED, name, data)


if __name__ == "__main__":
    main()
