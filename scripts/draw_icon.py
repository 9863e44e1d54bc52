#!/usr/bin/env python3
"""Draws Tessorin's icon: a blue tile with a white × above a yellow ÷.

Writes window/resources/tessorin.ico with three images (32x32 at 1 bit per pixel, 32x32 and
16x16 at 4 bits per pixel) and tessorin-N.png at every size desktops and software centres ask
for (16 to 256 pixels).
Standard library only; run it again after changing the drawing.
"""
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "window" / "resources"

# The 16 colours of the classic VGA palette; the drawing uses four of them.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLUE, YELLOW, WHITE, NAVY = 12, 11, 15, 4
TRANSPARENT = None
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)  # the hicolor theme's usual application sizes


def draw(size):
    """Palette indices row by row, top first; None where the tile's rounded corner is cut."""
    s = size / 32.0
    pixels = [[BLUE] * size for _ in range(size)]
    corner = max(1, round(3 * s))
    for y in range(size):
        for x in range(size):
            dx = max(corner - x, x - (size - 1 - corner), 0)
            dy = max(corner - y, y - (size - 1 - corner), 0)
            if dx * dx + dy * dy > corner * corner:
                pixels[y][x] = TRANSPARENT
            elif dx or dy or x in (0, size - 1) or y in (0, size - 1):
                pixels[y][x] = NAVY

    def box(x0, y0, x1, y1, colour):
        for y in range(round(y0 * s), max(round(y1 * s), round(y0 * s) + 1)):
            for x in range(round(x0 * s), max(round(x1 * s), round(x0 * s) + 1)):
                pixels[y][x] = colour

    # × in the upper half: two diagonals three units thick.
    for i in range(10):
        for t in range(3):
            box(11 + i + t * 0.34, 3 + i, 12 + i + t * 0.34, 4 + i, WHITE)
            box(20 - i + t * 0.34, 3 + i, 21 - i + t * 0.34, 4 + i, WHITE)
    # ÷ in the lower half: a bar with a dot above and below.
    box(8, 23, 24, 26, YELLOW)
    box(14, 17, 18, 21, YELLOW)
    box(14, 28, 18, 31, YELLOW)
    return pixels


def pack_rows(rows, bits):
    """Bottom-up rows of `bits`-per-pixel values, each padded to four bytes."""
    data = b""
    for row in reversed(rows):
        value, count, line = 0, 0, bytearray()
        for v in row:
            value = (value << bits) | v
            count += bits
            if count == 8:
                line.append(value)
                value, count = 0, 0
        if count:
            line.append(value << (8 - count))
        line += b"\0" * (-len(line) % 4)
        data += bytes(line)
    return data


def ico_image(pixels, bits):
    size = len(pixels)
    if bits == 1:  # two colours: black tile, white signs
        palette = [(0, 0, 0), (255, 255, 255)]
        colour = [[0 if p in (BLUE, NAVY, TRANSPARENT) else 1 for p in row] for row in pixels]
    else:
        palette = PALETTE16
        colour = [[0 if p is TRANSPARENT else p for p in row] for row in pixels]
    mask = [[1 if p is TRANSPARENT else 0 for p in row] for row in pixels]
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, 0, 0)
    quads = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + quads + pack_rows(colour, bits) + pack_rows(mask, 1), len(palette)


def write_ico(path, images):
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for size, bits in images:
        blob, colours = ico_image(draw(size), bits)
        entries += struct.pack("<BBBBHHII", size, size, colours % 256, 0, 1, bits, len(blob),
                               offset + len(blobs))
        blobs += blob
    path.write_bytes(struct.pack("<HHH", 0, 1, len(images)) + entries + blobs)


def rgba(pixels):
    """Palette rows as RGBA rows."""
    return [[(0, 0, 0, 0) if p is TRANSPARENT else PALETTE16[p] + (255,) for p in row]
            for row in pixels]


def smooth(size, samples=4):
    """The same drawing as shapes, each pixel averaged over samples x samples points: the large
    sizes a software centre shows get clean diagonals and round dots, not stair steps."""
    scale = size / 32.0

    def colour_at(u, v):
        corner = 3.0
        dx = max(corner - u, u - (32 - corner), 0)
        dy = max(corner - v, v - (32 - corner), 0)
        if dx * dx + dy * dy > corner * corner:
            return None
        if min(u, v, 32 - u, 32 - v) < 1 or dx or dy:
            return PALETTE16[NAVY]
        for (x0, y0, x1, y1) in ((12.2, 4.0, 21.4, 13.2), (21.4, 4.0, 12.2, 13.2)):
            t = max(0.0, min(1.0, ((u - x0) * (x1 - x0) + (v - y0) * (y1 - y0)) /
                             ((x1 - x0) ** 2 + (y1 - y0) ** 2)))
            if (u - x0 - t * (x1 - x0)) ** 2 + (v - y0 - t * (y1 - y0)) ** 2 <= 1.35 ** 2:
                return PALETTE16[WHITE]
        if 8 <= u <= 24 and 22 <= v <= 25:
            return PALETTE16[YELLOW]
        for (cx, cy) in ((16.0, 18.4), (16.0, 28.6)):
            if (u - cx) ** 2 + (v - cy) ** 2 <= 2.0 ** 2:
                return PALETTE16[YELLOW]
        return PALETTE16[BLUE]

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = [colour_at((x + (i + 0.5) / samples) / scale, (y + (j + 0.5) / samples) / scale)
                    for i in range(samples) for j in range(samples)]
            opaque = [c for c in hits if c is not None]
            if not opaque:
                row.append((0, 0, 0, 0))
                continue
            # Colour averaged over the covered samples, alpha by coverage (straight alpha).
            row.append(tuple(round(sum(c[k] for c in opaque) / len(opaque)) for k in range(3)) +
                       (round(255 * len(opaque) / len(hits)),))
        rows.append(row)
    return rows


def write_png(path, pixels):
    raw = b""
    for row in pixels:
        raw += b"\0" + b"".join(bytes(p) for p in row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    size = len(pixels)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" +
                     chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    write_ico(OUT / "tessorin.ico", [(32, 1), (32, 4), (16, 4)])
    for png_size in PNG_SIZES:
        # Up to 32 pixels the pixel drawing stays crisp; larger sizes are drawn as shapes.
        pixels = rgba(draw(png_size)) if png_size <= 32 else smooth(png_size)
        write_png(OUT / f"tessorin-{png_size}.png", pixels)
