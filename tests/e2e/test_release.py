"""The release archive a user downloads: its programs carry no debug sections and no symbol
table, so the download is no larger than it need be."""

import subprocess
import tempfile
import unittest
import zipfile
from pathlib import Path

import harness

RELEASE = next(iter(sorted(harness.BUILD.glob("Pikora-*.zip"))), harness.BUILD / "Pikora-.zip")
OBJDUMP = "x86_64-w64-mingw32-objdump"


def has_symbol_table(program):
    header = subprocess.run([OBJDUMP, "-f", str(program)], check=True, capture_output=True,
                            text=True).stdout
    return "HAS_SYMS" in header


def section_names(program):
    listing = subprocess.run([OBJDUMP, "-h", str(program)], check=True, capture_output=True,
                             text=True).stdout
    # Lines such as "  3 .debug_info  000a1b2c  ...": the index, then the name.
    return [fields[1] for fields in map(str.split, listing.splitlines())
            if len(fields) > 1 and fields[0].isdigit()]


class ReleaseTest(unittest.TestCase):
    def test_the_programs_carry_no_debug_sections_nor_symbols(self):
        with tempfile.TemporaryDirectory() as scratch, zipfile.ZipFile(RELEASE) as archive:
            programs = [name for name in archive.namelist()
                        if name.endswith((".exe", ".scr"))]
            self.assertEqual(sorted(Path(name).name for name in programs),
                             ["installer.exe", "vu.scr"])
            for name in programs:
                program = Path(archive.extract(name, scratch))
                sections = section_names(program)
                self.assertIn(".text", sections, name)
                self.assertEqual([s for s in sections if s.startswith(".debug")], [], name)
                self.assertFalse(has_symbol_table(program), name)


if __name__ == "__main__":
    unittest.main()
