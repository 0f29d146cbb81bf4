"""Checks the built pictures, read-me file and fly archive.

    python3 check_pictures.py ASSETS_FOLDER QDATOOL

The fly pictures are what the saver keys: 24-bit, pure white around the fly, a hard outline
(no near-white fringe that would show as a light halo on a dark desktop), and each faces the
way the fly moves in its state (the red eyes tell where the head is). The same holds for their
2x versions, drawn at twice the size. The archive must give back every picture byte for byte,
and hold the 1x pictures exactly as an archive of them alone does.
"""

import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ASSETS = Path()
QDATOOL = ""

# Name: (size, faces right).
FLY_PICTURES = {
    "fly_come_R.bmp": ((200, 150), True),
    "fly_come_L.bmp": ((200, 150), False),
    "fly_stop_R.bmp": ((150, 112), True),
    "fly_stop_L.bmp": ((150, 112), False),
    "fly_go_R.bmp": ((200, 150), False),
    "fly_go_L.bmp": ((200, 150), True),
}
# The 2x versions: twice the size, facing the same way.
LARGE_FLY_PICTURES = {
    name.replace(".bmp", "_2x.bmp"): ((2 * width, 2 * height), faces_right)
    for name, ((width, height), faces_right) in FLY_PICTURES.items()
}
WHITE = (255, 255, 255)


def read_bmp(path):
    data = path.read_bytes()
    magic, _, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    _, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    assert magic == b"BM" and bits == 24 and compression == 0 and height > 0, path
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):  # bottom-up
        base = offset + (height - 1 - y) * stride
        rows.append([tuple(reversed(data[base + 3 * x:base + 3 * x + 3])) for x in range(width)])
    return width, height, rows


def is_eye_red(pixel):
    r, g, b = pixel
    return r > 150 and g < 80 and b < 80


class FlyPictures(unittest.TestCase):
    def test_fly_pictures(self):
        for name, ((width, height), faces_right) in (list(FLY_PICTURES.items()) +
                                                     list(LARGE_FLY_PICTURES.items())):
            with self.subTest(picture=name):
                w, h, rows = read_bmp(ASSETS / name)
                self.assertEqual((w, h), (width, height))
                pixels = [p for row in rows for p in row]
                fly = [p for p in pixels if p != WHITE]
                self.assertGreater(len(fly), w * h // 10, "hardly any fly")
                self.assertTrue(all(p == WHITE for p in rows[0] + rows[-1]),
                                "the fly touches the top or bottom edge")
                fringe = [p for p in fly if min(p) >= 240]
                self.assertEqual(fringe, [], "near-white pixels would show as a halo")
                eyes = [x for row in rows for x, p in enumerate(row) if is_eye_red(p)]
                self.assertGreater(len(eyes), 20 * (w // 200 + 1) ** 2, "no red eyes")
                middle = sum(eyes) / len(eyes)
                if faces_right:
                    self.assertGreater(middle, w / 2, "should face right")
                else:
                    self.assertLess(middle, w / 2, "should face left")

    def test_near_size_is_larger_than_every_landing_size(self):
        width, height, _ = read_bmp(ASSETS / "fly_come_R.bmp")
        self.assertGreater(width, 149)
        self.assertGreater(height, 111)

    def test_preview_picture_and_banner(self):
        width, height, rows = read_bmp(ASSETS / "preview_fly.bmp")
        self.assertEqual((width, height), (357, 261))
        self.assertEqual(rows[-1][0], WHITE, "the lower-left pixel is the transparent colour")
        width, height, _ = read_bmp(ASSETS / "banner.bmp")
        self.assertEqual((width, height), (200, 35))


class ReadMe(unittest.TestCase):
    def test_code_page_932_with_cr_lf(self):
        data = (ASSETS / "ReadMe.txt").read_bytes()
        text = data.decode("cp932")
        self.assertNotIn("\n", text.replace("\r\n", ""), "a line end without CR")
        for topic in ("インストール", "設定", "パスワード", "Settei.ini", "アンインストール",
                      "ソラマメ舎\\PikoraData",
                      # What the password is not, and what installing needs.
                      "再開時にログオン画面に戻る", "管理者として実行"):
            self.assertIn(topic, text)


def listing(archive):
    """qdatool's lines for the archive: ID, size, packed size."""
    return subprocess.run([QDATOOL, "list", str(archive)], check=True, capture_output=True,
                          text=True).stdout.splitlines()


def entry_bytes(archive, name):
    """An entry's stored (packed) bytes: a 256-byte header with the entry count at 8, then
    268-byte entries of offset, packed size, size and a NUL-ended ID."""
    count, = struct.unpack_from("<i", archive, 8)
    for i in range(count):
        at = 256 + 268 * i
        offset, packed, _ = struct.unpack_from("<iii", archive, at)
        if archive[at + 12:at + 268].split(b"\0")[0] == name.encode():
            return archive[offset:offset + packed]
    raise AssertionError(f"no entry {name}")


class FlyArchive(unittest.TestCase):
    def test_every_picture_comes_back_byte_for_byte(self):
        archive = ASSETS / "Pikora.qda"
        every = {**FLY_PICTURES, **LARGE_FLY_PICTURES}
        self.assertEqual(sorted(line.split()[0] for line in listing(archive)), sorted(every))
        self.assertLess(archive.stat().st_size,
                        sum((ASSETS / name).stat().st_size for name in every) // 4,
                        "byte-pair packing should shrink the pictures")
        with tempfile.TemporaryDirectory() as scratch:
            for name in every:
                out = Path(scratch) / name
                subprocess.run([QDATOOL, "extract", str(archive), name, str(out)], check=True)
                self.assertEqual(out.read_bytes(), (ASSETS / name).read_bytes(), name)

    def test_the_1x_pictures_come_first_and_packed_as_in_an_archive_of_them_alone(self):
        # A reader that takes the first matching entry, or an older saver, finds the 1x
        # pictures where they always were, packed to the same bytes.
        with tempfile.TemporaryDirectory() as scratch:
            alone = Path(scratch) / "alone.qda"
            subprocess.run([QDATOOL, "pack", "--bpe", str(alone)] +
                           [str(ASSETS / name) for name in FLY_PICTURES], check=True)
            ones = listing(alone)
            self.assertEqual(sorted(listing(ASSETS / "Pikora.qda")[:len(ones)]), sorted(ones))
            whole, packed = (ASSETS / "Pikora.qda").read_bytes(), alone.read_bytes()
            for name in FLY_PICTURES:
                self.assertEqual(entry_bytes(whole, name), entry_bytes(packed, name), name)


if __name__ == "__main__":
    ASSETS = Path(sys.argv.pop(1))
    QDATOOL = sys.argv.pop(1)
    unittest.main()
