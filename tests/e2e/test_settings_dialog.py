"""The settings dialog under Wine, driven by the keyboard as a user would: the choices OK
writes, Cancel and closing that write nothing, a password registered and then asked for by the
saver, Enter registering a password typed into its field (the default button following the
focus), the read-me opened by the help button, and the dialog at 96 and 192 DPI and in a locale
that is not Japanese. Screenshots of each are kept with the artifacts."""

import shutil
import struct
import time
import unittest

import harness

DIST = harness.BUILD / "dist"
TITLE = "ピコラの設定"
PROGRAM = "C:\\pikora-dialog"
DEFAULT_MESSAGE = "ハエがとまったらマウスを動かして追っ払っておいてください。^_^"

# Controls by caption, as the dialog lays them out at 96 DPI (client coordinates).
DESIGN = {
    "現れるハエの最大数": (24, 24, 369, 57),
    "伝言板を使う": (24, 96, 121, 17),
    "パスワードで終了する": (24, 176, 153, 25),
    "登録": (488, 184, 57, 25),
    "ヘルプの表示": (25, 219, 96, 33),
    "OK": (8, 265, 89, 33),
    "キャンセル": (136, 265, 89, 33),
    "https://www.example.com/pikora/": (261, 276, 285, 15),
}


def settings_bytes(fly_count, use_dengon, text, use_password):
    return ("[FlyCount]\r\nValue=%d\r\n[Dengon]\r\nUse=%d\r\nText=%s\r\n[PassWord]\r\nUse=%d\r\n"
            % (fly_count, use_dengon, text, use_password)).encode("cp932")


def decode_record(data):
    values = struct.unpack("<100iii", data)
    codes, count, shift = values[:100], values[100], values[101]
    return "".join(chr(c - shift - 1000) for c in codes[:count])


