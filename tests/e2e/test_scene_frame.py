"""One frame of the scene library drawn by Wine's Direct3D 9 and by our software device: the same
pixels, every one. The Windows program draws the frame and writes what it read back; the native
program draws it on the software device and compares. Both frames are kept as PNG pictures in
the artifacts folder."""

import shutil
import subprocess
import unittest

import harness

CHECK = harness.BUILD / "tests" / "e2e" / "scene-frame-check.exe"
COMPARE = harness.NATIVE_BUILD / "tests" / "scene_frame" / "scene-frame-compare"

FOLDER = "C:\\pikora-scene-frame"
# A guard against a program that never answers, not a measure of speed.
LIMIT = 120


class SceneFrameTest(harness.WineTestCase):
    artifacts = "scene-frame"

    def setUp(self):
        if not COMPARE.exists():
            self.fail(f"{COMPARE} is missing: build the native preset and name it in "
                      "PIKORA_NATIVE_BUILD")
        self.folder = self.session.windows_path(FOLDER)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        shutil.copy2(CHECK, self.folder / CHECK.name)
        self.kept = self.session.artifacts
        self.kept.mkdir(parents=True, exist_ok=True)

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.folder, ignore_errors=True)

    def keep_as_png(self, bmp, name):
        subprocess.run(["convert", str(bmp), str(self.kept / f"{name}.png")], check=True,
                       timeout=LIMIT)

    def test_wine_and_the_software_device_draw_the_same_pixels(self):
        status, output = self.session.run(self.folder / CHECK.name, f"{FOLDER}\\wine.bmp",
                                          limit=LIMIT)
        self.assertEqual(status, 0, output)
        self.assertIn("frame 320x240 written", output)
        wine = self.kept / "wine.bmp"
        shutil.copy2(self.folder / "wine.bmp", wine)
        self.keep_as_png(wine, "wine")

        own = self.kept / "software.bmp"
        compared = subprocess.run([str(COMPARE), str(wine), str(own)], capture_output=True,
                                  text=True, timeout=LIMIT, cwd=self.kept)
        if own.exists():
            self.keep_as_png(own, "software")
        self.assertEqual(compared.returncode, 0, compared.stdout + compared.stderr)
        self.assertIn("frames agree: 320x240", compared.stdout)


if __name__ == "__main__":
    unittest.main()
