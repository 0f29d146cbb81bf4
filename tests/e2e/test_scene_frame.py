"""Frames of the scene library drawn by Wine's Direct3D 9 and by our software device. The Windows
program draws a frame and writes what it read back; the native program draws it on the software
device and compares. The sprite frame agrees in every pixel. The frame tree's frame (meshes seen
through a camera, a billboard and a sprite) agrees in every pixel but those within a pixel of a
mesh triangle's edge, where either frame's colour must be found in the other within one pixel.
Both frames, and a picture of their differences, are kept as PNG pictures in the artifacts
folder."""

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

    def draw_and_compare(self, name, *scene):
        """Draws the frame on Wine and here, keeps both, and returns the comparison's report."""
        status, output = self.session.run(self.folder / CHECK.name, f"{FOLDER}\\{name}-wine.bmp",
                                          *scene, limit=LIMIT)
        self.assertEqual(status, 0, output)
        self.assertIn("frame 320x240 written", output)
        wine = self.kept / f"{name}-wine.bmp"
        shutil.copy2(self.folder / f"{name}-wine.bmp", wine)
        self.keep_as_png(wine, f"{name}-wine")

        own = self.kept / f"{name}-software.bmp"
        compared = subprocess.run([str(COMPARE), str(wine), str(own), *scene], capture_output=True,
                                  text=True, timeout=LIMIT, cwd=self.kept)
        if own.exists():
            self.keep_as_png(own, f"{name}-software")
        self.assertEqual(compared.returncode, 0, compared.stdout + compared.stderr)
        self.assertIn("frames agree: 320x240", compared.stdout)
        return compared.stdout

    def test_wine_and_the_software_device_draw_the_same_pixels(self):
        self.draw_and_compare("sprites")

    def test_the_frame_tree_agrees_inside_triangles_and_within_a_pixel_at_their_edges(self):
        report = self.draw_and_compare("frame-tree", "frame-tree")
        # The report's count of edge pixels: the band is there to be checked, not empty.
        self.assertRegex(report, r"[1-9]\d* pixels lie within a pixel of a triangle edge")
        (self.kept / "frame-tree-report.txt").write_text(report)


if __name__ == "__main__":
    unittest.main()
