"""vu.scr's command line under Wine: which window each mode shows, and what shows none."""

import time
import unittest

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"

SAVER_CAPTION = "PikoraForm"
SETTINGS_CAPTION = "ピコラの設定"
SETTINGS_CLIENT = (554, 306)


class StartupTest(harness.WineTestCase):
    artifacts = "startup"

    def start_saver(self, *arguments):
        return self.session.start(SAVER, *arguments)

    def test_full_screen_shows_the_desktop_unchanged_until_a_character_key(self):
        saver = self.start_saver("/s")
        window = self.session.wait_for_window(SAVER_CAPTION)
        self.assertIsNotNone(window, "the saver window never showed")
        self.assertEqual((window.x, window.y, window.width, window.height),
                         (0, 0, harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT))
        time.sleep(2)
        self.assertIsNone(saver.poll(), "the saver ended by itself")
        shot = self.session.screenshot("full-screen")
        # The desktop's picture, unchanged, everywhere but in the banner's band (from the middle
        # line down), where the banner has come in from the right by now.
        middle = harness.SCREEN_HEIGHT // 2
        band = (0, middle, harness.SCREEN_WIDTH, middle + 40)
        above = (0, 0, harness.SCREEN_WIDTH, middle)
        self.assertEqual(shot.count(harness.DESKTOP_COLOUR, above),
                         harness.SCREEN_WIDTH * middle, "the picture above the banner changed")
        self.assertLess(shot.count(harness.DESKTOP_COLOUR, band), harness.SCREEN_WIDTH * 40,
                        "no banner came in")

        # Mouse moves, clicks and keys that yield no character leave it running.
        self.session.move_mouse(100, 100)
        self.session.move_mouse(700, 500)
        self.session.click(1)
        self.session.click(3)
        self.session.key("shift", "ctrl", "F5", "Delete", "Left")
        time.sleep(1)
        self.assertIsNone(saver.poll(), "a mouse click or a key without a character ended it")

        # A control character typed with Ctrl is a character too.
        self.session.key("ctrl+x")
        self.assertEqual(self.session.wait_exit(saver), 0)

    def test_unknown_arguments_end_at_once_without_a_window(self):
        for arguments in (["/x"], ["/s5"], ["/s:1"], ["/p:12"], ["-s"]):
            with self.subTest(arguments=arguments):
                saver = self.start_saver(*arguments)
                self.assertEqual(self.session.wait_exit(saver), 0)
                names = [w.name for w in self.session.visible_windows()]
                self.assertNotIn(SAVER_CAPTION, names)
                self.assertNotIn(SETTINGS_CAPTION, names)

    def test_settings_window_for_c_and_for_no_argument(self):
        for arguments in (["/c"], ["/c:1234"], ["/C"], []):
            with self.subTest(arguments=arguments):
                saver = self.start_saver(*arguments)
                window = self.session.wait_for_window(SETTINGS_CAPTION)
                self.assertIsNotNone(window, "the settings window never showed")
                # Outer size: the client area plus a frame and a caption bar.
                self.assertGreater(window.width, SETTINGS_CLIENT[0])
                self.assertGreater(window.height, SETTINGS_CLIENT[1])
                self.assertLess(window.width, SETTINGS_CLIENT[0] + 40)
                self.assertLess(window.height, SETTINGS_CLIENT[1] + 80)
                self.session.screenshot("settings-" + ("-".join(arguments) or "none")
                                        .replace("/", "").replace(":", ""))
                self.assertIsNone(saver.poll())
                self.session.end_programs()

    def test_preview_without_a_valid_handle_reports_the_error(self):
        for arguments in (["/p"], ["/p", "abc"], ["/P", "12x"]):
            with self.subTest(arguments=arguments):
                saver = self.start_saver(*arguments)
                box = self.session.wait_for_window("vu")
                self.assertIsNotNone(box, "no error report")
                self.session.screenshot("preview-error-" + "-".join(arguments).replace("/", ""))
                names = [w.name for w in self.session.visible_windows()]
                self.assertEqual(names.count("vu"), 1, names)
                self.session.key("Return")
                status = self.session.wait_exit(saver)
                self.assertIsNotNone(status)
                self.assertNotEqual(status, 0)


if __name__ == "__main__":
    unittest.main()
