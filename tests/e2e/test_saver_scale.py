"""The saver at 200 % under Wine (the system's DPI set to 192, as the settings dialog's tests
do): the banner's band is twice as high as at 96 DPI, and a landed fly is drawn at twice its
size from the pictures drawn for 2x, texel for pixel: every pixel of it is a colour of those
pictures, none a blend that a stretched or filtered picture would make. Screenshots are kept
with the artifacts."""

import shutil
import struct
import time
import unittest

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
ASSETS = harness.BUILD / "assets"
DESKTOP = harness.DESKTOP_COLOUR

# The landed picture's fly fills about 0.72 of its width and 0.93 of its height; a landed fly is
# 50 to 149 units wide and three quarters as high, a unit being two pixels at 192 DPI.
FLY_WIDTH_SHARE = 0.72
FLY_HEIGHT_SHARE = 0.93


def bmp_colours(path):
    """Every colour of a 24-bit bottom-up BMP but its keyed-out white."""
    data = path.read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    stride = (width * 3 + 3) & ~3
    colours = set()
    for y in range(height):
        row = data[offset + y * stride:offset + y * stride + width * 3]
        for x in range(width):
            b, g, r = row[3 * x:3 * x + 3]
            colours.add((r, g, b))
    colours.discard((255, 255, 255))
    return colours


def band_rows(shot):
    """The rows that hold anything but the desktop (only the banner shows)."""
    return [y for y in range(shot.height)
            if any(shot.pixel(x, y) != DESKTOP for x in range(0, shot.width, 2))]


class SaverScaleTest(unittest.TestCase):
    """Each DPI in a session of its own: Wine's desktop keeps the DPI it started with, and one
    prefix has one desktop while any of its programs runs."""

    artifacts = harness.ARTIFACTS / "saver-scale"

    def settings(self, session, text):
        data = session.documents_folder() / "ソラマメ舎" / "PikoraData"
        data.mkdir(parents=True, exist_ok=True)
        (data / "Settei.ini").write_bytes(text.replace("\n", "\r\n").encode("cp932"))
        return data.parent

    def banner_rows(self, session, name):
        self.settings(session, "[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=ハエがとまったら\n")
        saver = session.start(SAVER, "/s")
        self.assertIsNotNone(session.wait_for_window("PikoraForm"), "no saver window")
        time.sleep(4)
        rows = band_rows(session.screenshot(name))
        session.key("a")
        self.assertEqual(session.wait_exit(saver), 0)
        return rows

    def landed_fly(self, session):
        """The box of the first fly to land, and the screenshot that shows it."""
        self.settings(session, "[FlyCount]\nValue=1\n[Dengon]\nUse=0\n")
        session.move_mouse(harness.SCREEN_WIDTH - 1, harness.SCREEN_HEIGHT - 1)
        saver = session.start(SAVER, "/s")
        self.assertIsNotNone(session.wait_for_window("PikoraForm"), "no saver window")
        landed, shot = harness.wait_for_landed_fly(session, lambda shot: shot.box_unlike(DESKTOP))
        session.screenshot("fly-192dpi")
        session.key("a")
        self.assertEqual(session.wait_exit(saver), 0)
        return landed, shot

    def at_dpi(self, dpi, work):
        with harness.WineSession(harness.PREFIX, artifacts=self.artifacts) as session:
            session.set_dpi(dpi)
            try:
                return work(session)
            finally:
                session.end_programs()
                shutil.rmtree(session.documents_folder() / "ソラマメ舎", ignore_errors=True)
                session.set_dpi(None)

    def test_at_192_dpi_the_banner_is_twice_as_high_and_a_fly_twice_as_large_and_sharp(self):
        middle = harness.SCREEN_HEIGHT // 2
        rows96 = self.at_dpi(96, lambda session: self.banner_rows(session, "banner-96dpi"))
        self.assertTrue(rows96, "no banner at 96 DPI")
        self.assertEqual(rows96[0], middle)

        def at_192(session):
            return self.banner_rows(session, "banner-192dpi"), self.landed_fly(session)

        rows192, (landed, shot) = self.at_dpi(192, at_192)
        self.assertEqual(rows192, list(range(middle, middle + len(rows192))))
        self.assertLessEqual(abs(len(rows192) - 2 * len(rows96)), 1,
                             f"{len(rows192)} rows at 192 DPI, {len(rows96)} at 96")

        # Twice the 96-DPI sizes: 100 to 298 pixels wide, 75 to 223 high (the box is found
        # every other pixel).
        left, top, right, bottom = landed
        self.assertGreaterEqual(right - left, FLY_WIDTH_SHARE * 100 - 3, landed)
        self.assertLessEqual(right - left, FLY_WIDTH_SHARE * 298 + 3, landed)
        self.assertGreaterEqual(bottom - top, FLY_HEIGHT_SHARE * 75 - 3, landed)
        self.assertLessEqual(bottom - top, FLY_HEIGHT_SHARE * 223 + 3, landed)
        # Sharp: drawn from the 2x pictures with point sampling, every pixel one of their colours.
        art = bmp_colours(ASSETS / "fly_stop_R_2x.bmp") | bmp_colours(ASSETS / "fly_stop_L_2x.bmp")
        fly = [shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)
               if shot.pixel(x, y) != DESKTOP]
        self.assertGreater(len(fly), 1000)
        foreign = [p for p in fly if p not in art]
        self.assertEqual(foreign[:10], [], f"{len(foreign)} of {len(fly)} pixels are no colour "
                                           "of the 2x pictures")


if __name__ == "__main__":
    unittest.main()
