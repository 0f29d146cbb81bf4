"""Draws the saver's fly pictures as 24-bit BMP files, the same bytes on every run.

    python3 draw_flies.py OUTPUT_FOLDER

A house fly seen from above: dark striped body, red eyes, glassy veined wings, six legs. The
six saver pictures, and the same six drawn at twice the size for monitors above 100 %, lie on
pure white, which the saver keys out; their outline is hard (every pixel is either pure white
or fly), so no light fringe shows on a dark desktop. Inside the outline the shapes are smoothed
by supersampling. The preview picture is the same fly, larger.
"""

import argparse
import math
import struct
from pathlib import Path

WHITE = (255, 255, 255)
SUPERSAMPLE = 3  # samples per pixel along each axis

LEG = (24, 22, 22)
ABDOMEN = (70, 66, 60)
ABDOMEN_BAND = (38, 35, 32)
THORAX = (92, 90, 86)
THORAX_STRIPE = (30, 29, 28)
HEAD = (46, 42, 40)
FACE = (150, 135, 105)
EYE = (176, 28, 24)
EYE_SHINE = (232, 110, 96)
WING = (196, 206, 220)
WING_VEIN = (104, 92, 78)
WING_SHEEN = (232, 238, 246)


# --- shapes: each tells whether a point lies inside it, and its bounding box -------------