class SettingsDialogTest(harness.WineTestCase):
    artifacts = "settings-dialog"

    def setUp(self):
        self.program = self.fresh_folder(PROGRAM)
        (self.program / "PikoraData").mkdir()
        shutil.copy2(DIST / "vu.scr", self.program / "vu.scr")
        shutil.copy2(DIST / "ReadMe.txt", self.program / "PikoraData" / "ReadMe.txt")
        shutil.copy2(DIST / "PikoraData" / "Pikora.qda", self.program / "PikoraData" / "Pikora.qda")
        self.data = self.session.documents_folder() / "ソラマメ舎" / "PikoraData"
        shutil.rmtree(self.data.parent, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.data.parent, ignore_errors=True)

    def open_dialog(self, env=None):
        dialog = self.session.start(self.program / "vu.scr", "/c", env=env)
        self.assertIsNotNone(self.session.wait_for_window(TITLE), "no settings dialog")
        time.sleep(0.5)
        return dialog

    def controls(self):
        window = self.session.window_controls(TITLE)
        self.assertIsNotNone(window, "the dialog is gone")
        return window

    def control(self, text, window=None):
        for control in (window or self.controls())["controls"]:
            if control.text == text:
                return control
        self.fail(f"no control {text!r}")

    def assertClosed(self, dialog):
        self.assertEqual(self.session.wait_exit(dialog, limit=10), 0, "the dialog stayed open")

    def test_ok_writes_the_choices_made_by_keyboard(self):
        dialog = self.open_dialog()
        window = self.controls()
        self.assertTrue(self.control("3匹", window).checked)
        self.assertTrue(self.control("伝言板を使う", window).checked)
        self.assertFalse(self.control("パスワードで終了する", window).checked)
        self.assertFalse(self.control("登録", window).visible)
        self.session.screenshot("opened")
        # The focus starts on the selected radio button; the arrows choose, Tab goes on to the
        # message and then to OK.
        self.session.key("Right", "Right", "Tab", "Tab", "space")
        self.assertClosed(dialog)
        self.assertEqual((self.data / "Settei.ini").read_bytes(),
                         settings_bytes(5, 1, DEFAULT_MESSAGE, 0))

        dialog = self.open_dialog()
        self.assertTrue(self.control("5匹").checked)
        self.session.key("Left", "Tab")
        self.session.type("Hello, flies")  # replaces the message, which Tab selected
        self.session.key("Tab", "Tab", "Tab", "space")  # OK, Cancel, then the board's box
        self.session.screenshot("changed")
        self.session.key("shift+Tab", "shift+Tab", "shift+Tab", "Return")
        self.assertClosed(dialog)
        self.assertEqual((self.data / "Settei.ini").read_bytes(),
                         settings_bytes(4, 0, "Hello, flies", 0))

    def test_cancel_and_closing_write_nothing(self):
        for keys in (["Escape"], ["alt+F4"], ["Tab", "Tab", "Tab", "Return"]):
            with self.subTest(keys=keys):
                dialog = self.open_dialog()
                self.session.key("Right", *keys)
                self.assertClosed(dialog)
                self.assertFalse((self.data / "Settei.ini").exists())

    def test_a_registered_password_is_needed_to_end_the_saver(self):
        dialog = self.open_dialog()
        # Tab order: radio group, message, OK, Cancel, board, password box.
        self.session.key(*["Tab"] * 5, "space")
        self.session.type("fly")  # the box's click put the focus into the password field
        window = self.controls()
        self.assertTrue(self.control("登録", window).visible)
        self.assertTrue(self.control("登録", window).enabled)
        self.session.screenshot("password-typed")
        self.session.key("Tab", "space")  # 登録
        time.sleep(0.5)
        self.assertEqual(decode_record((self.data / "record.dat").read_bytes()), "fly")
        self.assertFalse(self.control("登録").enabled)
        self.session.screenshot("password-registered")
        # The disabled button handed the focus on to help; on round to OK.
        self.session.key("Tab", "Tab", "Tab", "Return")
        self.assertClosed(dialog)
        self.assertEqual((self.data / "Settei.ini").read_bytes(),
                         settings_bytes(3, 1, DEFAULT_MESSAGE, 1))

        dialog = self.open_dialog()
        self.assertTrue(self.control("パスワードで終了する").checked)
        self.session.key("Escape")
        self.assertClosed(dialog)

        saver = self.session.start(self.program / "vu.scr", "/s")
        self.assertIsNotNone(self.session.wait_for_window("PikoraForm"), "no saver window")
        self.session.type("q")
        time.sleep(1)
        self.assertIsNone(saver.poll(), "a key other than the password ended the saver")
        self.session.key("Delete")  # starts the password again after a wrong letter
        self.session.type("fly")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def defaults(self):
        """The captions of the buttons drawn as the default one."""
        return [c.text for c in self.controls()["controls"] if c.default]

    def test_enter_in_the_password_field_registers_and_elsewhere_presses_ok(self):
        dialog = self.open_dialog()
        self.assertEqual(self.defaults(), ["OK"])
        self.session.key(*["Tab"] * 5, "space")  # the box's click puts the focus in the field
        self.assertEqual(self.defaults(), ["OK"], "登録 is the default with nothing to register")
        self.session.type("fly")
        self.assertEqual(self.defaults(), ["登録"])
        self.session.screenshot("password-field-default-button")
        self.session.key("Return")
        time.sleep(0.5)
        self.assertIsNone(dialog.poll(), "Enter closed the dialog instead of registering")
        self.assertEqual(decode_record((self.data / "record.dat").read_bytes()), "fly")
        self.assertFalse((self.data / "Settei.ini").exists())
        self.assertFalse(self.control("登録").enabled)
        self.assertEqual(self.defaults(), ["OK"])
        self.session.screenshot("password-registered-by-enter")
        self.session.key("Return")
        self.assertClosed(dialog)
        self.assertEqual((self.data / "Settei.ini").read_bytes(),
                         settings_bytes(3, 1, DEFAULT_MESSAGE, 1))

    def test_the_default_button_follows_the_focus(self):
        dialog = self.open_dialog()
        self.session.key(*["Tab"] * 5, "space")
        self.session.type("bee")
        # A focused push button is the default; elsewhere OK is, but in the password field.
        for keys, default in ((["shift+Tab"], "OK"),  # the password box
                              (["Tab"], "登録"),  # the field
                              (["Tab"], "登録"),  # the button itself
                              (["Tab"], "ヘルプの表示"),
                              (["shift+Tab"] * 3, "OK"),  # the password box again
                              (["shift+Tab"] * 2, "キャンセル")):
            self.session.key(*keys)
            self.assertEqual(self.defaults(), [default], keys)
        self.session.screenshot("cancel-focused-default-button")
        self.session.key("Tab")  # the board's box
        self.assertEqual(self.defaults(), ["OK"])
        # Enter away from the field leaves the typed password unregistered, as OK always has.
        self.session.key("Return")
        self.assertClosed(dialog)
        self.assertFalse((self.data / "record.dat").exists())
        self.assertEqual((self.data / "Settei.ini").read_bytes(),
                         settings_bytes(3, 1, DEFAULT_MESSAGE, 0))

    def test_help_opens_the_read_me_or_says_it_cannot(self):
        dialog = self.open_dialog()
        self.session.key(*["Tab"] * 6, "space")  # the password controls are hidden: help is next
        self.assertIsNotNone(self.wait_for_window_containing("ReadMe.txt"), "no read-me window")
        self.session.screenshot("read-me")
        self.assertIsNone(dialog.poll())
        self.session.end_programs()

        (self.program / "PikoraData" / "ReadMe.txt").unlink()
        dialog = self.open_dialog()
        self.session.key(*["Tab"] * 6, "space")
        box = self.session.wait_for_window("ピコラ", limit=20)
        self.assertIsNotNone(box, "no message")
        texts = [c.text for c in self.session.window_controls("ピコラ")["controls"]]
        self.assertIn("ヘルプの表示に失敗しました。", texts)
        self.session.screenshot("read-me-missing")
        self.session.key("Return")
        time.sleep(0.5)
        self.assertIsNone(dialog.poll(), "the dialog closed with the message")
        self.assertIsNotNone(self.session.window_controls(TITLE))

    def wait_for_window_containing(self, part, limit=30):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            for window in self.session.visible_windows():
                if part in window.name:
                    return window
            time.sleep(0.25)
        return None

    def test_layout_scales_with_the_dpi(self):
        for dpi in (96, 192):
            with self.subTest(dpi=dpi):
                # The desktop takes the system's DPI when its first program starts: each DPI
                # has a session of its own, on a screen large enough for twice the size.
                with harness.WineSession(harness.PREFIX, width=1400, height=900,
                                         artifacts=harness.ARTIFACTS / self.artifacts) as session:
                    session.set_dpi(dpi)
                    session.start(self.program / "vu.scr", "/c")
                    self.assertIsNotNone(session.wait_for_window(TITLE), "no settings dialog")
                    time.sleep(0.5)
                    window = session.window_controls(TITLE)
                    self.assertEqual(window["client"], (554 * dpi // 96, 306 * dpi // 96))
                    for caption, bounds in DESIGN.items():
                        self.assertEqual(self.control(caption, window).bounds,
                                         tuple(v * dpi // 96 for v in bounds), caption)
                    session.screenshot(f"dialog-{dpi}dpi")
                    session.end_programs()
                    session.set_dpi(None)

    def test_moving_to_a_monitor_of_another_dpi_scales_controls_and_fonts(self):
        # The forms layer told by WM_DPICHANGED that its window now has twice the DPI.
        status, output = self.session.run(harness.BUILD / "tests" / "e2e" / "forms-dpi-check.exe")
        self.assertEqual(status, 0)
        before, after = (line.split()[1:3] for line in output.splitlines())
        self.assertEqual(before, ["10,20,80,30", "font=-13"])
        self.assertEqual(after, ["20,40,160,60", "font=-26"])

    def test_an_exception_in_a_window_procedure_reaches_the_program(self):
        # Not lost between the system's frames: the saver's start-up catches it and says why.
        status, output = self.session.run(
            harness.BUILD / "tests" / "e2e" / "forms-exception-check.exe")
        self.assertEqual((status, output), (0, "caught: thrown in the window procedure\n"))

    def test_the_link_turns_red_under_the_mouse_and_green_again_off_it(self):
        self.open_dialog()
        window = self.session.wait_for_window(TITLE)
        link = self.control("https://www.example.com/pikora/").bounds
        # The client area's place on screen: the frame is as wide at the bottom as at the sides.
        border = (window.width - 554) // 2
        left = window.x + border + link[0]
        top = window.y + window.height - border - 306 + link[1]
        area = (left, top, left + link[2], top + link[3])

        def colours():
            shot = self.session.screenshot()
            red = shot.count((255, 0, 0), area)
            green = shot.count((0, 128, 0), area)
            return red, green

        red, green = colours()
        self.assertGreater(green, 50)
        self.assertEqual(red, 0)
        self.session.move_mouse(left + 40, top + link[3] // 2)
        time.sleep(0.5)
        self.session.screenshot("link-hot")
        red, green = colours()
        self.assertGreater(red, 50)
        self.assertEqual(green, 0)
        self.session.move_mouse(left - 30, top - 30)  # onto the bare surface above the banner
        time.sleep(0.5)
        red, green = colours()
        self.assertGreater(green, 50)
        self.assertEqual(red, 0)

    def test_captions_read_right_in_a_locale_that_is_not_japanese(self):
        self.open_dialog(env={"LC_ALL": "C.UTF-8"})
        window = self.controls()
        for caption in DESIGN:
            self.assertTrue(self.control(caption, window).visible or caption == "登録")
        self.assertEqual(self.control("伝言").kind, "Static")
        self.assertIn(DEFAULT_MESSAGE, [c.text for c in window["controls"]])
        self.session.screenshot("dialog-c-locale")


if __name__ == "__main__":
    unittest.main()
