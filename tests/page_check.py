#!/usr/bin/env python3
"""Checks of the history page for its browser test.

    page_check.py xml PAGE      exit 0 when PAGE parses as well-formed XML
    page_check.py png SHOT      exit 0 when the PNG screenshot SHOT is not blank (it holds more
                                than one colour); prints its size and colour count
    page_check.py png SHOT dark the same, and its top left corner is dark (the dark scheme)
    page_check.py contrast PAGE exit 0 when every text colour of PAGE's style sheet keeps a
                                contrast of at least 4.5:1 on its background, in the light
                                scheme and in the dark one (prefers-color-scheme: dark);
                                prints each pair
"""
import re
import struct
import sys
import xml.dom.minidom
import zlib

MINIMUM_CONTRAST = 4.5


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"an unexpected PNG form: depth {depth}, colour type {colour}")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                pa, pb, pc = abs(up - corner), abs(left - corner), abs(left + up - 2 * corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, step, rows


def rules(css, media=""):
    """The style sheet's rules in order as (media, selector, declarations)."""
    found, pos = [], 0
    while True:
        brace = css.find("{", pos)
        if brace < 0:
            return found
        head = css[pos:brace].strip()
        if head.startswith("@media"):
            depth, end = 1, brace + 1
            while depth:
                depth += {"{": 1, "}": -1}.get(css[end], 0)
                end += 1
            found += rules(css[brace + 1:end - 1], head[len("@media"):].strip())
            pos = end
            continue
        end = css.index("}", brace)
        declarations = {}
        for declaration in css[brace + 1:end].split(";"):
            if ":" in declaration:
                name, value = declaration.split(":", 1)
                declarations[name.strip()] = value.strip()
        for selector in head.split(","):
            found.append((media, selector.strip(), declarations))
        pos = end + 1


def colour(value):
    match = re.fullmatch(r"#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})", value.split()[-1])
    if not match:
        raise ValueError(f"not a colour this check reads: {value}")
    digits = match.group(1)
    if len(digits) == 3:
        digits = "".join(d * 2 for d in digits)
    return tuple(int(digits[i:i + 2], 16) / 255 for i in (0, 2, 4))


def luminance(rgb):
    linear = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def check_contrast(path):
    page = open(path, encoding="utf-8").read()
    css = re.search(r"<style>(.*?)</style>", page, re.S).group(1)
    all_rules = rules(css)
    failures = 0
    for scheme in ("light", "dark"):
        # Each selector's declarations as the scheme leaves them, later rules winning.
        merged = {}
        for media, selector, declarations in all_rules:
            dark_rule = "prefers-color-scheme" in media
            if dark_rule and scheme == "light":
                continue
            if dark_rule and "dark" not in media:
                continue
            merged.setdefault(selector, {}).update(declarations)
        body = merged.get("body", {})
        if "color" not in body or "background" not in body:
            print(f"{scheme} body: no colour or background")
            failures += 1
            continue
        ground = colour(body["background"])
        for selector, declarations in merged.items():
            if "color" not in declarations:
                continue
            behind = colour(declarations["background"]) if "background" in declarations else ground
            ratio = contrast(colour(declarations["color"]), behind)
            verdict = "ok" if ratio >= MINIMUM_CONTRAST else "too low"
            print(f"{scheme} {selector}: {declarations['color']} {ratio:.2f}:1 {verdict}")
            failures += ratio < MINIMUM_CONTRAST
    return 1 if failures else 0


def main():
    what, path = sys.argv[1], sys.argv[2]
    if what == "xml":
        xml.dom.minidom.parse(path)
        return 0
    if what == "contrast":
        return check_contrast(path)
    width, height, step, rows = pixels(path)
    colours = set()
    for row in rows[::4]:
        for x in range(0, len(row), step * 4):
            colours.add(row[x:x + 3])
    print(f"{width}x{height}, {len(colours)} colours")
    if len(sys.argv) > 3 and sys.argv[3] == "dark":
        corner = luminance(tuple(c / 255 for c in rows[2][2 * step:2 * step + 3]))
        print(f"corner luminance {corner:.3f}")
        if corner > 0.05:
            return 1
    return 0 if len(colours) > 1 else 1


if __name__ == "__main__":
    sys.exit(main())