class Ellipse:
    def __init__(self, cx, cy, rx, ry, angle=0.0):
        self.cx, self.cy, self.rx, self.ry, self.angle = cx, cy, rx, ry, angle
        self.cos, self.sin = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        reach = max(rx, ry)
        self.box = (cx - reach, cy - reach, cx + reach, cy + reach)

    def contains(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        u = dx * self.cos + dy * self.sin
        v = -dx * self.sin + dy * self.cos
        return (u / self.rx) ** 2 + (v / self.ry) ** 2 <= 1.0


class Stroke:
    """A line from (x0, y0) to (x1, y1) with round ends."""

    def __init__(self, x0, y0, x1, y1, width):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.r2 = (width / 2) ** 2
        half = width / 2
        self.box = (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half,
                    max(y0, y1) + half)
        self.dx, self.dy = x1 - x0, y1 - y0
        self.length2 = self.dx ** 2 + self.dy ** 2 or 1e-9

    def contains(self, x, y):
        t = ((x - self.x0) * self.dx + (y - self.y0) * self.dy) / self.length2
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        px, py = self.x0 + t * self.dx - x, self.y0 + t * self.dy - y
        return px * px + py * py <= self.r2


class Clipped:
    """The part of `shape` that also lies inside `clip`."""

    def __init__(self, shape, clip):
        self.shape, self.clip = shape, clip
        self.box = shape.box

    def contains(self, x, y):
        return self.shape.contains(x, y) and self.clip.contains(x, y)


# --- the canvas ---------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.sw, self.sh = width * SUPERSAMPLE, height * SUPERSAMPLE
        self.colour = [None] * (self.sw * self.sh)  # None: background

    def fill(self, shape, colour, opacity=1.0):
        left, top, right, bottom = shape.box
        x0 = max(0, int(left * SUPERSAMPLE))
        y0 = max(0, int(top * SUPERSAMPLE))
        x1 = min(self.sw, int(right * SUPERSAMPLE) + 2)
        y1 = min(self.sh, int(bottom * SUPERSAMPLE) + 2)
        for sy in range(y0, y1):
            y = (sy + 0.5) / SUPERSAMPLE
            row = sy * self.sw
            for sx in range(x0, x1):
                x = (sx + 0.5) / SUPERSAMPLE
                if shape.contains(x, y):
                    under = self.colour[row + sx]
                    if opacity < 1.0 and under is not None:
                        self.colour[row + sx] = tuple(
                            c * opacity + u * (1 - opacity) for c, u in zip(colour, under))
                    else:
                        self.colour[row + sx] = colour

    def pixels(self):
        """Rows of (r, g, b) from the top. A pixel is fly when at least half of its samples
        are; its colour is then the mean of those samples only, so the outline stays hard."""
        rows = []
        half = SUPERSAMPLE * SUPERSAMPLE / 2
        for y in range(self.height):
            row = []
            for x in range(self.width):
                covered = []
                for sy in range(y * SUPERSAMPLE, (y + 1) * SUPERSAMPLE):
                    base = sy * self.sw
                    for sx in range(x * SUPERSAMPLE, (x + 1) * SUPERSAMPLE):
                        sample = self.colour[base + sx]
                        if sample is not None:
                            covered.append(sample)
                if len(covered) >= half:
                    mean = [round(sum(c[i] for c in covered) / len(covered)) for i in range(3)]
                    # Pure white is the transparent colour: a fly pixel must never be it.
                    if mean == [255, 255, 255]:
                        mean = [254, 254, 254]
                    row.append(tuple(mean))
                else:
                    row.append(WHITE)
            rows.append(row)
        return rows


# --- the fly ------------------------------------------------------------------------------

def draw_fly(canvas, facing_right, wings_spread, scale, cx, cy):
    """A fly centred on (cx, cy) whose head points right or left; 1 unit = `scale` pixels."""
    direction = 1 if facing_right else -1

    def at(u, v):  # fly units (u forward, v to the fly's left) to canvas pixels
        return cx + direction * u * scale, cy - v * scale

    def ellipse(u, v, ru, rv, angle=0.0):
        x, y = at(u, v)
        return Ellipse(x, y, ru * scale, rv * scale, -direction * angle)

    def stroke(u0, v0, u1, v1, width):
        return Stroke(*at(u0, v0), *at(u1, v1), width * scale)

    # Six legs, three a side, jointed once; drawn first, so the body covers their roots.
    for side in (1, -1):
        for (root_u, knee, foot) in (
                (14, (24, 20), (36, 30)),
                (6, (8, 26), (2, 40)),
                (-2, (-14, 24), (-30, 36))):
            canvas.fill(stroke(root_u, 4 * side, knee[0], knee[1] * side, 2.6), LEG)
            canvas.fill(stroke(knee[0], knee[1] * side, foot[0], foot[1] * side, 2.0), LEG)

    # Abdomen with darker bands across it, then the thorax with its four dark stripes.
    abdomen = ellipse(-20, 0, 27, 18)
    canvas.fill(abdomen, ABDOMEN)
    for u in (-34, -24, -14):
        canvas.fill(Clipped(ellipse(u, 0, 3.2, 20), abdomen), ABDOMEN_BAND)
    canvas.fill(Clipped(ellipse(-20, 0, 22, 3), abdomen), ABDOMEN_BAND)
    thorax = ellipse(8, 0, 16, 15)
    canvas.fill(thorax, THORAX)
    for v in (-7.5, -2.5, 2.5, 7.5):
        canvas.fill(Clipped(ellipse(8, v, 15, 1.3), thorax), THORAX_STRIPE)

    # Head, face and the two large red eyes.
    canvas.fill(ellipse(27, 0, 8, 13), HEAD)
    canvas.fill(ellipse(32, 0, 3.5, 5), FACE)
    for side in (1, -1):
        canvas.fill(ellipse(27, 8 * side, 7.5, 7.5), EYE)
        canvas.fill(ellipse(29, 10 * side, 2, 2), EYE_SHINE)

    # Glassy wings over the body: spread sideways in flight, folded back when landed.
    for side in (1, -1):
        if wings_spread:
            wing = ellipse(-12, 24 * side, 32, 11, -48 * side)
            veins = [(4, 6 * side, -22, 44 * side), (4, 6 * side, -12, 48 * side),
                     (4, 6 * side, -28, 32 * side)]
        else:
            wing = ellipse(-18, 9 * side, 30, 10, -12 * side)
            veins = [(6, 4 * side, -44, 16 * side), (6, 4 * side, -46, 10 * side),
                     (6, 4 * side, -36, 20 * side)]
        canvas.fill(wing, WING, opacity=0.62)
        sheen = Clipped(Ellipse(wing.cx, wing.cy, wing.rx * 0.6, wing.ry * 0.45, wing.angle),
                        wing)
        canvas.fill(sheen, WING_SHEEN, opacity=0.5)
        for vein in veins:
            canvas.fill(Clipped(stroke(*vein, 0.9), wing), WING_VEIN, opacity=0.8)


def write_bmp(path, rows):
    """A bottom-up 24-bit BMP with rows padded to four bytes."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    image = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        image += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(image), 2835, 2835,
                       0, 0)
    Path(path).write_bytes(header + info + image)


def fly_picture(width, height, facing_right, wings_spread):
    canvas = Canvas(width, height)
    # The spread wings reach about 59 fly units to each side; a landed fly is more compact.
    scale = min(width / 100, height / 118) if wings_spread else min(width / 90, height / 88)
    draw_fly(canvas, facing_right, wings_spread, scale, width / 2, height / 2)
    return canvas.pixels()


# Each picture faces the way the fly moves: arriving from the left edge ("R") it flies
# right; leaving with side 0 ("R") it flies to the left edge.
SAVER_PICTURES = {
    "fly_come_R.bmp": ((200, 150), True, True),
    "fly_come_L.bmp": ((200, 150), False, True),
    "fly_stop_R.bmp": ((150, 112), True, False),
    "fly_stop_L.bmp": ((150, 112), False, False),
    "fly_go_R.bmp": ((200, 150), False, True),
    "fly_go_L.bmp": ((200, 150), True, True),
}
PREVIEW_PICTURE = ("preview_fly.bmp", (357, 261), True, False)


def large_name(name):
    """The entry of a picture drawn for twice the pixels (a 200 % monitor)."""
    return name.replace(".bmp", "_2x.bmp")


# The same six drawn again at twice the size: the shapes are laid out in fly units, so at twice
# the scale every edge is drawn for the finer pixels, not enlarged from the small picture.
LARGE_SAVER_PICTURES = {
    large_name(name): ((2 * width, 2 * height), facing_right, spread)
    for name, ((width, height), facing_right, spread) in SAVER_PICTURES.items()
}


def main():
    # Parsed, so that an option such as --help is never taken for the folder's name.
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", metavar="OUTPUT_FOLDER")
    out = Path(parser.parse_args().out)
    out.mkdir(parents=True, exist_ok=True)
    for name, ((width, height), facing_right, spread) in (list(SAVER_PICTURES.items()) +
                                                          list(LARGE_SAVER_PICTURES.items())):
        write_bmp(out / name, fly_picture(width, height, facing_right, spread))
    name, (width, height), facing_right, spread = PREVIEW_PICTURE
    write_bmp(out / name, fly_picture(width, height, facing_right, spread))


if __name__ == "__main__":
    main()
