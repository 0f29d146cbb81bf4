"""The saver on two monitors under Wine: the X.Org server's dummy driver gives Wine a 1024 x 768
primary and an 800 x 600 monitor beside it — to its right, and to its left, where Wine places it
at a negative x — over a desktop picture that differs on each. The saver's one window covers
both; at start the second monitor shows its desktop pixel for pixel, its middle band too (the
banner keeps to the primary); a fly lands on the second monitor; a key ends the run.
Screenshots of both monitors are kept with the artifacts."""

import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
WALLPAPER = harness.BUILD / "assets" / "wallpaper.png"
WIDTH, HEIGHT = 1824, 768
# On the X screen, (x, y, width, height), the primary first. X has no negative positions: the
# second left of the primary is at 0,0 here and at -800,0 for Windows programs.
LAYOUTS = {
    "second-right": [(0, 0, 1024, 768), (1024, 0, 800, 600)],
    "second-left": [(800, 0, 1024, 768), (0, 0, 800, 600)],
}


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


def still_unlike(shot, previous, desktop, area):
    """How many pixels of `area` differ from `desktop` and are the same in `shot` and in the
    screenshot before it, `previous`: a landed fly's, not a flying one's, which moves on."""
    left, top, right, bottom = area
    count = 0
    for y in range(top, bottom):
        start = (y * shot.width + left) * 3
        end = start + (right - left) * 3
        row, before, under = shot.pixels[start:end], previous.pixels[start:end], \
            desktop.pixels[start:end]
        if row == under:
            continue
        count += sum(1 for x in range(0, end - start, 3)
                     if row[x:x + 3] != under[x:x + 3] and row[x:x + 3] == before[x:x + 3])
    return count


class TwoMonitorsTest(unittest.TestCase):
    artifacts = harness.ARTIFACTS / "two-monitors"

    def show_desktop(self, session, primary, second):
        """The wallpaper on the primary, the same picture turned and made smaller on the second:
        two desktops that tell apart, and the desktop colour in the dead area beside them."""
        with tempfile.TemporaryDirectory() as scratch:
            picture = Path(scratch) / "desktop.png"
            subprocess.run(
                ["convert", "-size", f"{WIDTH}x{HEIGHT}",
                 "xc:#%02x%02x%02x" % harness.DESKTOP_COLOUR,
                 str(WALLPAPER), "-geometry", "+%d+%d" % primary[:2], "-composite",
                 "(", str(WALLPAPER), "-resize", "%dx%d!" % second[2:], "-flop", ")",
                 "-geometry", "+%d+%d" % second[:2], "-composite", str(picture)], check=True)
            session.show_wallpaper(picture)

    def test_the_saver_covers_both_monitors_and_a_fly_lands_on_the_second(self):
        for name, (primary, second) in LAYOUTS.items():
            with self.subTest(layout=name), harness.WineSession(
                    harness.PREFIX, artifacts=self.artifacts / name,
                    monitors=[primary, second]) as session:
                self.run_saver_over(session, primary, second)

    def run_saver_over(self, session, primary, second):
        data = session.documents_folder() / "ソラマメ舎" / "PikoraData"
        data.mkdir(parents=True, exist_ok=True)
        self.addCleanup(shutil.rmtree, data.parent, ignore_errors=True)
        (data / "Settei.ini").write_bytes(
            "[FlyCount]\r\nValue=15\r\n[Dengon]\r\nUse=1\r\nText=ハエがとまったら\r\n"
            .encode("cp932"))
        self.show_desktop(session, primary, second)
        session.move_mouse(primary[0] + primary[2] - 1, primary[1] + primary[3] - 1)
        desktop = session.screenshot("desktop")
        self.assertEqual((desktop.width, desktop.height), (WIDTH, HEIGHT))
        self.assertNotEqual(desktop.pixel(primary[0] + 100, 100),
                            desktop.pixel(second[0] + 100, 100), "the desktop picture did not show")

        saver = session.start(SAVER, "/s")
        window = session.wait_for_window("PikoraForm")
        self.assertIsNotNone(window, "no saver window")
        self.assertEqual((window.x, window.y, window.width, window.height), (0, 0, WIDTH, HEIGHT),
                         "the window does not cover both monitors")

        # Before any fly can come (5 s at the earliest), with the banner under way.
        time.sleep(2)
        start = session.screenshot("start")
        self.assertIsNone(saver.poll(), "the saver ended by itself")
        self.assertIsNone(differing_box(start, desktop, rect(second)),
                          "the second monitor is not shown as it was")
        left, top, right, bottom = rect(primary)
        middle = top + primary[3] // 2
        self.assertIsNone(differing_box(start, desktop, (left, top, right, middle)),
                          "the primary above the banner is not shown as it was")
        self.assertIsNotNone(differing_box(start, desktop, (left, middle, right, middle + 24)),
                             "no banner on the primary")

        # A fly lands on a monitor drawn by area: on the second (38 % of the area) for about one
        # landing in three. Fifteen flies make a landing there all but certain within the minute,
        # while others cross it on their way; a landed fly is what stays put between two
        # screenshots.
        landed, previous = False, start
        started = time.monotonic()
        while not landed and time.monotonic() - started < 60:
            time.sleep(0.5)
            shot = session.screenshot()
            landed = still_unlike(shot, previous, desktop, rect(second)) >= 300
            previous = shot
        self.assertTrue(landed, "no fly landed on the second monitor within 60 s")
        session.screenshot("landed")
        self.assertIsNone(saver.poll(), "the saver ended by itself")

        session.key("a")
        self.assertEqual(session.wait_exit(saver), 0)


if __name__ == "__main__":
    unittest.main()
