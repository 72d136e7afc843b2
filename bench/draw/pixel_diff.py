#!/usr/bin/env python3
"""Mean pixel difference of two PNG screenshots of the same size.

    bench/draw/pixel_diff.py A.png B.png [A2.png B2.png ...]

For each pair it prints the mean absolute difference per channel (0-255,
over R, G and B of every pixel), the largest difference of any channel, the
share of pixels where some channel differs by more than 16 and how many
pixels differ at all. Reads 8-bit non-interlaced RGB and RGBA PNGs, which
is what the game's screenshots are, with the standard library alone.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"{path}: only 8-bit non-interlaced RGB/RGBA is read "
                         f"(depth {depth}, colour type {colour}, interlace {interlace})")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                raise ValueError(f"{path}: bad filter {kind} on row {y}")
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def compare(a_path, b_path):
    wa, ha, ca, a = read_png(a_path)
    wb, hb, cb, b = read_png(b_path)
    if (wa, ha) != (wb, hb):
        raise ValueError(f"{a_path} is {wa}x{ha}, {b_path} is {wb}x{hb}")
    total, changed, largest, differ = 0, 0, 0, 0
    for ra, rb in zip(a, b):
        if ca == cb and ra == rb:
            continue
        for x in range(wa):
            pa, pb = ra[x * ca:x * ca + 3], rb[x * cb:x * cb + 3]
            d = [abs(pa[i] - pb[i]) for i in range(3)]
            total += sum(d)
            changed += max(d) > 16
            largest = max(largest, max(d))
            differ += max(d) > 0
    pixels = wa * ha
    return total / (pixels * 3), changed / pixels, largest, differ


def main():
    args = sys.argv[1:]
    if not args or len(args) % 2:
        sys.exit("usage: pixel_diff.py A.png B.png [A2.png B2.png ...]")
    for a, b in zip(args[::2], args[1::2]):
        try:
            mean, share, largest, differ = compare(a, b)
        except (OSError, ValueError, zlib.error) as e:
            sys.exit(f"pixel_diff.py: {e}")
        print(f"{a} vs {b}: mean difference {mean:.2f} / 255, max {largest}, "
              f"{share * 100:.1f} % of pixels differ by more than 16, {differ} pixels differ")


if __name__ == "__main__":
    main()
