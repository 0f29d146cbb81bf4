"""Makes the programs' icon from the preview's fly picture: an ICO file holding the fly at 16,
24, 32, 48, 64, 128 and 256 pixels, each a PNG image, the same bytes on every run.

    python3 draw_icon.py PREVIEW_FLY_BMP OUTPUT_ICO

The fly picture lies on white, its lower-left pixel's colour. Each icon pixel averages the
area of the picture it covers: the colour of the fly's share of it, and as much opacity as
the fly covers, so the outline is smooth and no white fringe is left. The picture is centred
in the square.
"""

import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)


def read_bmp(path):
    """(width, height, rows of (r, g, b), top row first) of a 24-bit BMP."""
    data = Path(path).read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise SystemExit(f"{path}: a 24-bit picture is needed, not {bits}-bit")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = abs(height) - 1 - y if height > 0 else y
        start = offset + source * stride
        row = data[start:start + width * 3]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, abs(height), rows


def spans(source, target, offset, scale):
    """For each source index, the target cells it falls in with the share of the source pixel
    in each, for a picture placed at `offset` and scaled by `scale`."""
    result = []
    for s in range(source):
        begin, end = offset + s * scale, offset + (s + 1) * scale
        cells = []
        t = int(begin)
        while t < end and t < target:
            share = (min(end, t + 1) - max(begin, t)) / scale
            if share > 0 and t >= 0:
                cells.append((t, share))
            t += 1
        result.append(cells)
    return result


def icon_pixels(width, height, rows, size):
    """RGBA rows of the fly scaled into a size x size square."""
    key = rows[-1][0]
    scale = size / max(width, height)
    across = spans(width, size, (size - width * scale) / 2, scale)
    down = spans(height, size, (size - height * scale) / 2, scale)
    sums = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    area = scale * scale  # of one source pixel, in target pixels
    for y, cells_y in enumerate(down):
        row = rows[y]
        for x, cells_x in enumerate(across):
            pixel = row[x]
            if pixel == key:
                continue
            for ty, sy in cells_y:
                target_row = sums[ty]
                for tx, sx in cells_x:
                    weight = sy * sx * area
                    cell = target_row[tx]
                    cell[0] += pixel[0] * weight
                    cell[1] += pixel[1] * weight
                    cell[2] += pixel[2] * weight
                    cell[3] += weight
    pixels = []
    for target_row in sums:
        out = bytearray()
        for red, green, blue, cover in target_row:
            if cover <= 0:
                out += b"\0\0\0\0"
                continue
            out += bytes((round(red / cover), round(green / cover), round(blue / cover),
                          min(255, round(cover * 255))))
        pixels.append(bytes(out))
    return pixels


def png(size, pixels):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    width, height, rows = read_bmp(sys.argv[1])
    images = [png(size, icon_pixels(width, height, rows, size)) for size in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory, body = b"", b""
    for size, image in zip(SIZES, images):
        # 256 is written as 0 in the directory's byte-wide sizes.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image),
                                 offset + len(body))
        body += image
    Path(sys.argv[2]).write_bytes(header + directory + body)


if __name__ == "__main__":
    main()
