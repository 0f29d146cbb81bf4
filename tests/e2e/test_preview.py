"""The preview under Wine, in a host program of ours with a 152 x 112 area: one child window
covering the area, with the snapshot's picture over all of it and the fly's picture in a fifth
of it at 20, 20; a second size recomputes both; taking the area away ends the process. An area
of exactly the form's design size (570 x 328) is laid out all the same.

The pictures are read from the window tree: this Wine does not show a child window of another
process on the screen (the area stays the host's grey). What they paint is tested natively."""

import tempfile
import time
import unittest
from pathlib import Path

import harness

SAVER = harness.BUILD / "dist" / "vu.scr"
PREVIEW_HOST = harness.BUILD / "tests" / "e2e" / "preview-host.exe"


class PreviewChecks:
    """What a preview test class does with the host; mixed into a WineTestCase."""

    def wait_for_line(self, results, count, limit=60):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            lines = results.read_text().splitlines() if results.exists() else []
            if len(lines) >= count:
                return lines[count - 1].split()
            time.sleep(0.2)
        self.fail(f"the host wrote no line {count}")

    def assert_preview_fills_follows_and_ends(self, saver, screenshot):
        """The host runs `saver` (its Windows path) in a 152 x 112 area, then 300 x 200, then
        takes the area away."""
        with tempfile.TemporaryDirectory() as scratch:
            results = Path(scratch) / "preview.txt"
            host = self.session.start(PREVIEW_HOST, saver, harness.wine_path(results))
            found = self.wait_for_line(results, 1)
            self.assertEqual(found[:3], ["found", "152x112", "style-child=1"], found)
            # The fly's picture above the snapshot's.
            self.assertEqual(found[5], "pictures=20,20,30,22;0,0,152,112;")
            self.session.screenshot(screenshot)

            Path(f"{results}.1").touch()
            self.assertEqual(self.wait_for_line(results, 2),
                             ["resized", "300x200", "pictures=20,20,60,40;0,0,300,200;"])

            Path(f"{results}.2").touch()
            self.assertEqual(self.wait_for_line(results, 3), ["ended", "1"],
                             "the preview outlived its area")
            self.assertEqual(self.session.wait_exit(host, limit=30), 0)


class PreviewTest(PreviewChecks, harness.WineTestCase):
    artifacts = "preview"

    def test_preview_fills_the_area_follows_its_size_and_ends_with_it(self):
        self.assert_preview_fills_follows_and_ends(harness.wine_path(SAVER), "preview-152x112")

    def test_an_area_of_the_design_size_is_laid_out_too(self):
        # Placing the form at the size it already has changes nothing the system would report;
        # the pictures must still leave their design places (16, 8 and 56, 40).
        with tempfile.TemporaryDirectory() as scratch:
            results = Path(scratch) / "preview.txt"
            host = self.session.start(PREVIEW_HOST, harness.wine_path(SAVER),
                                      harness.wine_path(results), "570x328")
            found = self.wait_for_line(results, 1)
            self.assertEqual(found[:3], ["found", "570x328", "style-child=1"], found)
            self.assertEqual(found[5], "pictures=20,20,114,65;0,0,570,328;")
            Path(f"{results}.1").touch()
            self.wait_for_line(results, 2)
            Path(f"{results}.2").touch()
            self.assertEqual(self.wait_for_line(results, 3), ["ended", "1"])
            self.assertEqual(self.session.wait_exit(host, limit=30), 0)


if __name__ == "__main__":
    unittest.main()
