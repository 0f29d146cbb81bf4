"""The text writer in the Windows build, on Wine's Direct3D 9 with GDI's glyph outlines: a line of
Japanese text whose glyph boxes lie inside the texture and whose ink spans the measured width,
saved as text_line_wine.png beside the other artifacts for a person to look at."""

import shutil
import unittest

import harness

CHECK = harness.BUILD / "tests" / "e2e" / "text-line-check.exe"
FOLDER = "C:\\pikora-text-line"


class TextLineTest(harness.WineTestCase):
    artifacts = "text"

    def setUp(self):
        self.folder = self.fresh_folder(FOLDER)

    def test_a_japanese_line_lies_where_its_measurements_say(self):
        status, output = self.session.run(CHECK, f"{FOLDER}\\text_line_wine.png")
        picture = self.folder / "text_line_wine.png"
        if picture.exists() and self.session.artifacts:
            self.session.artifacts.mkdir(parents=True, exist_ok=True)
            shutil.copy2(picture, self.session.artifacts / picture.name)
        self.assertNotIn("problem:", output)
        self.assertEqual(status, 0, output)
        self.assertTrue(picture.exists(), output)


if __name__ == "__main__":
    unittest.main()
