#!/usr/bin/env python3
"""Makes a Windows .ico from a drawing of one character a pixel (driver/windows/icon.txt):
   make_icon.py DRAWING OUTPUT.ico
The drawing's lines after its '#' comments are the rows; then 'CHAR transparent' or 'CHAR
RRGGBB' lines give the palette. The icon holds the drawing at 16, 32, 48
and 256 pixels (a 16-pixel drawing scaled by whole pixels), as 32-bit images with an alpha
channel (the BMP form every Windows version reads)."""
import struct
import sys


def read_drawing(path):
    rows, palette = [], {}
    for line in open(path, encoding="ascii").read().splitlines():
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if len(parts) == 2 and len(parts[0]) == 1:
            char, colour = parts
            palette[char] = None if colour == "transparent" else (
                int(colour[0:2], 16), int(colour[2:4], 16), int(colour[4:6], 16))
        else:
            rows.append(line)
    width = len(rows[0])
    if any(len(row) != width for row in rows) or len(rows) != width:
        sys.exit(f"{path}: the drawing must be square, every row {width} characters")
    for row in rows:
        for char in row:
            if char not in palette:
                sys.exit(f"{path}: {char!r} is not in the palette")
    return rows, palette


def image(rows, palette, scale):
    """One icon image: BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask."""
    size = len(rows) * scale
    pixels = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):
        bits = 0
        row_mask = bytearray()
        for x in range(size):
            colour = palette[rows[y // scale][x // scale]]
            if colour is None:
                pixels += b"\0\0\0\0"
                bits = bits << 1 | 1
            else:
                r, g, b = colour
                pixels += bytes((b, g, r, 255))
                bits <<= 1
            if x % 8 == 7:
                row_mask.append(bits)
                bits = 0
        while len(row_mask) % 4:
            row_mask.append(0)
        mask += row_mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return size, header + pixels + mask


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py DRAWING OUTPUT.ico")
    rows, palette = read_drawing(sys.argv[1])
    if len(rows) != 16:
        sys.exit(f"{sys.argv[1]}: the drawing must be 16 by 16")
    images = [image(rows, palette, size // 16) for size in (16, 32, 48, 256)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(sys.argv[2], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
