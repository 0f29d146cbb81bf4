"""The programs run from a folder named in letters code page 932 lacks, as a copy made by hand
or a download folder may be named ("Zoë 飞"): the saver shows its flies, read from the archive
in that folder; the settings dialog's help button opens the read-me there; the preview works
there. A screenshot of each is kept with the artifacts."""

import shutil
import time
import unittest
from pathlib import Path

import harness
from test_preview import PreviewChecks

DIST = harness.BUILD / "dist"
FOLDER = "C:\\Zoë 飞"
TITLE = "ピコラの設定"
DESKTOP = harness.DESKTOP_COLOUR


class OddFolderTest(PreviewChecks, harness.WineTestCase):
    artifacts = "odd-folder"

    def setUp(self):
        # Laid out as the installer lays the files out, the read-me beside the archive.
        self.folder = self.fresh_folder(FOLDER)
        (self.folder / "PikoraData").mkdir()
        self.saver = self.folder / "vu.scr"
        shutil.copy2(DIST / "vu.scr", self.saver)
        for name in ("PikoraData/Pikora.qda", "ReadMe.txt"):
            shutil.copy2(DIST / name, self.folder / "PikoraData" / Path(name).name)
        self.data = self.session.documents_folder() / "ソラマメ舎" / "PikoraData"
        shutil.rmtree(self.data.parent, ignore_errors=True)
        self.addCleanup(shutil.rmtree, self.data.parent, ignore_errors=True)

    def test_the_saver_shows_its_flies(self):
        self.data.mkdir(parents=True)
        (self.data / "Settei.ini").write_bytes(b"[FlyCount]\r\nValue=1\r\n[Dengon]\r\nUse=0\r\n")
        self.session.move_mouse(harness.SCREEN_WIDTH - 1, harness.SCREEN_HEIGHT - 1)
        # The saver shows the desktop as it was: only on a bare one is a fly all that differs.
        self.assertIsNone(self.session.screenshot().box_unlike(DESKTOP), "the desktop is not bare")
        saver = self.session.start(self.saver, "/s")
        self.assertIsNotNone(self.session.wait_for_window("PikoraForm"), "no saver window")
        # A saver that cannot read its archive ends at once, silently.
        landed, _ = harness.wait_for_landed_fly(
            self.session, lambda shot: shot.box_unlike(DESKTOP), program=saver)
        shot = self.session.screenshot("fly-landed")
        # A fly, not a blank or a white box: its dark body shows.
        left, top, right, bottom = landed
        dark = sum(1 for y in range(top, bottom) for x in range(left, right)
                   if max(shot.pixel(x, y)) < 0x60)
        self.assertGreater(dark, 20, f"nothing dark in the fly's box {landed}")
        self.session.key("a")
        self.assertEqual(self.session.wait_exit(saver), 0)

    def test_help_opens_the_read_me(self):
        # A session of its own: the text editor the shell starts is no program of the session's,
        # and only the end of the session's Wine takes it away again.
        with harness.WineSession(harness.PREFIX, artifacts=harness.ARTIFACTS / self.artifacts) \
                as session:
            dialog = session.start(self.saver, "/c")
            self.assertIsNotNone(session.wait_for_window(TITLE), "no settings dialog")
            time.sleep(0.5)
            session.key(*["Tab"] * 6, "space")  # the password controls are hidden: help is next
            self.assertIsNotNone(self.wait_for_window_containing(session, "ReadMe.txt"),
                                 "no read-me window")
            session.screenshot("read-me")
            self.assertIsNone(session.wait_for_window("ピコラ", limit=1),
                              "the dialog said it could not show the read-me")
            self.assertIsNone(dialog.poll())

    def test_the_preview_works(self):
        self.assert_preview_fills_follows_and_ends(FOLDER + "\\vu.scr", "preview")

    @staticmethod
    def wait_for_window_containing(session, part, limit=30):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            for window in session.visible_windows():
                if part in window.name:
                    return window
            time.sleep(0.25)
        return None


if __name__ == "__main__":
    unittest.main()
