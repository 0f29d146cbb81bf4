"""The saver on two monitors under Wine: the X.Org server's dummy driver gives Wine a 1024 x 768
primary at 0,0 and an 800 x 600 monitor at 1024,0, over a desktop picture that differs on each.
The saver's one window covers both; at start the second monitor shows its desktop pixel for
pixel, its middle band too (the banner keeps to the primary); a fly lands on the second
monitor; a key ends the run. Screenshots of both monitors are kept with the artifacts."""

import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
WALLPAPER = harness.BUILD / "assets" / "wallpaper.png"
PRIMARY = (0, 0, 1024, 768)
SECOND = (1024, 0, 800, 600)
WIDTH, HEIGHT = 1824, 768


def rect(monitor):
    """(left, top, right, bottom) of an (x, y, width, height) monitor."""
    x, y, width, height = monitor
    return (x, y, x + width, y + height)


def differing_box(shot, desktop, area):
    """The box around the pixels of `area` where `shot` differs from `desktop`, or None."""
    left, top, right, bottom = area
    xs, ys = [], []
    for y in range(top, bottom):
        start = (y * shot.width + left) * 3
        row, under = shot.pixels[start:start + (right - left) * 3], \
            desktop.pixels[start:start + (right - left) * 3]
        if row == under:
            continue
        columns = [x for x in range(right - left) if row[x * 3:x * 3 + 3] != under[x * 3:x * 3 + 3]]
        xs += [left + columns[0], left + columns[-1]]
        ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


class TwoMonitorsTest(unittest.TestCase):
    artifacts = harness.ARTIFACTS / "two-monitors"

    def setUp(self):
        self.session = self.enterContext(harness.WineSession(
            harness.PREFIX, artifacts=self.artifacts, monitors=[PRIMARY, SECOND]))
        self.data = self.session.documents_folder() / "ソラマメ舎" / "PikoraData"
        self.data.mkdir(parents=True, exist_ok=True)
        self.addCleanup(shutil.rmtree, self.data.parent, ignore_errors=True)
        # The wallpaper on the primary, the same picture turned and made smaller on the second:
        # two recognisable desktops, and the desktop colour in the dead area below the second.
        scratch = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        picture = scratch / "desktop.png"
        subprocess.run(["convert", str(WALLPAPER), "-background", "#%02x%02x%02x" %
                        harness.DESKTOP_COLOUR, "(", str(WALLPAPER), "-resize", "800x600!",
                        "-flop", ")", "+append", "-extent", f"{WIDTH}x{HEIGHT}", str(picture)],
                       check=True)
        self.session.show_wallpaper(picture)

    def test_the_saver_covers_both_monitors_and_a_fly_lands_on_the_second(self):
        (self.data / "Settei.ini").write_bytes(
            "[FlyCount]\r\nValue=5\r\n[Dengon]\r\nUse=1\r\nText=ハエがとまったら\r\n"
            .encode("cp932"))
        self.session.move_mouse(PRIMARY[2] - 1, PRIMARY[3] - 1)
        desktop = self.session.screenshot("desktop")
        self.assertEqual((desktop.width, desktop.height), (WIDTH, HEIGHT))
        self.assertNotEqual(desktop.pixel(100, 100), desktop.pixel(1124, 100),
                            "the desktop picture did not show")

        saver = self.session.start(SAVER, "/s")
        window = self.session.wait_for_window("PikoraForm")
        self.assertIsNotNone(window, "no saver window")
        self.assertEqual((window.x, window.y, window.width, window.height), (0, 0, WIDTH, HEIGHT),
                         "the window does not cover both monitors")

        # Before any fly can come (5 s at the earliest), with the banner under way.
        time.sleep(2)
        start = self.session.screenshot("start")
        self.assertIsNone(saver.poll(), "the saver ended by itself")
        self.assertIsNone(differing_box(start, desktop, rect(SECOND)),
                          "the second monitor is not shown as it was")
        middle = PRIMARY[3] // 2
        self.assertIsNone(differing_box(start, desktop, (0, 0, PRIMARY[2], middle)),
                          "the primary above the banner is not shown as it was")
        band = differing_box(start, desktop, (0, middle, PRIMARY[2], middle + 24))
        self.assertIsNotNone(band, "no banner on the primary")

        # A fly that stays put on the second monitor for two screenshots has landed there.
        landed, previous = None, None
        started = time.monotonic()
        while landed is None and time.monotonic() - started < 60:
            time.sleep(0.5)
            box = differing_box(self.session.screenshot(), desktop, rect(SECOND))
            if box is not None and box == previous:
                landed = box
            previous = box
        self.assertIsNotNone(landed, "no fly landed on the second monitor within 60 s")
        self.session.screenshot("landed")
        self.assertIsNone(saver.poll(), "the saver ended by itself")

        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver), 0)


if __name__ == "__main__":
    unittest.main()
