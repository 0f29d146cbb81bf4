"""pikora-sim's picture mode from the outside: the first frame is the desktop picture pixel for
pixel, a key ends the run in its frame, a lost device presents nothing until it is reset, and a
file that is not a BMP ends the run at once with one line. Run by CTest with the simulator's
path as the only argument."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

SIM = None
WIDTH, HEIGHT = 160, 120


def desktop_pixel(x, y):
    """The picture's colour as (r, g, b): a pattern with a pure white block."""
    if 20 <= x < 60 and 30 <= y < 70:
        return (255, 255, 255)
    return ((x * 7) & 0xFF, (y * 5 + 40) & 0xFF, (x ^ y) & 0xFF)


def write_bmp(path, width=WIDTH, height=HEIGHT):
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = desktop_pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (-len(row) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    path.write_bytes(header + info + pixels)


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG with unfiltered rows."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        assert line[0] == 0
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return width, height, rows


class PictureModeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = Path(self.scratch.name)
        self.desktop = self.folder / "desktop.bmp"
        write_bmp(self.desktop)
        self.out = self.folder / "frames"

    def tearDown(self):
        self.scratch.cleanup()

    def sim(self, *arguments):
        return subprocess.run([SIM, "--desktop", str(self.desktop), "--seed", "1", *arguments],
                              capture_output=True, text=True, timeout=300)

    def test_the_first_frame_is_the_desktop_pixel_for_pixel(self):
        run = self.sim("--frames", "2", "--png-every", "1", "--out", str(self.out))
        self.assertEqual(run.returncode, 0, run.stderr)
        width, height, rows = read_png(self.out / "frame-000001.png")
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        differing = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                     if rows[y][x] != desktop_pixel(x, y) + (255,)]
        self.assertEqual(differing, [])

    def test_a_key_ends_the_run_in_its_frame(self):
        run = self.sim("--frames", "10", "--keys", "{Shift}{Delete}@2", "--keys", "x@4")
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.splitlines()
        self.assertEqual(lines[0], '{"frame":4,"ended":true}')
        self.assertIn('"frames":4,', lines[1])
        self.assertIn('"ended":true', lines[1])

    def test_a_lost_device_presents_nothing_until_it_is_reset(self):
        run = self.sim("--frames", "10", "--png-every", "1", "--out", str(self.out),
                       "--lose-device", "2+5")
        self.assertEqual(run.returncode, 0, run.stderr)
        # Frames 2 to 6 find it lost, frame 7 resets it, frame 8 draws again.
        written = sorted(path.name for path in self.out.iterdir())
        self.assertEqual(written, ["frame-%06d.png" % n for n in (1, 8, 9, 10)])

    def test_a_file_that_is_not_a_bmp_ends_the_run_with_one_line(self):
        self.desktop.write_bytes(b"not a picture")
        run = self.sim("--frames", "1")
        self.assertEqual(run.returncode, 2)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        self.assertIn("desktop.bmp", run.stderr)

    def test_flies_land_on_both_of_two_monitors_each_inside_one(self):
        # A primary of 320 x 240 and a smaller monitor at its right, lower: the picture covers
        # their bounding box, 480 x 300, with a dead area above the second monitor.
        monitors = [(0, 0, 320, 240), (320, 60, 480, 300)]
        write_bmp(self.desktop, 480, 300)
        artifacts = os.environ.get("PIKORA_TEST_ARTIFACTS")
        out = Path(artifacts) / "sim-two-monitors" if artifacts else self.out
        shutil.rmtree(out, ignore_errors=True)
        run = self.sim("--monitors", "0,0,320x240;320,60,160x240", "--frames", "1500",
                       "--trace", "--png-every", "100", "--out", str(out))
        self.assertEqual(run.returncode, 0, run.stderr)
        landed = [line for line in map(json.loads, run.stdout.splitlines())
                  if line.get("state") == 2]
        on_monitor = set()
        for fly in landed:
            # What lies beyond the virtual screen's outer edges is out of sight, as on one
            # screen; the rest must lie on one monitor.
            rect = (max(fly["landX"], 0), max(fly["landY"], 0),
                    min(fly["landX"] + fly["landW"], 480), min(fly["landY"] + fly["landH"], 300))
            holding = [i for i, m in enumerate(monitors) if m[0] <= rect[0] and
                       m[1] <= rect[1] and rect[2] <= m[2] and rect[3] <= m[3]]
            self.assertEqual(len(holding), 1, fly)
            on_monitor.add(holding[0])
        self.assertEqual(on_monitor, {0, 1})

        # In the frames written, each landed fly shows where it sits: its picture, not the
        # desktop, covers part of its place (the picture is in window coordinates, which here
        # are the virtual screen's).
        seen_on = set()
        for fly in landed:
            if (fly["frame"] - 1) % 100 != 0:
                continue
            _, _, rows = read_png(out / ("frame-%06d.png" % fly["frame"]))
            xs = range(max(fly["x"], 0), min(fly["x"] + fly["w"], 480))
            ys = range(max(fly["y"], 0), min(fly["y"] + fly["h"], 300))
            unlike = sum(1 for y in ys for x in xs if rows[y][x] != desktop_pixel(x, y) + (255,))
            self.assertGreater(unlike, len(xs) * len(ys) // 10, fly)
            seen_on.add(0 if fly["x"] < 320 else 1)
        self.assertEqual(seen_on, {0, 1})


if __name__ == "__main__":
    SIM = sys.argv.pop(1)
    unittest.main()
