"""The installer and the release under Wine, each test in a fresh prefix: installing by keyboard
copies the release's files into the system folder byte for byte, reports it and opens the
read-me; a second run replaces them; a file that cannot be copied is reported by name and
opens nothing; cancelling copies nothing; the installed saver runs; both programs carry their
name, version and icon."""

import time
import unittest
import zipfile
from pathlib import Path

import harness

# The release archive the build's package target made: Pikora-<version>.zip.
RELEASE = next(iter(sorted(harness.BUILD.glob("Pikora-*.zip"))), harness.BUILD / "Pikora-.zip")
VERSION = RELEASE.stem.partition("-")[2]
TITLE = "ピコラのインストール"
BOX = "ピコラ"  # the message boxes' caption
SUCCESS = ("ピコラをインストールしました。\r"
           "「コントロールパネル」－「画面」(Windows Vista/7 では「個人設定」)－\r"
           "「スクリーンセーバー」で\r「ピコラ」を設定してください。")
FAILURE = "ピコラのインストールに失敗しました。"
INSTALLED = ("vu.scr", "PikoraData/Pikora.qda", "PikoraData/ReadMe.txt")
FROM_RELEASE = {"vu.scr": "vu.scr", "PikoraData/Pikora.qda": "PikoraData/Pikora.qda",
                "PikoraData/ReadMe.txt": "ReadMe.txt"}


class InstallerTest(unittest.TestCase):
    def setUp(self):
        prefix = self.enterContext(harness.fresh_prefix())
        self.session = self.enterContext(harness.WineSession(
            prefix, artifacts=harness.ARTIFACTS / "installer" / self._testMethodName))
        self.release = self.session.windows_path("C:\\Pikora")
        with zipfile.ZipFile(RELEASE) as archive:
            top = Path(archive.namelist()[0]).parts[0]
            archive.extractall(self.release.parent)
        (self.release.parent / top).rename(self.release)
        self.system = self.session.windows_path("C:\\windows\\system32")

    def start_installer(self):
        installer = self.session.start(self.release / "installer.exe")
        self.assertIsNotNone(self.session.wait_for_window(TITLE), "no installer window")
        time.sleep(0.5)
        return installer

    def message(self):
        """The text of the installer's message box, once it shows."""
        self.assertIsNotNone(self.session.wait_for_window(BOX, limit=30), "no message")
        texts = [c.text for c in self.session.window_controls(BOX)["controls"]
                 if c.kind == "Static" and c.text]
        self.assertEqual(len(texts), 1, texts)
        return texts[0]

    def wait_for_read_me(self, limit=20):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if any("ReadMe.txt" in w.name for w in self.session.visible_windows()):
                return True
            time.sleep(0.25)
        return False

    def assertInstalledAsReleased(self):
        for installed in INSTALLED:
            self.assertEqual((self.system / installed).read_bytes(),
                             (self.release / FROM_RELEASE[installed]).read_bytes(), installed)

    def install(self, name):
        """Installs by keyboard and answers the success message: the installer ends and the
        read-me opens."""
        installer = self.start_installer()
        self.session.screenshot(f"{name}-installer")
        self.session.key("Return")  # インストール has the focus
        self.assertEqual(self.message(), SUCCESS)
        self.session.screenshot(f"{name}-message")
        self.session.key("Return")
        self.assertTrue(self.wait_for_read_me(), "the read-me was not opened")
        self.assertEqual(self.session.wait_exit(installer, limit=20), 0)
        self.session.end_programs()  # the read-me's window

    def test_install_by_keyboard_twice_then_run_the_installed_saver(self):
        self.install("first")
        self.assertInstalledAsReleased()
        for installed in INSTALLED:
            (self.system / installed).write_bytes(b"an older copy")
        self.install("second")
        self.assertInstalledAsReleased()

        saver = self.session.start("C:\\windows\\system32\\vu.scr", "/s")
        window = self.session.wait_for_window("PikoraForm")
        self.assertIsNotNone(window, "the installed saver showed no window")
        self.assertEqual((window.width, window.height),
                         (harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT))
        time.sleep(1)
        self.assertIsNone(saver.poll(), "the installed saver ended by itself")
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver, limit=10), 0)

    def assertFailsNaming(self, name):
        installer = self.start_installer()
        self.session.key("Return")
        text = self.message()
        self.session.screenshot("failure")
        lines = text.split("\r")
        self.assertEqual(lines[0], FAILURE)
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(lines[1].endswith(name), lines)
        self.session.key("Return")
        self.assertEqual(self.session.wait_exit(installer, limit=20), 0)
        self.assertFalse(self.wait_for_read_me(limit=3), "the read-me opened after a failure")

    def test_without_the_archive_the_failure_names_it(self):
        (self.release / "PikoraData" / "Pikora.qda").unlink()
        self.assertFailsNaming("Pikora.qda")
        # Nothing is rolled back: the saver and the read-me are in place.
        self.assertTrue((self.system / "vu.scr").exists())
        self.assertFalse((self.system / "PikoraData" / "Pikora.qda").exists())

    def test_a_system_folder_that_cannot_be_written_fails_and_opens_nothing(self):
        # The tests run Wine as root, whom neither permissions nor the read-only attribute stop:
        # a folder in the saver's place makes its copy fail as a denied write would.
        (self.system / "vu.scr").mkdir()
        self.assertFailsNaming("vu.scr")
        self.assertTrue((self.system / "vu.scr").is_dir())

    def test_cancel_and_closing_copy_nothing(self):
        for keys in (["Tab", "Return"], ["Escape"], ["alt+F4"]):
            with self.subTest(keys=keys):
                installer = self.start_installer()
                self.session.key(*keys)
                self.assertEqual(self.session.wait_exit(installer, limit=20), 0)
                self.assertNotIn(BOX, [w.name for w in self.session.visible_windows()])
                for installed in INSTALLED:
                    self.assertFalse((self.system / installed).exists(), installed)

    def test_the_window_is_scaled_to_the_dpi(self):
        # This test's prefix is its own and its desktop has not started: the DPI can be set.
        self.session.set_dpi(192)
        self.start_installer()
        window = self.session.window_controls(TITLE)
        self.assertEqual(window["client"], (726, 220))
        bounds = {c.text: c.bounds for c in window["controls"]}
        self.assertEqual(bounds["インストール"], (80, 112, 194, 82))
        self.assertEqual(bounds["キャンセル"], (336, 112, 194, 82))
        self.session.screenshot("installer-192dpi")

    def test_programs_carry_name_version_and_icon(self):
        checker = harness.BUILD / "tests" / "e2e" / "resource-check.exe"
        expected = {
            "vu.scr": ["string1=ピコラ",
                       f"product=ピコラ version={VERSION} description=ピコラ スクリーンセーバー"],
            "installer.exe": ["string1=",
                              f"product=ピコラ version={VERSION} description=ピコラのインストール"],
        }
        for program, lines in expected.items():
            with self.subTest(program=program):
                status, output = self.session.run(checker, "C:\\Pikora\\" + program)
                self.assertEqual(status, 0)
                self.assertEqual(output.splitlines(),
                                 lines + ["icon-sizes=16,24,32,48,64,128,256"])


if __name__ == "__main__":
    unittest.main()
