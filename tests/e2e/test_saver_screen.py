"""The saver as a user sees it under Wine, over a desktop of one known colour: the banner's band
blends the panel and the letters as their colours say, a fly comes when its timer says and
lands, moving the mouse onto it makes it leave, and with a password only the password ends the
run: Alt+F4, the window menu's and the task bar's Close are refused then, while the end of the
session always ends it. Screenshots of each step are kept with the artifacts."""

import shutil
import time
import unittest
from collections import Counter

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
CLOSE_COMMANDS = harness.BUILD / "tests" / "e2e" / "close-commands.exe"
WALLPAPER = harness.BUILD / "assets" / "wallpaper.png"
DESKTOP = harness.DESKTOP_COLOUR
MIDDLE = harness.SCREEN_HEIGHT // 2


def product(x, y):
    """One channel product brought to 8 bits as Wine's Direct3D blends."""
    p = x * y
    return (p + (p >> 8) + 0x80) >> 8


def blend(source, alpha, under):
    return tuple(min(255, product(s, alpha) + product(d, 255 - alpha))
                 for s, d in zip(source, under))


class SaverScreenTest(harness.WineTestCase):
    artifacts = "saver-screen"

    def setUp(self):
        self.data = self.session.documents_folder() / "ソラマメ舎" / "PikoraData"
        self.data.mkdir(parents=True, exist_ok=True)

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.data.parent, ignore_errors=True)

    def settings(self, text):
        (self.data / "Settei.ini").write_bytes(text.replace("\n", "\r\n").encode("cp932"))

    def start(self):
        saver = self.session.start(SAVER, "/s")
        self.assertIsNotNone(self.session.wait_for_window("PikoraForm"), "no saver window")
        return saver

    def fly_box(self, shot):
        """The box around every pixel that is not the desktop's, or None."""
        return shot.box_unlike(DESKTOP)

    def test_a_desktop_picture_is_shown_pixel_for_pixel(self):
        # A real picture, not one colour: each texel must land on its own pixel (at 1024 x 768
        # Direct3D 9 shows the neighbouring texel in half the pixels unless the quad's corners
        # sit half a pixel up and left).
        with harness.WineSession(harness.PREFIX, artifacts=harness.ARTIFACTS / self.artifacts) \
                as session:
            session.show_wallpaper(WALLPAPER)
            desktop = session.screenshot("wallpaper")
            saver = session.start(SAVER, "/s")
            self.assertIsNotNone(session.wait_for_window("PikoraForm"), "no saver window")
            time.sleep(1)
            shown = session.screenshot("wallpaper-under-the-saver")
            session.key("a")
            self.assertEqual(session.wait_exit(saver), 0)
        # Above the banner's band, and before any fly can come (5 s at the earliest).
        area = (0, 0, harness.SCREEN_WIDTH, MIDDLE)
        self.assertLess(desktop.count(harness.DESKTOP_COLOUR, area), 1000,
                        "the wallpaper did not show")
        differing = sum(1 for y in range(MIDDLE) for x in range(harness.SCREEN_WIDTH)
                        if shown.pixel(x, y) != desktop.pixel(x, y))
        self.assertEqual(differing, 0, "pixels differ from the desktop")

    def test_the_banner_blends_its_panel_and_letters_as_their_colours_say(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=ハエがとまったら\n")
        saver = self.start()
        time.sleep(3)
        shot = self.session.screenshot("banner")
        self.assert_band_shows_panel_and_letters(shot)
        self.assertEqual(shot.count(DESKTOP, (0, 0, harness.SCREEN_WIDTH, MIDDLE)),
                         harness.SCREEN_WIDTH * MIDDLE)
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver), 0)

    def assert_band_shows_panel_and_letters(self, shot):
        """The middle band holds the panel and the letters, blended over the desktop as their
        colours say."""
        band = Counter(shot.pixel(x, y) for y in range(MIDDLE, MIDDLE + 24)
                       for x in range(harness.SCREEN_WIDTH))
        panel = blend((0x53, 0x53, 0x45), 0xAA, DESKTOP)
        letters = blend((0xE6, 0xE6, 0x3C), 0xAA, panel)
        self.assertGreater(band[panel], 500, f"the band's colours: {band.most_common(4)}")
        self.assertGreater(band[letters], 50, f"the band's colours: {band.most_common(4)}")

    def band_left_edge(self, shot):
        """The leftmost column of the banner's band that is not the desktop, or None."""
        for x in range(harness.SCREEN_WIDTH):
            if any(shot.pixel(x, y) != DESKTOP for y in range(MIDDLE, MIDDLE + 24)):
                return x
        return None

    def test_a_message_as_long_as_the_store_keeps_scrolls_in(self):
        # 2047 bytes: about 23,000 pixels of letters, wider than Wine's largest texture here
        # (16384), so the banner is drawn in pieces.
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=1\nText=" + "あ" * 1023 + "x\n")
        saver = self.start()
        time.sleep(3)
        shot = self.session.screenshot("long-banner")
        time.sleep(1)
        later = self.session.screenshot("long-banner-a-second-later")
        self.assertIsNone(saver.poll(), "the saver ended by itself")

        self.assert_band_shows_panel_and_letters(shot)
        # It comes in from the right, 3 pixels a frame, and fills the band to the right edge.
        first, second = self.band_left_edge(shot), self.band_left_edge(later)
        self.assertIsNotNone(first, "no banner")
        self.assertGreater(first, 0, "the banner came in too fast")
        self.assertLess(second, first, "the banner does not move")
        right = harness.SCREEN_WIDTH - 1
        self.assertTrue(any(later.pixel(right, y) != DESKTOP for y in range(MIDDLE, MIDDLE + 24)),
                        "the band does not reach the right edge")
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver), 0)

    def test_a_fly_comes_lands_and_leaves_when_the_mouse_comes_near(self):
        self.settings("[FlyCount]\nValue=1\n[Dengon]\nUse=0\n")
        self.session.move_mouse(harness.SCREEN_WIDTH - 1, harness.SCREEN_HEIGHT - 1)
        saver = self.start()
        started = time.monotonic()
        landed, _ = harness.wait_for_landed_fly(self.session, self.fly_box, saver)
        self.assertGreaterEqual(time.monotonic() - started, 5, "the fly came before its time")
        self.session.screenshot("landed")

        left, top, right, bottom = landed
        self.session.move_mouse((left + right) // 2, (top + bottom) // 2)
        time.sleep(3.5)
        shot = self.session.screenshot("left")
        self.assertIsNone(self.fly_box(shot), "the fly is still on the screen")
        self.assertIsNone(saver.poll(), "moving the mouse ended the saver")
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver), 0)

    def test_a_damaged_settings_file_gives_the_defaults(self):
        (self.data / "Settei.ini").write_bytes(bytes(range(256)) * 8)
        saver = self.start()
        time.sleep(3)
        shot = self.session.screenshot("damaged-settings")
        panel = blend((0x53, 0x53, 0x45), 0xAA, DESKTOP)
        self.assertGreater(shot.count(panel, (0, MIDDLE, harness.SCREEN_WIDTH, MIDDLE + 24)), 500,
                           "the default message is not shown")
        self.session.key("q")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def test_a_damaged_password_record_means_no_password(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=0\n[PassWord]\nUse=1\n")
        (self.data / "record.dat").write_bytes(b"\xff" * 408)
        saver = self.start()
        self.session.key("q")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def test_with_a_password_only_the_password_ends_the_run(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=0\n[PassWord]\nUse=1\n")
        (self.data / "record.dat").write_bytes(harness.password_record("fly"))
        saver = self.start()
        self.session.type("xfly")
        time.sleep(1)
        self.assertIsNone(saver.poll(), "a wrong first letter still let the password through")
        self.session.key("Escape", "space", "Return")
        time.sleep(1)
        self.assertIsNone(saver.poll(), "a key other than the password ended the run")
        self.session.key("Delete")
        self.session.type("fly")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def close_commands(self, how):
        """Sends the saver window a close as the system would; what close-commands printed."""
        status, output = self.session.run(CLOSE_COMMANDS, "PikoraForm", how)
        self.assertEqual(status, 0, f"close-commands {how}: {output}")
        return dict(line.split(" ", 1) for line in output.splitlines())

    def test_with_a_password_the_window_close_commands_are_refused(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=0\n[PassWord]\nUse=1\n")
        (self.data / "record.dat").write_bytes(harness.password_record("fly"))
        saver = self.start()
        self.session.key("alt+F4")
        time.sleep(1)
        self.session.key("alt+F4")
        time.sleep(1)
        self.assertIsNone(saver.poll(), "Alt+F4 ended a run that has a password")
        for how in ("menu", "taskbar"):
            self.assertEqual(self.close_commands(how)["sent"], "1", how)
            time.sleep(1)
            self.assertIsNone(saver.poll(), f"the {how}'s Close ended a run that has a password")
        # A session end that was called off leaves the run as it is.
        self.assertEqual(self.close_commands("cancelled")["agreed"], "1")
        time.sleep(1)
        self.assertIsNone(saver.poll(), "a session end that was called off ended the run")
        self.session.screenshot("close-commands-refused")
        self.session.type("fly")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def test_without_a_password_a_close_command_ends_the_run(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=0\n")
        for close in ("alt+F4", "menu", "taskbar"):
            with self.subTest(close=close):
                saver = self.start()
                if close == "alt+F4":
                    self.session.key(close)
                else:
                    self.close_commands(close)
                self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def test_the_end_of_the_session_ends_the_run_even_with_a_password(self):
        self.settings("[FlyCount]\nValue=0\n[Dengon]\nUse=0\n[PassWord]\nUse=1\n")
        (self.data / "record.dat").write_bytes(harness.password_record("fly"))
        saver = self.start()
        answer = self.close_commands("session")
        self.assertEqual(answer["agreed"], "1", "the saver held the session end up")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)


if __name__ == "__main__":
    unittest.main()
