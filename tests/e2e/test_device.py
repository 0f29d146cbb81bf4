"""The device component and its textures on Wine's Direct3D 9: pictures from a BMP file, an
archive entry and a GDI bitmap drawn and read back exactly, before and after the device is
made again for a new window size; the diagnostics log of the run; the frame on the screen."""

import os
import re
import selectors
import shutil
import subprocess
import unittest

import harness

CHECK = harness.BUILD / "tests" / "e2e" / "device-check.exe"
ARCHIVE = harness.BUILD / "dist" / "PikoraData" / "Pikora.qda"
ASSETS = harness.BUILD / "assets"
ENTRY = "fly_go_L.bmp"
KEYED = "fly_stop_R.bmp"
PLAIN = "fly_stop_L.bmp"

# The program, its log and its inputs in one folder of the prefix, away from the build tree.
FOLDER = "C:\\pikora-device-check"
# The colour the program clears to.
BACKGROUND = (0xFF, 0x00, 0xFF)
# A guard against a program that never answers, not a measure of speed.
LIMIT = 120


def log_lines_with(log, text):
    return [line for line in log.splitlines() if text in line]


class DeviceTest(harness.WineTestCase):
    artifacts = "device"

    def setUp(self):
        self.folder = self.fresh_folder(FOLDER)
        for source in (CHECK, ARCHIVE, ASSETS / KEYED, ASSETS / PLAIN):
            shutil.copy2(source, self.folder / source.name)
        # The archive's entry was packed from this file: the picture the entry must show.
        shutil.copy2(ASSETS / ENTRY, self.folder / ("expected_" + ENTRY))

    def run_holding_the_last_frame(self):
        """Runs the program, takes a screenshot while it shows its last frame, lets it end:
        (exit status, output lines, screenshot or None)."""
        program = subprocess.Popen(
            ["wine", str(self.folder / CHECK.name), f"{FOLDER}\\{ARCHIVE.name}", ENTRY,
             f"{FOLDER}\\expected_{ENTRY}", f"{FOLDER}\\{KEYED}", f"{FOLDER}\\{PLAIN}", "--hold"],
            env=self.session.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        try:
            output = b""
            shot = None
            with selectors.DefaultSelector() as waiting:
                waiting.register(program.stdout, selectors.EVENT_READ)
                while waiting.select(LIMIT):
                    chunk = os.read(program.stdout.fileno(), 4096)
                    if not chunk:
                        break
                    output += chunk
                    if shot is None and re.search(rb"^shown .*\n", output, re.MULTILINE):
                        shot = self.session.screenshot("device-frame")
                        program.stdin.write(b"\n")
                        program.stdin.close()
            lines = output.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
            return program.wait(LIMIT), lines, shot
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            program.stdout.close()
            if not program.stdin.closed:
                program.stdin.close()

    def test_textures_draw_exactly_before_and_after_the_device_is_made_again(self):
        status, lines, shot = self.run_holding_the_last_frame()
        log_file = self.folder / "DGCarad_DebugLog.txt"
        if log_file.exists():
            self.session.artifacts.mkdir(parents=True, exist_ok=True)
            shutil.copy2(log_file, self.session.artifacts / log_file.name)
        self.assertEqual(status, 0, "\n".join(lines))

        shown = [line for line in lines if line.startswith("shown ")]
        self.assertEqual(len(shown), 1, lines)
        self.assertEqual(lines, ["client 480x320", "backbuffer 480x320", "first-frame ok",
                                 "client 560x400", "backbuffer 560x400", "second-frame ok",
                                 shown[0], "released"])
        # The screen shows the frame that was read back: its background, pixel for pixel.
        background = int(shown[0].partition("=")[2])
        self.assertEqual(shot.count(BACKGROUND), background)

        log = log_file.read_bytes().decode("cp932")
        self.assertNotIn("(Error Code", log)
        self.assertEqual(len(log_lines_with(log, "Direct3DDeviceオブジェクトの生成を行います")), 2)
        self.assertEqual(len(log_lines_with(log, "ウィンドウモード 480x320で初期化します")), 1)
        self.assertEqual(len(log_lines_with(log, "ウィンドウモード 560x400で初期化します")), 1)
        self.assertEqual(len(log_lines_with(log, "ハードウェアアクセラレーションを利用します")), 2)

        def loads(name, source):
            return log_lines_with(log, f"({name}) のテクスチャに、{source}")

        # Once loaded, each keyed picture comes back from its copy; the plain file is read again.
        self.assertEqual(len(loads("archive", f"QDAファイル{FOLDER}\\{ARCHIVE.name} から ID {ENTRY}"
                                   " を読み込みます")), 1)
        self.assertEqual(len(loads("file", f"{FOLDER}\\{KEYED} を読み込みます")), 1)
        self.assertEqual(len(loads("plain", f"{FOLDER}\\{PLAIN} を読み込みます")), 2)
        self.assertEqual(len(log_lines_with(log, "のテクスチャに、TBitmapから読み込みます")), 1)
        self.assertEqual(len(log_lines_with(log, "のテクスチャに、ストリームから読み込みます")), 4)
        formats = log_lines_with(log, "使用されるフォーマットは")
        self.assertEqual(len(formats), 8)
        self.assertTrue(all(re.search(r"は A8R8G8B8 です$", line) for line in formats), formats)

        self.assertEqual(len(log_lines_with(log, "テクスチャオブジェクトを解放します")), 4)
        self.assertEqual(log_lines_with(log, "明示的に解放されていません"), [])
        self.assertIn("■■■それではごきげんよう■■■", log.splitlines()[-2])


if __name__ == "__main__":
    unittest.main()
