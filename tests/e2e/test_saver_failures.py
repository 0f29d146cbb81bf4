"""A full-screen run that cannot go on ends quietly: a missing or damaged archive, a fly picture
that cannot be read, a device that cannot be made. Each time the program ends by itself, shows no
message box and leaves no window behind, and says why in one line to the debugger's output. (A
banner wider than the device's largest texture is no longer one of them: it is drawn in pieces,
test_saver_screen.py.)"""

import shutil
import subprocess
import time
import unittest

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
ARCHIVE = harness.BUILD / "dist" / "PikoraData" / "Pikora.qda"
ASSETS = harness.BUILD / "assets"
QDATOOL = harness.BUILD / "host-tools" / "qdatool" / "qdatool"
FLIES = ["fly_stop_R.bmp", "fly_stop_L.bmp", "fly_go_R.bmp", "fly_go_L.bmp", "fly_come_R.bmp",
         "fly_come_L.bmp"]
FOLDER = "C:\\pikora-failure"
# A guard against a program that never ends, not a measure of speed.
LIMIT = 60


class SaverFailureTest(harness.WineTestCase):
    artifacts = "failures"

    def setUp(self):
        self.folder = self.fresh_folder(FOLDER)
        (self.folder / "PikoraData").mkdir()
        shutil.copy2(SAVER, self.folder / SAVER.name)

    def assert_ends_quietly(self, *reasons):
        """The saver ends without a window left, and its one line to the debugger's output
        holds each of `reasons`."""
        log = self.session.artifacts / f"{self._testMethodName}-debug-output.txt"
        log.parent.mkdir(parents=True, exist_ok=True)
        saver = self.session.start_with_debug_output(self.folder / SAVER.name, "/s", log=log)
        status = self.session.wait_exit(saver, limit=LIMIT)
        self.assertIsNotNone(status, "the saver did not end")
        time.sleep(1)
        self.assertEqual([w.name for w in self.session.visible_windows()], [],
                         "a window or a message box was left")
        said = [line for line in harness.debug_output(log) if line.startswith("vu.scr: ")]
        self.assertEqual(len(said), 1, said)
        for reason in reasons:
            self.assertIn(reason, said[0])

    def test_a_missing_archive(self):
        self.assert_ends_quietly("halted", "fly_stop_R.bmp", "PikoraData\\Pikora.qda")

    def test_a_damaged_archive(self):
        # Cut short halfway through the 1x pictures' data, which comes first after the
        # directory (the 2x pictures behind it are read only above 100 %).
        whole = ARCHIVE.read_bytes()
        listing = subprocess.run([QDATOOL, "list", ARCHIVE], check=True, capture_output=True,
                                 text=True).stdout.splitlines()
        packed = [int(line.split()[2]) for line in listing if line.split()[0] in FLIES]
        cut = 256 + 268 * len(listing) + sum(packed) // 2
        (self.folder / "PikoraData" / "Pikora.qda").write_bytes(whole[:cut])
        self.assert_ends_quietly("halted", "Pikora.qda")

    def test_a_fly_picture_that_is_not_a_picture(self):
        pictures = self.folder / "pictures"
        pictures.mkdir()
        for name in FLIES:
            shutil.copy2(ASSETS / name, pictures / name)
        (pictures / "fly_go_R.bmp").write_bytes(b"BM" + bytes(100))
        subprocess.run([QDATOOL, "pack", self.folder / "PikoraData" / "Pikora.qda",
                        *[pictures / name for name in FLIES]], check=True,
                       stdout=subprocess.DEVNULL)
        self.assert_ends_quietly("halted")


class DeviceFailureTest(unittest.TestCase):
    """On a display without GLX, Wine's Direct3D cannot make a device."""

    def test_a_device_that_cannot_be_made(self):
        with harness.WineSession(harness.PREFIX, xvfb_arguments=("-extension", "GLX")) as session:
            folder = session.windows_path(FOLDER)
            shutil.rmtree(folder, ignore_errors=True)
            (folder / "PikoraData").mkdir(parents=True)
            try:
                shutil.copy2(SAVER, folder / SAVER.name)
                shutil.copy2(ARCHIVE, folder / "PikoraData" / "Pikora.qda")
                log = harness.ARTIFACTS / "failures" / "device-debug-output.txt"
                log.parent.mkdir(parents=True, exist_ok=True)
                saver = session.start_with_debug_output(folder / SAVER.name, "/s", log=log)
                self.assertIsNotNone(session.wait_exit(saver, limit=LIMIT), "the saver did not end")
                time.sleep(1)
                self.assertEqual([w.name for w in session.visible_windows()], [])
                said = [line for line in harness.debug_output(log) if line.startswith("vu.scr: ")]
                self.assertEqual(len(said), 1, said)
                self.assertIn("halted", said[0])
            finally:
                session.end_programs()
                shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
